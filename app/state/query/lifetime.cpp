#include "state/query/lifetime.h"

#include "state/data/core_providers.h"
#include "state/offline/state.h"
#include "state/session/org_selection.h"

#include "platform/microtask.h"

namespace velto::state {

void webCache(const platform::Ref &ref, std::chrono::milliseconds staleTime)
{
    (void)ref.watch(orgIdProvider);
    (void)ref.watch(offlineEpochProvider);
    const auto clock = ref.read(platform::clockProvider);
    const auto fetchedAt = clock->now();
    const auto cache = ref.read(queryCacheProvider);
    const QueryHandle handle = ref.keepAlive();
    cache->add(handle, ref);
    cache->idle(handle, *clock);

    auto justRemoved = std::make_shared<bool>(false);
    ref.onRemoveListener([justRemoved] {
        *justRemoved = true;
        platform::scheduleMicrotask([justRemoved] { *justRemoved = false; });
    });
    ref.onAddListener([ref, cache, handle, clock, fetchedAt, staleTime, justRemoved] {
        const bool wasUnwatched = cache->isIdle(handle);
        cache->busy(handle);
        // One listener replaced another in the same turn.
        if (*justRemoved && !wasUnwatched)
            return;
        if (clock->now() - fetchedAt < staleTime)
            return;
        platform::scheduleMicrotask([ref, cache, handle] {
            if (ref.mounted() && !cache->isIdle(handle) && cache->holds(handle))
                ref.invalidateSelf();
        });
    });
    ref.onCancel([cache, handle, clock] {
        if (cache->holds(handle))
            cache->idle(handle, *clock);
    });
    ref.onDispose([cache, handle] {
        cache->busy(handle);
        cache->remove(handle);
    });
}

} // namespace velto::state
