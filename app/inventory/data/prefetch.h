// What each built inventory page reads first, warmed while the pointer rests on its link: the
// reads its scope allows (an organisation's, a branch's), nothing without them.
#pragma once

#include "state/data/query_cache.h"
#include "state/scope/state.h"

namespace velto::inventory {

// The branch's counts.
void prefetchCounts(state::DashPrefetcher &prefetcher, const state::Scope &scope);
// A count's editor: the catalogue its lines are added from and the branch's counts it returns
// to (the count itself is keyed by its id, which the scope does not hold).
void prefetchCountEditor(state::DashPrefetcher &prefetcher, const state::Scope &scope);
// The catalogue and the branches; the branch's stock.
void prefetchIngredients(state::DashPrefetcher &prefetcher, const state::Scope &scope);
// The branch's orders of every status (every branch's without one), the suppliers and the
// catalogue the order dialog lists.
void prefetchPurchasing(state::DashPrefetcher &prefetcher, const state::Scope &scope);
// The day view's stock value and low stock of the scope, and the branch's stock, counts and
// waste.
void prefetchToday(state::DashPrefetcher &prefetcher, const state::Scope &scope);
// The settings and the ingredient categories.
void prefetchSettings(state::DashPrefetcher &prefetcher, const state::Scope &scope);
// The branch's recent waste and its waste report over the scope's period.
void prefetchWaste(state::DashPrefetcher &prefetcher, const state::Scope &scope);
// The organisation's branches and the branch's transfers of every status, both ways.
void prefetchTransfers(state::DashPrefetcher &prefetcher, const state::Scope &scope);

} // namespace velto::inventory
