/*
 * Holds the last alert and passes it on: raising one runs the listeners, and the provider's own
 * listener makes it compute again and read the feed's current alert.
 */
#include "state/offline/store_alert.h"

#include <utility>

namespace velto::state {

void StoreAlertFeed::raise(StoreAlert alert)
{
    m_current = std::move(alert);
    // A listener may stop listening while it is told.
    const auto listeners = m_listeners;
    // The copy still holds a listener removed during this round, so a callback can run after its
    // unlisten.
    for (const auto &[id, changed] : listeners)
        changed();
}

int StoreAlertFeed::listen(std::function<void()> changed)
{
    const int id = m_next++;
    m_listeners.emplace(id, std::move(changed));
    return id;
}

void StoreAlertFeed::unlisten(int id)
{
    m_listeners.erase(id);
}

const platform::Provider<std::shared_ptr<StoreAlertFeed>> storeAlertFeedProvider{
    "storeAlertFeedProvider",
    [](const platform::Ref &) { return std::make_shared<StoreAlertFeed>(); }};

const platform::Provider<std::optional<StoreAlert>> storeAlertProvider{
    "storeAlertProvider", [](const platform::Ref &ref) {
        const auto feed = ref.watch(storeAlertFeedProvider);
        const int id = feed->listen([ref] {
            // Needed because raise() may call this after the provider was disposed in the same
            // round.
            if (ref.mounted())
                ref.invalidateSelf();
        });
        ref.onDispose([feed, id] { feed->unlisten(id); });
        return feed->current();
    }};

} // namespace velto::state
