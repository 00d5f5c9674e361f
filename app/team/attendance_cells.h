// The attendance table's painted cells: what each cell of a record shows (lines of text, a
// status pill and its badges, the check-in's map pin), painted by the kit's table. A page of
// records makes no widget per cell.
#pragma once

#include "kit/table_pieces.h"

#include "design/tokens/colors.h"

#include <QString>

namespace velto::team {

// The painted cells of one record.
struct AtRowCells
{
    kit::DashCellPieces name;
    kit::DashCellPieces status;
    kit::DashCellPieces in;
    kit::DashCellPieces late;
};

[[nodiscard]] design::DashTone atTone(const QString &status);

} // namespace velto::team
