// The disclosure line: its chevron's turn follows open and closed, at once under reduced motion
// and over the kit's motion otherwise, and accessibility hears whether it is expanded.
#include "kit/disclosure.h"
#include "kit/disclosure_line.h"

#include "design/tokens/colors.h"
#include "design/tokens/motion.h"
#include "design/tokens/spacing.h"
#include "platform/testing/run_task.h"

#include <QAccessible>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

using velto::kit::DashDisclosureLine;

TEST(Disclosure, TheChevronTurnsHalfATurnWhileOpenAndSaysItIsExpanded)
{
    velto::design::DashMotion::setReduced(true);
    DashDisclosureLine line(QStringLiteral("Advanced"));
    EXPECT_EQ(line.sizeHint().height(), velto::design::VeltoSize::touch);
    EXPECT_EQ(line.expanded(), std::optional<bool>(false));
    bool pressed = false;
    line.setOnTap([&] { pressed = true; });
    line.activate();
    // The owner opens it: a press alone turns nothing.
    EXPECT_TRUE(pressed);
    EXPECT_EQ(line.turn(), 0);
    line.setOpen(true);
    EXPECT_EQ(line.turn(), 180);
    EXPECT_EQ(line.expanded(), std::optional<bool>(true));
    line.setOpen(false);
    EXPECT_EQ(line.turn(), 0);
    EXPECT_EQ(line.expanded(), std::optional<bool>(false));
    velto::design::DashMotion::setReduced(false);
}

TEST(Disclosure, ShownItTurnsOverTheMotionRatherThanJumping)
{
    velto::design::DashMotion::setReduced(false);
    DashDisclosureLine line(QStringLiteral("Advanced"));
    line.show();
    line.setOpen(true);
    EXPECT_LT(line.turn(), 180);
    velto::platform::testing::settleUntil([&] { return line.turn() == 180; });
    EXPECT_EQ(line.turn(), 180);
    EXPECT_EQ(line.expanded(), std::optional<bool>(true));
}

// A box whose owner keeps the flag: the press runs the owner's toggle and opens nothing by itself;
// the subtitle stands under the title and is heard after it.
TEST(Disclosure, AnOwnersBoxSpeaksTitleAndSubtitleAndOpensOnlyWhenTold)
{
    velto::design::DashMotion::setReduced(true);
    auto *body = new QLabel(QStringLiteral("fields"));
    velto::kit::DashDisclosure box(QStringLiteral("More settings"), body);
    box.setSubtitle(QStringLiteral("Overtime and check-in"));
    int toggles = 0;
    box.setOnToggle([&] { ++toggles; });
    box.show();
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(box.header());
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name),
              QStringLiteral("More settings. Overtime and check-in"));
    EXPECT_GE(box.header()->sizeHint().height(), velto::design::VeltoSize::touch);
    box.header()->activate();
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(box.isOpen());
    EXPECT_FALSE(body->isVisible());
    box.setOpen(true);
    EXPECT_TRUE(body->isVisible());
    EXPECT_TRUE(spoken->state().expanded);
    velto::design::DashMotion::setReduced(false);
}

// A muted count after the label is heard after it and painted in the muted colour beside it, on
// the label's reading side in either direction.
TEST(Disclosure, ACountAfterTheLabelIsHeardAndStandsBesideIt)
{
    DashDisclosureLine line(QStringLiteral("Advanced"));
    const int bare = line.sizeHint().width();
    line.setAfterLabel(QStringLiteral("(47)"));
    EXPECT_EQ(line.accessibleName(), QStringLiteral("Advanced (47)"));
    EXPECT_GT(line.sizeHint().width(), bare);
    line.resize(300, line.sizeHint().height());
    const QColor muted = velto::design::VeltoColors::of(&line).textMuted;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(int(direction));
        line.setLayoutDirection(direction);
        const QImage image = line.grab().toImage();
        // Closed and not hovered, the whole line is muted: its ink reaches past the label, and no
        // further than the line's own width from its reading edge.
        int farthest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).rgb() == muted.rgb()) {
                    const int fromStart = direction == Qt::LeftToRight ? x : 299 - x;
                    farthest = std::max(farthest, fromStart);
                }
        EXPECT_LT(farthest, line.sizeHint().width() + 2);
        EXPECT_GT(farthest, bare + 4) << "no count after the label";
    }
}
