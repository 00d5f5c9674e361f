/*
 * Drives a disclosure section through its header: a press must reach the owner's callback without
 * changing the section, while setOpen must move the body, the chevron and the accessible state
 * together. One test settles the chevron at once under reduced motion; the other lets it animate
 * and waits on the event loop.
 */
#include "kit/disclosure.h"

#include "design/tokens/motion.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace velto::kit {
namespace {

// Sets the process-wide motion setting for one test. The destructor hands control back to the
// platform instead of restoring the earlier value, so nested guards would not unwind.
struct MotionReduced
{
    explicit MotionReduced(bool reduced) { design::DashMotion::setReduced(reduced); }
    ~MotionReduced() { design::DashMotion::followPlatform(); }
};

// The owner keeps the flag: a press runs the toggle, and only setOpen opens.
TEST(DashDisclosure, ThePressIsTheOwnersAndOpenShowsTheBodyUnderItsLine)
{
    // Declared before the section, so it is destroyed after it and the setting holds for the
    // section's whole life.
    MotionReduced reduced(true);
    DashDisclosure section(QStringLiteral("More settings"), QStringLiteral("Overtime, check-in"));
    section.resize(400, 300);
    section.show();
    int toggles = 0;
    section.setOnToggle([&toggles] { ++toggles; });
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(section.header());
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("More settings. Overtime, check-in"));
    EXPECT_TRUE(spoken->state().expandable);
    EXPECT_TRUE(spoken->state().collapsed);
    EXPECT_FALSE(section.body()->isVisible());
    EXPECT_EQ(section.header()->turn(), 0.0);

    section.header()->activate();
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(section.isOpen());

    section.setOpen(true);
    EXPECT_TRUE(section.body()->isVisible());
    EXPECT_TRUE(spoken->state().expanded);
    // Under reduced motion the chevron turns at once: up while open.
    EXPECT_EQ(section.header()->turn(), 1.0);
    EXPECT_GE(section.header()->height(), 44);

    // The interface fetched earlier is queried again, so the name must follow a subtitle changed
    // after that.
    section.setSubtitle(QStringLiteral("Rates"));
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("More settings. Rates"));
}

TEST(DashDisclosure, TheChevronTurnsOverTimeWhenMotionIsAllowed)
{
    MotionReduced reduced(false);
    DashDisclosure section(QStringLiteral("Own hours"));
    section.show();
    section.setOpen(true);
    // Not there at once, there within the turn's time.
    EXPECT_LT(section.header()->turn(), 1.0);
    // qWaitFor keeps processing events, so the animation can advance; 2000 ms is a ceiling, not a
    // fixed delay.
    EXPECT_TRUE(QTest::qWaitFor([&section] { return section.header()->turn() == 1.0; }, 2000));
    section.setOpen(false);
    EXPECT_GT(section.header()->turn(), 0.0);
    EXPECT_TRUE(QTest::qWaitFor([&section] { return section.header()->turn() == 0.0; }, 2000));
    // Checked only once the turn is back at 0.0, so the body may stay visible while closing.
    EXPECT_FALSE(section.body()->isVisible());
}

} // namespace
} // namespace velto::kit
