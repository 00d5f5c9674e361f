// The pinned grid's sideways scroll in both directions.
#include "kit/pinned_scroller.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace velto::kit;

namespace {

// Where the bar's handle stands, in the bar's own coordinates.
QRect handleOf(QScrollBar *bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                        bar);
}

} // namespace

TEST(DashPinnedScroller, TheSidewaysBarAndTheBodyStartAtTheReadingStart)
{
    const struct
    {
        const char *name;
        Qt::LayoutDirection built;
        Qt::LayoutDirection shown;
    } rows[] = {
        {"left to right", Qt::LeftToRight, Qt::LeftToRight},
        {"right to left", Qt::RightToLeft, Qt::RightToLeft},
        // A live language switch: the bar flipped while the body stayed where English put it.
        {"switched to right to left", Qt::LeftToRight, Qt::RightToLeft},
        {"switched to left to right", Qt::RightToLeft, Qt::LeftToRight},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QWidget window;
        window.setLayoutDirection(row.built);
        auto *column = new QVBoxLayout(&window);
        auto *pinned = new QWidget;
        pinned->setFixedSize(120, 40);
        auto *body = new QWidget;
        body->setMinimumHeight(40);
        // Made before it has a parent, as the pages make it, then placed in the window.
        auto *scroller = new DashPinnedScroller(pinned, body, 1200);
        column->addWidget(scroller);
        window.resize(600, 120);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        QScrollBar *bar = scroller->scrollArea()->horizontalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        // Scrolled part way before a switch: the switch brings it back to the start.
        if (row.built != row.shown)
            bar->setValue(bar->maximum() / 3);
        window.setLayoutDirection(row.shown);
        QApplication::processEvents();
        ASSERT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->layoutDirection(), row.shown);
        const QWidget *viewport = scroller->scrollArea()->viewport();
        const QRect handle = handleOf(bar);
        EXPECT_EQ(bar->value(), bar->minimum());
        // At the start the body's start edge shows beside the pinned column and the handle
        // stands at the same edge of the bar.
        if (row.shown == Qt::RightToLeft) {
            EXPECT_EQ(body->geometry().right(), viewport->width() - 1);
            EXPECT_GT(handle.center().x(), bar->width() / 2);
        } else {
            EXPECT_EQ(body->x(), 0);
            EXPECT_LT(handle.center().x(), bar->width() / 2);
        }
    }
}
