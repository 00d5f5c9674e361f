/*
 * Turns a column's one-statement description into the grid's column, settling the defaults that
 * hang on more than one field.
 */
#include "kit/table_column.h"

#include "kit/foundation/l10n.h"

#include <algorithm>

namespace velto::kit {

DashColumn dashColumn(DashColumnSpec spec)
{
    DashColumn column;
    column.key = std::move(spec.key);
    column.label = std::move(spec.heading);
    column.value = std::move(spec.value);
    column.numeric = spec.figure;
    column.flex = spec.width.flex;
    column.width = spec.width.fixed;
    // Reads column.label because spec.heading has already been moved from.
    column.minWidth = std::max(spec.width.least, dashHeadingRoom(column.label, spec.sortable));
    column.align = spec.align;
    // The cap never falls below the minimum: growTo 200 with a heading needing 230 gives 230.
    if (spec.overflow.value_or(spec.figure ? DashOverflow::Grow : DashOverflow::Cut)
        == DashOverflow::Grow)
        column.fitContentUpTo = std::max(spec.width.growTo, column.minWidth);
    column.sortKey = std::move(spec.sort);
    column.sortable = spec.sortable;
    column.phoneRole = spec.phone;
    // The painter holds its own copy of the value function, since spec.value is moved from and
    // this local column goes away.
    if (spec.look)
        column.pieces = [value = column.value, look = *spec.look, figure = spec.figure](int row) {
            const QString text = value(row);
            return DashCellPieces{.pieces
                                  = {DashCellPiece::line(figure ? dashFigure(text) : text, look)}};
        };
    return column;
}

} // namespace velto::kit
