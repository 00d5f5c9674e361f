// The attendance workbook: the records of the page's filters fetched anew as an export read, in
// one sheet of sixteen columns under the status and the period, with the minutes totalled.
#pragma once

#include "team/data/attendance_summary.h"

#include "api/client/staff_attendance.h"
#include "api/transport.h"
#include "state/exports/excel.h"

#include <QCoroTask>

namespace velto::state {
class Translator;
} // namespace velto::state

namespace velto::team {

[[nodiscard]] QList<state::ExcelColumn<api::AttendanceRecord>>
attendanceExportColumns(const state::Translator &t);
// Named and headed by `place` (the filter's branch, or all branches) and the filter's days.
[[nodiscard]] state::ExcelConfig attendanceExcel(const state::Translator &t,
                                                 const AttendanceFilter &filter,
                                                 QList<api::AttendanceRecord> rows,
                                                 state::ExportCover place = {});
// Past the query cache, marked as an export read (X-Velto-Export: 1).
QCoro::Task<QList<api::AttendanceRecord>> exportAttendance(api::ApiTransportPtr transport,
                                                           AttendanceFilter filter);

} // namespace velto::team
