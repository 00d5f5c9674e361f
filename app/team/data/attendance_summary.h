// The attendance summary read: one row per employee over a range of business days, for a branch
// or every branch, optionally one employee or one status. Equal filters share one answer.
#pragma once

#include "api/client/staff_attendance.h"
#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QList>
#include <QString>

#include <optional>

namespace velto::team {

struct AttendanceFilter
{
    std::optional<QString> branchId;   // none: every branch
    std::optional<QString> employeeId; // none: everyone
    QString from;                      // "YYYY-MM-DD", the first business day
    std::optional<QString> status;     // none: every status
    QString to;                        // "YYYY-MM-DD", the last business day
    bool operator==(const AttendanceFilter &) const = default;
};

// GET /staff/attendance/summary; runs again when "/staff/attendance/summary" is marked stale.
extern const platform::Family<platform::FutureProvider<QList<api::AttendanceSummary>>,
                              AttendanceFilter>
    attendanceSummaryProvider;

} // namespace velto::team

template<> struct std::hash<velto::team::AttendanceFilter>
{
    std::size_t operator()(const velto::team::AttendanceFilter &filter) const noexcept;
};
