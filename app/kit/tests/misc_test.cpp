#include "kit/misc.h"

#include "design/tokens/motion.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace velto::kit;
using namespace std::chrono_literals;

TEST(DashIconNames, FollowTheReadingDirection)
{
    QWidget ltr;
    QWidget rtl;
    rtl.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(DashIcon::forward(&ltr), "chevron-right");
    EXPECT_EQ(DashIcon::backward(&ltr), "chevron-left");
    EXPECT_EQ(DashIcon::arrowForward(&ltr), "arrow-right");
    EXPECT_EQ(DashIcon::forward(&rtl), "chevron-left");
    EXPECT_EQ(DashIcon::backward(&rtl), "chevron-right");
    EXPECT_EQ(DashIcon::arrowForward(&rtl), "arrow-left");
}

TEST(Breakpoints, PhoneBelow760)
{
    EXPECT_TRUE(DashBreakpoints::isPhoneWidth(759.9));
    EXPECT_FALSE(DashBreakpoints::isPhoneWidth(760));
    QWidget window;
    QWidget *child = new QWidget(&window);
    window.resize(759, 400);
    EXPECT_TRUE(DashBreakpoints::isPhone(child));
    window.resize(760, 400);
    EXPECT_FALSE(DashBreakpoints::isPhone(child));
}

TEST(Entrance, DelayThenRise)
{
    EXPECT_EQ(DashEntrance::valueAt(0ms, 0ms), 0);
    EXPECT_DOUBLE_EQ(DashEntrance::valueAt(160ms, 0ms), 1);
    EXPECT_EQ(DashEntrance::valueAt(240ms, 240ms), 0);
    EXPECT_GT(DashEntrance::valueAt(300ms, 240ms), 0);
    EXPECT_DOUBLE_EQ(DashEntrance::valueAt(400ms, 240ms), 1);

    QWidget child;
    velto::design::DashMotion::setReduced(true);
    EXPECT_EQ(DashEntrance::play(&child), nullptr);
    EXPECT_EQ(child.graphicsEffect(), nullptr);
    velto::design::DashMotion::setReduced(false);
}
