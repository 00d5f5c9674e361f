#include "state/query/lifetime.h"

#include "state/data/core_providers.h"
#include "state/offline/state.h"
#include "state/session/org_selection.h"

#include "platform/microtask.h"

namespace velto::state {

namespace {

// What one computation's hooks share: made once, so each hook holds one reference rather than
// its own copies of the cache, the handle and the clock.
struct QueryLife
{
    platform::Ref ref;
    std::shared_ptr<QueryCache> cache;
    QueryHandle handle;
    std::shared_ptr<platform::Clock> clock;
    platform::Clock::TimePoint fetchedAt;
    std::chrono::milliseconds staleTime;
    std::shared_ptr<QueryCompanion> companion;
    bool justRemoved = false;
};

} // namespace

std::shared_ptr<QueryCache> webCache(const platform::Ref &ref, std::chrono::milliseconds staleTime,
                                     std::shared_ptr<QueryCompanion> companion)
{
    (void)ref.watch(orgIdProvider);
    (void)ref.watch(offlineEpochProvider);
    auto clock = ref.read(platform::clockProvider);
    const auto fetchedAt = clock->now();
    const auto life = std::make_shared<QueryLife>(
        QueryLife{ref, ref.read(queryCacheProvider), ref.keepAlive(), std::move(clock), fetchedAt,
                  staleTime, std::move(companion)});
    life->cache->add(life->handle, ref);
    // Computed again while watched (a refresh, an invalidation): still watched, so not counted
    // idle, or the cache would release it 300 s later while in use and the page leaving it would
    // lose its value at once.
    if (!ref.hasListeners())
        life->cache->idle(life->handle, *life->clock);

    ref.onRemoveListener([life] {
        life->justRemoved = true;
        platform::scheduleMicrotask([weak = std::weak_ptr(life)] {
            if (const auto held = weak.lock())
                held->justRemoved = false;
        });
    });
    ref.onAddListener([life] {
        QueryCache &cache = *life->cache;
        const bool wasUnwatched = cache.isIdle(life->handle);
        cache.busy(life->handle);
        // One listener replaced another in the same turn.
        if (life->justRemoved && !wasUnwatched)
            return;
        if (life->clock->now() - life->fetchedAt < life->staleTime)
            return;
        platform::scheduleMicrotask([life] {
            if (life->ref.mounted() && !life->cache->isIdle(life->handle)
                && life->cache->holds(life->handle))
                life->ref.invalidateSelf();
        });
    });
    ref.onCancel([life] {
        if (life->cache->holds(life->handle))
            life->cache->idle(life->handle, *life->clock);
        if (life->companion)
            life->companion->cancelled();
    });
    if (life->companion)
        ref.onResume([life] { life->companion->resumed(); });
    ref.onDispose([life] {
        life->cache->busy(life->handle);
        life->cache->remove(life->handle);
        if (life->companion)
            life->companion->disposed();
    });
    return life->cache;
}

} // namespace velto::state
