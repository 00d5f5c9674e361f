// The lifetime of a query: every query provider calls webCache first. It registers the query with
// the query cache, refetches it when a page comes back to it after its stale time, and whenever
// the organisation changes or the app is back online after showing saved answers.
#pragma once

#include "platform/provider_core.h"

#include <chrono>
#include <memory>

namespace velto::state {

class QueryCache;

inline constexpr std::chrono::seconds kDefaultStaleTime{30};

// What a query's computation keeps beside the cache's own work and is told of the same events:
// the computation then has one hook per event (serviceRead's notes of its answers).
class QueryCompanion
{
public:
    virtual ~QueryCompanion() = default;
    // Nothing watches the query any more (it is kept for later), or something does again.
    virtual void cancelled() {}
    virtual void resumed() {}
    // The computation has ended: the query computes again or has gone.
    virtual void disposed() {}
};

// Gives back the query cache, for a caller that has more to do with it.
std::shared_ptr<QueryCache> webCache(const platform::Ref &ref,
                                     std::chrono::milliseconds staleTime = kDefaultStaleTime,
                                     std::shared_ptr<QueryCompanion> companion = nullptr);

} // namespace velto::state
