#include "kit/misc.h"

#include "design/tokens/motion.h"
#include "kit/foundation/wrap_layout.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QVariantAnimation>
#include <QWidget>

#include <vector>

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

namespace {

// Paints one colour and counts its paints, which a render of its parent includes.
class PaintCount : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;
    QColor colour = Qt::blue;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), colour);
    }
};

} // namespace

// The entrance rendered the whole widget again for every frame, and the page's own updates queued
// behind those renders. It renders the widget once; a change meanwhile ends it, drawn as it is.
TEST(Entrance, RendersOnceAndShowsAChangeAtOnce)
{
    velto::design::DashMotion::setReduced(false);
    QWidget window;
    window.resize(200, 200);
    auto *page = new QWidget(&window);
    page->setGeometry(0, 0, 200, 200);
    auto *content = new PaintCount(page);
    content->setGeometry(0, 0, 200, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    const int before = content->paints;

    DashEntrance *entrance = DashEntrance::play(page);
    ASSERT_NE(entrance, nullptr);
    entrance->animation()->pause();
    for (const int frame : {0, 40, 80, 120}) {
        entrance->animation()->setCurrentTime(frame);
        QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    }
    EXPECT_EQ(content->paints, before + 1);
    EXPECT_NE(page->graphicsEffect(), nullptr);

    content->colour = Qt::red;
    content->update();
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(content->paints, before + 2);
    EXPECT_EQ(page->graphicsEffect(), nullptr);
    // At rest: the new colour at full opacity, no longer the picture taken at the start.
    EXPECT_EQ(window.grab().toImage().pixelColor(100, 100), QColor(Qt::red));
}

// Runs that do not fit the height given go out of sight whole, never drawn cut by the parent's
// edge; with room they come back. The first run shows even when it is taller than the height.
TEST(WrapLayout, RunsBelowTheGivenHeightLeaveSightWhole)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "rtl" : "ltr");
        // A child given its geometry, as a table places its cells: a window would grow to fit.
        QWidget host;
        host.resize(200, 100);
        QWidget &cell = *new QWidget(&host);
        cell.setLayoutDirection(direction);
        auto *layout = new velto::kit::DashWrapLayout(&cell, 6, 4);
        std::vector<QWidget *> items;
        for (int i = 0; i < 3; ++i) {
            auto *item = new QWidget(&cell);
            item->setFixedSize(60, 20);
            layout->addWidget(item);
            items.push_back(item);
        }
        host.show();
        const struct
        {
            int height;
            std::vector<bool> inside;
        } cases[]
            = {{20, {true, true, false}}, {44, {true, true, true}}, {10, {true, true, false}}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.height);
            cell.setGeometry(0, 0, 140, c.height);
            QApplication::processEvents();
            for (std::size_t i = 0; i < items.size(); ++i) {
                const QRect at = items[i]->geometry();
                if (c.inside[i])
                    EXPECT_TRUE(QRect(0, 0, 140, 44).contains(at)) << i;
                else
                    EXPECT_FALSE(cell.rect().intersects(at)) << i;
            }
        }
    }
}
