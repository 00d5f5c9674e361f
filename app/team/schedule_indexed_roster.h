// A week's roster answer with its index, made once per answer on the application's pool: a large
// team's index is a pass over every shift, too long for the UI thread. The page shows the pair
// only when both are there, so the grid never shows one answer through another's index.
#pragma once

#include "team/data/schedule_roster.h"

#include "platform/provider.h"
#include "platform/provider_async.h"

#include <memory>

namespace velto::team {

struct ScheduleIndexedRoster
{
    ScheduleIndexedRoster(api::RosterView answer, const QString &branchId)
        : roster(std::move(answer))
        , index(&roster, branchId)
    {}
    ScheduleIndexedRoster(const ScheduleIndexedRoster &) = delete;
    ScheduleIndexedRoster &operator=(const ScheduleIndexedRoster &) = delete;

    api::RosterView roster;
    RosterIndex index;
};

using ScheduleIndexedRosterPtr = std::shared_ptr<const ScheduleIndexedRoster>;

// The roster of the key indexed for its branch, made again when that roster's answer changes; an
// index still being made for an earlier answer is dropped.
extern const platform::Family<platform::FutureProvider<ScheduleIndexedRosterPtr>, ScheduleRosterKey>
    scheduleIndexedRosterProvider;

} // namespace velto::team
