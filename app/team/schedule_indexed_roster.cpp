#include "team/schedule_indexed_roster.h"

#include "platform/pool_job.h"
#include "state/query/lifetime.h"

#include <chrono>

namespace velto::team {

namespace {

// The pair follows its answer, which keeps its own stale time: coming back to the page does not
// index the same answer again.
constexpr std::chrono::hours kIndexNeverStale{24 * 365};

QCoro::Task<ScheduleIndexedRosterPtr> indexOnPool(api::RosterView answer, QString branchId)
{
    platform::PoolJob job([answer = std::move(answer), branchId = std::move(branchId)]() mutable {
        return ScheduleIndexedRosterPtr(
            std::make_shared<const ScheduleIndexedRoster>(std::move(answer), branchId));
    });
    co_return co_await job;
}

QCoro::Task<ScheduleIndexedRosterPtr> loadIndexedRoster(platform::Ref ref, ScheduleRosterKey key)
{
    // Kept as long as the answer is, so a week visited again is shown at once.
    state::webCache(ref, kIndexNeverStale);
    auto reading = platform::watchFuture(ref, scheduleRosterProvider(key));
    api::RosterView roster = co_await std::move(reading);
    // The answer's next state has started another computation, which indexes what it settles to.
    if (!ref.mounted())
        co_return ScheduleIndexedRosterPtr();
    co_return co_await indexScheduleRoster(std::move(roster), key.branchId);
}

} // namespace

qsizetype scheduleIndexEntries(const api::RosterView &answer)
{
    return answer.staff.size() + answer.shifts.size() + answer.warnings.size()
           + (answer.elsewhere ? answer.elsewhere->size() : 0)
           + (answer.dateSets ? answer.dateSets->size() : 0);
}

QCoro::Task<ScheduleIndexedRosterPtr> indexScheduleRoster(api::RosterView answer, QString branchId)
{
    if (scheduleIndexEntries(answer) <= kScheduleIndexHereMost)
        co_return std::make_shared<const ScheduleIndexedRoster>(std::move(answer), branchId);
    co_return co_await indexOnPool(std::move(answer), std::move(branchId));
}

const platform::Family<platform::FutureProvider<ScheduleIndexedRosterPtr>, ScheduleRosterKey>
    scheduleIndexedRosterProvider{"scheduleIndexedRosterProvider", loadIndexedRoster,
                                  platform::kAutoDispose};

} // namespace velto::team
