// What each built inventory page reads first, warmed while the pointer rests on its link: the
// reads its scope allows (an organisation's, a branch's), nothing without them.
#pragma once

#include "state/data/query_cache.h"
#include "state/scope/state.h"

namespace velto::inventory {

// The branch's counts.
void prefetchCounts(state::DashPrefetcher &prefetcher, const state::Scope &scope);
// The catalogue and the branches; the branch's stock.
void prefetchIngredients(state::DashPrefetcher &prefetcher, const state::Scope &scope);
// The settings and the ingredient categories.
void prefetchSettings(state::DashPrefetcher &prefetcher, const state::Scope &scope);

} // namespace velto::inventory
