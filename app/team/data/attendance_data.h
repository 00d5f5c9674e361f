// The attendance records' shared texts and sums: punch methods, statuses, who covers an absent
// person's shift, and the period's totals from the summary.
#pragma once

#include "api/client/staff_attendance.h"

#include <QList>
#include <QString>

#include <optional>

namespace velto::state {
class TimePort;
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

// A branch's wall-clock time as typed, "YYYY-MM-DDTHH:MM" (no seconds, no offset), and the
// instant it names in the branch's zone: a time the zone skips moves forward by the gap, a time
// it shows twice is the earlier instant (the native rules). None for a text that is no such time.
[[nodiscard]] std::optional<api::ApiDateTime>
fromZonedInput(state::TimePort &rules, const QString &text, const std::string &zone);
// The instant's wall-clock time in the zone; "" for none.
[[nodiscard]] QString toZonedInput(state::TimePort &rules,
                                   const std::optional<api::ApiDateTime> &instant,
                                   const std::string &zone);
// The empty text, or a whole "YYYY-MM-DDTHH:MM".
[[nodiscard]] bool stampReadable(const QString &text);
// False only when both are set and the check-out is not after the check-in.
[[nodiscard]] bool outAfterIn(const QString &in, const QString &out);
[[nodiscard]] QString joinDateTime(const QString &date, const QString &time);

} // namespace velto::team
