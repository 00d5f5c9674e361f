// The attendance records' shared texts and sums: punch methods, statuses, who covers an absent
// person's shift, and the period's totals from the summary.
#pragma once

#include "api/client/staff_attendance.h"

#include <QList>
#include <QString>

#include <optional>

namespace velto::state {
class Translator;
} // namespace velto::state

namespace velto::team {

struct AttendanceTotals
{
    qint64 presentDays = 0;
    qint64 lateDays = 0;
    qint64 absentDays = 0;
    qint64 overtimeMinutes = 0;
    bool operator==(const AttendanceTotals &) const = default;
};

[[nodiscard]] AttendanceTotals attendanceTotals(const QList<api::AttendanceSummary> &summaries);
// "" for none or a method outside the known ones.
[[nodiscard]] QString punchMethodText(const state::Translator &t,
                                      const std::optional<QString> &code);
// The status's text when the strings hold one, else the code itself.
[[nodiscard]] QString attendanceStatusText(const state::Translator &t, const QString &status);
// Who covers the record's shift among the loaded rows: only for a record that covers no one and
// has no check-in.
[[nodiscard]] std::optional<QString> recordCoverer(const QList<api::AttendanceRecord> &rows,
                                                   const api::AttendanceRecord &record);

} // namespace velto::team
