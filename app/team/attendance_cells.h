// The attendance table's widget cells: their boxes and lines, their rebinding to another row
// and their measuring.
#pragma once

#include "kit/table.h"

#include "design/tokens/colors.h"

#include "api/client/staff_attendance.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace velto::design {
struct VeltoTextStyle;
} // namespace velto::design

namespace velto::team {

// A cell whose parts stand in a column, or in a line.
[[nodiscard]] QWidget *atCell(QWidget *parent, bool column);
// A recycled cell bound to a row that looks like its last one (a search keystroke, a page turn)
// keeps its widgets and only has its texts set: `shape` names what the cell holds, and a cell
// of another shape is emptied to be built anew (false). Making and dropping the widgets was
// most of a keystroke.
[[nodiscard]] bool atSameShape(QWidget *cell, const QString &shape);
// The texts of a cell's lines, in the order they stand.
void atSetLines(QWidget *cell, const QStringList &texts);
// The width a widget cell asks for on a row, from one cell kept for measuring (see the source).
[[nodiscard]] std::function<double(const api::AttendanceRecord &, QWidget *)> atMeasured(
    std::function<QWidget *(QWidget *)> create,
    std::function<void(QWidget *, const api::AttendanceRecord &, const kit::DashCellContext &)>
        bind);
[[nodiscard]] design::DashTone atTone(const QString &status);

} // namespace velto::team
