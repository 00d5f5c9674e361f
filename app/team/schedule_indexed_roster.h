// A week's roster answer with its index, made once per answer: a large team's on the application's
// pool (its index is a pass over every shift, too long for the UI thread), a small team's where the
// answer lands. The page shows the pair only when both are there, so the grid never shows one
// answer through another's index.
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

// Up to this many entries (people and every listed entry) an answer is indexed on the calling
// thread, in a small fraction of a millisecond: the pool's two hand-offs, a pool thread woken and
// then the resume posted back, each wait for a CPU under load and cost more than such an index.
inline constexpr qsizetype kScheduleIndexHereMost = 8192;

// The entries the index passes over.
[[nodiscard]] qsizetype scheduleIndexEntries(const api::RosterView &answer);

// The answer with its index: made here when it is small, else on the pool, resumed on the
// application's thread.
[[nodiscard]] QCoro::Task<ScheduleIndexedRosterPtr> indexScheduleRoster(api::RosterView answer,
                                                                        QString branchId);

// The roster of the key indexed for its branch, made again when that roster's answer changes; an
// index still being made for an earlier answer is dropped.
extern const platform::Family<platform::FutureProvider<ScheduleIndexedRosterPtr>, ScheduleRosterKey>
    scheduleIndexedRosterProvider;

} // namespace velto::team
