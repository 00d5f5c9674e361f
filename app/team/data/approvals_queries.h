// The cached reads the approvals queue, the requests inbox and their dialogs share: requests by
// kind and status (the pending ones of every kind are one member that the queue, the inbox and
// approve-with-pay read together), attendance records by filter, and the queue's other sources.
#pragma once

#include "team/data/attendance_summary.h"

#include "api/client/staff_attendance.h"
#include "api/client/staff_payroll.h"
#include "api/client/staff_requests.h"
#include "api/client/staff_roster.h"
#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QList>
#include <QString>

#include <optional>

namespace velto::team {

struct RequestsKey
{
    std::optional<QString> kind;   // none: every kind
    std::optional<QString> status; // none: every status
    bool operator==(const RequestsKey &) const = default;
};

struct OpenShiftsKey
{
    QString from;
    QString to;
    bool operator==(const OpenShiftsKey &) const = default;
};

// Which attendance records wait for a decision: pending covers, or pending overtime.
struct PendingRecordsKey
{
    bool cover = false;
    bool overtime = false;
    bool operator==(const PendingRecordsKey &) const = default;
};

} // namespace velto::team

template<> struct std::hash<velto::team::RequestsKey>
{
    std::size_t operator()(const velto::team::RequestsKey &key) const noexcept;
};
template<> struct std::hash<velto::team::OpenShiftsKey>
{
    std::size_t operator()(const velto::team::OpenShiftsKey &key) const noexcept;
};
template<> struct std::hash<velto::team::PendingRecordsKey>
{
    std::size_t operator()(const velto::team::PendingRecordsKey &key) const noexcept;
};

namespace velto::team {

// GET /staff/requests; runs again when "/staff/requests" is marked stale.
extern const platform::Family<platform::FutureProvider<QList<api::StaffRequest>>, RequestsKey>
    requestsListProvider;
// The pending requests of every kind: the one member the queue, the inbox and the dialogs share.
[[nodiscard]] platform::FutureProvider<QList<api::StaffRequest>> approvalsRequestsProvider();
[[nodiscard]] platform::FutureProvider<QList<api::StaffRequest>>
requestsReadFor(const RequestsKey &key);

// GET /staff/attendance by filter; runs again when "/staff/attendance" is marked stale.
extern const platform::Family<platform::FutureProvider<QList<api::AttendanceRecord>>,
                              AttendanceFilter>
    attendanceListProvider;

extern const platform::FutureProvider<QList<api::Adjustment>> approvalsPayLinesProvider;
extern const platform::FutureProvider<QList<api::Swap>> approvalsSwapsProvider;
extern const platform::Family<platform::FutureProvider<QList<api::OpenShift>>, OpenShiftsKey>
    approvalsClaimsProvider;
extern const platform::Family<platform::FutureProvider<QList<api::AttendanceRecord>>,
                              PendingRecordsKey>
    approvalsAttendanceProvider;

} // namespace velto::team
