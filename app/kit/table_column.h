// A table column declared in one statement, by designated initialisers in this order (any may be
// left out but the value):
//
//     kit::dashColumn({.key = "revenue",
//                      .heading = t("reports.operations.revenue"),
//                      .value = [rows](int row) { return money(rows->at(row).revenue); },
//                      .figure = true,
//                      .width = {.least = 96, .flex = 2},
//                      .align = kit::DashAlign::End,
//                      .overflow = kit::DashOverflow::Grow,
//                      .sort = [rows](int row) { return kit::DashSortKey(rows->at(row).revenue); },
//                      .phone = kit::DashPhoneRole::Title,
//                      .look = kit::DashCellPiece::Look::MonoStrong});
//
// Whatever its least width, a column is never narrower than its heading (in capitals, with room
// for the sort mark): a heading is never cut. What the description does not hold (a painted or
// widget cell, a span, giving way) is set on the column it makes.
#pragma once

#include "design/tokens/spacing.h"
#include "kit/table.h"

#include <QString>

#include <functional>
#include <optional>

namespace velto::kit {

// What a cell's text does where the column is narrower than it.
enum class DashOverflow {
    Cut,  // cut with an ellipsis at the column's width
    Grow, // the column widens to its widest shown cell (up to `growTo`) before it is cut
};

struct DashColumnWidth
{
    // The least width, below which the table scrolls rather than narrow the column.
    double least = design::VeltoSize::columnMinWidth;
    // The share of the free width it takes beside the other columns.
    int flex = 1;
    // A width the column keeps whatever the room; none shares the room.
    std::optional<double> fixed = std::nullopt;
    // With DashOverflow::Grow, the widest the column grows to fit its cells.
    double growTo = 200;
};

struct DashColumnSpec
{
    QString key;
    QString heading;
    // The cell's plain text: the cell, search, a phone card's field and the fallback row label.
    std::function<QString(int row)> value;
    // A figure: at the end of its cell, sorted by the figure its text shows.
    bool figure = false;
    DashColumnWidth width = {};
    // None: the figure's end or the text's start.
    std::optional<DashAlign> align = std::nullopt;
    // None: a figure grows (a figure is never cut), a text is cut.
    std::optional<DashOverflow> overflow = std::nullopt;
    // The cell's sort key; none sorts by the text (a figure by the figure it shows).
    std::function<DashSortKey(int row)> sort = {};
    bool sortable = true;
    DashPhoneRole phone = DashPhoneRole::Auto;
    // The cell's text painted in this look (a name in the medium weight, a sum in strong
    // figures), a figure kept left to right; none: the table's plain text.
    std::optional<DashCellPiece::Look> look = std::nullopt;
};

[[nodiscard]] DashColumn dashColumn(DashColumnSpec spec);

} // namespace velto::kit
