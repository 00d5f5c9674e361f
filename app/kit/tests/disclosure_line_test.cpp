// The disclosure line: its chevron's turn follows open and closed, at once under reduced motion
// and over the kit's motion otherwise, and accessibility hears whether it is expanded.
#include "kit/disclosure_line.h"

#include "design/tokens/motion.h"
#include "design/tokens/spacing.h"
#include "platform/testing/run_task.h"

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
