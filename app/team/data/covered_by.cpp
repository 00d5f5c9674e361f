/*
 * Scans the attendance records in list order and returns the name on the first one that covers the
 * given employee's day.
 */
#include "team/data/covered_by.h"

namespace velto::team {

std::optional<QString> coveredBy(const QList<api::AttendanceRecord> &records,
                                 const QString &employeeId, const QString &date,
                                 std::optional<std::optional<QString>> workShiftId)
{
    for (const api::AttendanceRecord &record : records) {
        // A record in which the employee covers their own shift is passed over.
        if (record.coveredEmployeeId != employeeId || record.employeeId == employeeId
            || record.businessDate != date)
            continue;
        if (record.coverStatus != u"pending" && record.coverStatus != u"confirmed")
            continue;
        // The outer optional switches the test on; the inner one is the value compared, so an
        // inner nullopt matches just the records without a shift.
        if (workShiftId && record.workShiftId != *workShiftId)
            continue;
        return record.employeeName.value_or(QStringLiteral(u"—"));
    }
    return std::nullopt;
}

} // namespace velto::team
