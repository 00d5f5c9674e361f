// Checks that a page scrolled to its end shows its last lines above its floating save bar.
#pragma once

#include "kit/save_bar.h"

#include <gtest/gtest.h>

#include <QPoint>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace velto::pages::testing {

// Scrolls every scroll area under `root` to its end; the caller settles.
inline void scrollToEnd(QWidget &root)
{
    for (QScrollArea *scroll : root.findChildren<QScrollArea *>())
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
}

// The lowest edge, in `window`'s coordinates, of what shows words or a control under `content`
// (the boxes holding them reach to the page's end), leaving out the bar and what it holds; -1
// when nothing shows.
inline int lastLineBottom(const QWidget &content, const QWidget &window,
                          const kit::DashSaveBar &bar)
{
    int bottom = -1;
    for (QWidget *widget : content.findChildren<QWidget *>()) {
        const auto inside = widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        const bool holds = std::any_of(inside.begin(), inside.end(),
                                       [](const QWidget *child) { return child->isVisible(); });
        if (bar.holds(widget) || !widget->isVisible() || holds || widget->height() == 0)
            continue;
        bottom = std::max(bottom, widget->mapTo(&window, QPoint(0, widget->height() - 1)).y());
    }
    return bottom;
}

// With `content` (a scroll area's page) scrolled to its end, its last line, `last` among them,
// stands above the shown bar.
inline void expectEndAboveSaveBar(const QWidget &content, const QWidget &window,
                                  const kit::DashSaveBar &bar, const QWidget &last)
{
    ASSERT_TRUE(bar.isVisible());
    ASSERT_TRUE(last.isVisible());
    const int bottom = lastLineBottom(content, window, bar);
    const int barTop = bar.mapTo(&window, QPoint(0, 0)).y();
    // `last` is what ends the page, and it shows whole, its frame too.
    EXPECT_GE(bottom, last.mapTo(&window, QPoint(0, 0)).y());
    EXPECT_LT(last.mapTo(&window, QPoint(0, last.height() - 1)).y(), barTop);
    EXPECT_LT(bottom, barTop);
}

} // namespace velto::pages::testing
