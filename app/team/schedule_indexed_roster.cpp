#include "team/schedule_indexed_roster.h"

#include "platform/pool_job.h"
#include "state/query/lifetime.h"

#include <chrono>

namespace velto::team {

namespace {

// The pair follows its answer, which keeps its own stale time: coming back to the page does not
// index the same answer again.
constexpr std::chrono::hours kIndexNeverStale{24 * 365};

QCoro::Task<ScheduleIndexedRosterPtr> loadIndexedRoster(platform::Ref ref, ScheduleRosterKey key)
{
    // Kept as long as the answer is, so a week visited again is shown at once.
    state::webCache(ref, kIndexNeverStale);
    auto reading = platform::watchFuture(ref, scheduleRosterProvider(key));
    api::RosterView roster = co_await std::move(reading);
    // The answer's next state has started another computation, which indexes what it settles to.
    if (!ref.mounted())
        co_return ScheduleIndexedRosterPtr();
    platform::PoolJob job([answer = std::move(roster), branchId = key.branchId]() mutable {
        return ScheduleIndexedRosterPtr(
            std::make_shared<const ScheduleIndexedRoster>(std::move(answer), branchId));
    });
    co_return co_await job;
}

} // namespace

const platform::Family<platform::FutureProvider<ScheduleIndexedRosterPtr>, ScheduleRosterKey>
    scheduleIndexedRosterProvider{"scheduleIndexedRosterProvider", loadIndexedRoster,
                                  platform::kAutoDispose};

} // namespace velto::team
