// Settling for tests of the studio's recipe grid: a grid builds a batch of rows a rest, so the
// turns settled are followed by a wait until every grid shows what it was last handed, and by the
// turns its last rows posted.
#pragma once

#include "menu/studio_grid.h"

#include "pages/testing/area_fixture.h"
#include "platform/testing/run_task.h"

#include <QApplication>

#include <algorithm>
#include <chrono>

namespace velto::menu::testing {

inline void settleGrids()
{
    pages::testing::settle();
    platform::testing::settleUntil(
        [] {
            const QWidgetList widgets = QApplication::allWidgets();
            return std::all_of(widgets.begin(), widgets.end(), [](QWidget *widget) {
                const auto *grid = dynamic_cast<StudioRecipeGrid *>(widget);
                return !grid || grid->built();
            });
        },
        std::chrono::milliseconds(3000));
    // What the last rows' layout posted.
    pages::testing::settle();
}

} // namespace velto::menu::testing
