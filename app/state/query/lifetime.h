// The lifetime of a query: every query provider calls webCache first. It registers the query with
// the query cache, refetches it when a page comes back to it after its stale time, and whenever
// the organisation changes or the app is back online after showing saved answers.
#pragma once

#include "platform/provider_core.h"

#include <chrono>

namespace velto::state {

inline constexpr std::chrono::seconds kDefaultStaleTime{30};

void webCache(const platform::Ref &ref, std::chrono::milliseconds staleTime = kDefaultStaleTime);

} // namespace velto::state
