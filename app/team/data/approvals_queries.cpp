/*
 * Binds the lists of the queue and the inbox to cached providers. Asking a provider runs one of
 * the loaders, which gets a client from serviceRead for the path it reads and awaits a single
 * staff list call. The keyed families hold one member per distinct key, so the hashes at the end
 * and the equality in the header must rest on the same fields. Every provider defined here is
 * auto-disposed.
 */
#include "team/data/approvals_queries.h"

#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/client/staff.h"

namespace velto::team {

namespace {

// The key comes by value because a coroutine copies such a parameter into its frame; a reference
// could dangle once the caller has gone on and the call is still waiting.
QCoro::Task<QList<api::StaffRequest>> loadPendingRequests(platform::Ref ref, RequestsKey key)
{
    // The path ties this read to its stale mark, so it has to be spelled as the code that marks it
    // spells it.
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/requests"));
    co_return co_await api->staff().listRequests(key.kind, key.status);
}

QCoro::Task<QList<api::AttendanceRecord>> loadAttendanceToApprove(platform::Ref ref,
                                                                  AttendanceFilter filter)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/attendance"));
    co_return co_await api->staff().listAttendance(filter.from, filter.to, filter.branchId,
                                                   filter.employeeId, filter.status);
}

QCoro::Task<QList<api::Adjustment>> loadPayLinesToApprove(platform::Ref ref)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/adjustments"));
    co_return co_await api->staff().listAdjustments(QStringLiteral("pending"));
}

QCoro::Task<QList<api::Swap>> loadSwapsToApprove(platform::Ref ref)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/swaps"));
    co_return co_await api->staff().listSwaps();
}

QCoro::Task<QList<api::OpenShift>> loadClaimsToApprove(platform::Ref ref, OpenShiftsKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/open-shifts"));
    co_return co_await api->staff().listOpenShifts(key.from, key.to);
}

QCoro::Task<QList<api::AttendanceRecord>> loadPendingRecords(platform::Ref ref,
                                                             PendingRecordsKey key)
{
    // This is the path loadAttendanceToApprove names too, so marking attendance stale reaches both
    // the filtered lists and the pending records.
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/attendance"));
    const std::optional<QString> pending(QStringLiteral("pending"));
    // The first five filters (dates, branch, employee, status) stay open. A key with only cover
    // set sends "pending" and none, one with only overtime set sends none and "pending", and a key
    // with neither asks for records without any filter.
    co_return co_await api->staff().listAttendance(
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        key.cover ? pending : std::nullopt, key.overtime ? pending : std::nullopt);
}

} // namespace

const platform::Family<platform::FutureProvider<QList<api::StaffRequest>>, RequestsKey>
    requestsListProvider{"requestsListProvider", loadPendingRequests, platform::kAutoDispose};

platform::FutureProvider<QList<api::StaffRequest>> approvalsRequestsProvider()
{
    return requestsListProvider(RequestsKey{std::nullopt, QStringLiteral("pending")});
}

platform::FutureProvider<QList<api::StaffRequest>> requestsReadFor(const RequestsKey &key)
{
    // An unset status compares unequal to "pending", so a key for every status takes the other
    // path. A key with a kind set is a cache member of its own, even when its status is pending.
    if (!key.kind && key.status == u"pending")
        return approvalsRequestsProvider();
    return requestsListProvider(key);
}

const platform::Family<platform::FutureProvider<QList<api::AttendanceRecord>>, AttendanceFilter>
    attendanceListProvider{"attendanceListProvider", loadAttendanceToApprove,
                           platform::kAutoDispose};

const platform::FutureProvider<QList<api::Adjustment>> approvalsPayLinesProvider{
    "approvalsPayLinesProvider", loadPayLinesToApprove, platform::kAutoDispose};
const platform::FutureProvider<QList<api::Swap>> approvalsSwapsProvider{
    "approvalsSwapsProvider", loadSwapsToApprove, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::OpenShift>>, OpenShiftsKey>
    approvalsClaimsProvider{"approvalsClaimsProvider", loadClaimsToApprove, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::AttendanceRecord>>, PendingRecordsKey>
    approvalsAttendanceProvider{"approvalsAttendanceProvider", loadPendingRecords,
                                platform::kAutoDispose};

} // namespace velto::team

std::size_t
std::hash<velto::team::RequestsKey>::operator()(const velto::team::RequestsKey &key) const noexcept
{
    // Equal keys must hash equally, so hash only fields that the key's operator== compares. A new
    // field belongs in the key first and then here.
    return velto::state::hashKey(key.kind, key.status);
}

std::size_t std::hash<velto::team::OpenShiftsKey>::operator()(
    const velto::team::OpenShiftsKey &key) const noexcept
{
    return velto::state::hashKey(key.from, key.to);
}

std::size_t std::hash<velto::team::PendingRecordsKey>::operator()(
    const velto::team::PendingRecordsKey &key) const noexcept
{
    return velto::state::hashKey(key.cover, key.overtime);
}
