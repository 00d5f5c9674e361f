/*
 * Fetches the attendance summary for one filter and shares the answer through a provider family.
 * The family passes its key to loadSummary, and the hash at the end lets equal filters meet in the
 * same entry.
 */
#include "team/data/attendance_summary.h"

#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/client/staff.h"

namespace velto::team {

namespace {

QCoro::Task<QList<api::AttendanceSummary>> loadSummary(platform::Ref ref, AttendanceFilter filter)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/attendance/summary"));
    co_return co_await api->staff().attendanceSummary(filter.from, filter.to, filter.branchId,
                                                      filter.employeeId, filter.status);
}

} // namespace

const platform::Family<platform::FutureProvider<QList<api::AttendanceSummary>>, AttendanceFilter>
    attendanceSummaryProvider{"attendanceSummaryProvider", loadSummary, platform::kAutoDispose};

} // namespace velto::team

// Mixes the same five fields that operator== compares, so equal filters hash alike. A field added
// to the hash but not to the comparison would break that.
std::size_t std::hash<velto::team::AttendanceFilter>::operator()(
    const velto::team::AttendanceFilter &filter) const noexcept
{
    return velto::state::hashKey(filter.branchId, filter.employeeId, filter.from, filter.status,
                                 filter.to);
}
