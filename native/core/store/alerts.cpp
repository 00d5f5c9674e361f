/*
 * Keeps the latest alert and the listener under one lock, so either may come first.
 */
#include "core/store/alerts.h"

#include <utility>

namespace velto::core {

void StoreAlerts::raise(StoreAlert alert)
{
    std::shared_ptr<Listener> listener;
    {
        std::lock_guard g(lock_);
        last_ = alert;
        listener = listener_;
    }
    if (listener && *listener)
        (*listener)(alert);
}

std::optional<StoreAlert> StoreAlerts::listen(Listener listener)
{
    // Declared before the guard, so the replaced listener is destroyed after unlocking.
    std::shared_ptr<Listener> dropped;
    std::lock_guard g(lock_);
    dropped = std::exchange(listener_, std::make_shared<Listener>(std::move(listener)));
    return last_;
}

} // namespace velto::core
