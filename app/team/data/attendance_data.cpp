#include "team/data/attendance_data.h"

#include "team/data/covered_by.h"

#include "state/i18n/strings.h"

namespace velto::team {

AttendanceTotals attendanceTotals(const QList<api::AttendanceSummary> &summaries)
{
    AttendanceTotals totals;
    for (const api::AttendanceSummary &row : summaries) {
        totals.presentDays += row.presentDays;
        totals.lateDays += row.lateDays;
        totals.absentDays += row.absentDays;
        totals.overtimeMinutes += row.totalOvertimeMinutes;
    }
    return totals;
}

QString punchMethodText(const state::Translator &t, const std::optional<QString> &code)
{
    static const char *const known[]
        = {"manager", "manual", "till", "correction", "offline", "cover", "kiosk", "auto"};
    if (!code)
        return {};
    for (const char *method : known) {
        if (*code == QLatin1String(method))
            return t(QStringLiteral("staff.method_") + *code);
    }
    return {};
}

QString attendanceStatusText(const state::Translator &t, const QString &status)
{
    const QString key = QStringLiteral("staff.att_") + status;
    return t.exists(key) ? t(key) : status;
}

std::optional<QString> recordCoverer(const QList<api::AttendanceRecord> &rows,
                                     const api::AttendanceRecord &record)
{
    if (record.coveredEmployeeId || record.checkInAt)
        return std::nullopt;
    return coveredBy(rows, record.employeeId, record.businessDate,
                     std::optional<std::optional<QString>>(record.workShiftId));
}

} // namespace velto::team
