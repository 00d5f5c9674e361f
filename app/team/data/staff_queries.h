// What the team area's writes make stale (state::StaleMarker, state::markStale): every read of a
// staff path under the prefix runs again, kept-alive reads of other pages included. A team read
// declares its path like any read, through state::serviceRead.
#pragma once

#include "state/data/stale_paths.h"

#include "platform/async_value.h"

namespace velto::team {

namespace stale {
[[nodiscard]] state::StalePaths staff();
[[nodiscard]] state::StalePaths employees();
[[nodiscard]] state::StalePaths departments();
} // namespace stale

// Whether a read is loading, a first load or a refresh.
template<typename... T> [[nodiscard]] bool anyFetching(const platform::AsyncValue<T> &...values)
{
    return (values.isLoading() || ...);
}

} // namespace velto::team
