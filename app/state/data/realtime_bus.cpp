/*
 * Turns event names into the path prefixes they make stale and delivers those, then the frame
 * itself, to listeners. A listener and its subscription share an active flag, which delivery
 * checks before each call and uses to drop dead entries. RealtimeEpochNotifier listens for
 * prefixes and raises its number when one covers its key. Separately, the bus lists the paths of
 * writes still armed, for as long as their tokens live. After dispose no listener is called or
 * added.
 */
#include "state/data/realtime_bus.h"

#include <algorithm>

#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"

namespace velto::state {

template<typename T> void RealtimeBus::deliver(Listeners<T> &listeners, const T &value)
{
    std::erase_if(listeners, [](const auto &listener) { return !*listener->active; });
    // Callbacks may subscribe or cancel while this runs. The copy keeps the iteration valid, a
    // listener added meanwhile waits for the next value, and one cancelled meanwhile is skipped by
    // the flag.
    const auto snapshot = listeners;
    for (const auto &listener : snapshot) {
        if (*listener->active)
            listener->callback(value);
    }
}

void RealtimeBus::dispatch(const RealtimeFrame &frame)
{
    const auto prefixes = invalidationsFor(frame.event);
    if (!prefixes.empty())
        invalidate(prefixes);
    // Checked again because an invalidation listener may have disposed the bus.
    if (!m_disposed)
        deliver(m_frames, frame);
}

void RealtimeBus::invalidate(const Prefixes &prefixes)
{
    if (!m_disposed)
        deliver(m_invalidations, prefixes);
}

// The bus keeps only a weak reference: the paths stay armed until the caller lets go of the token.
std::shared_ptr<const void> RealtimeBus::armWrite(Prefixes paths)
{
    auto token = std::make_shared<const Prefixes>(std::move(paths));
    std::erase_if(m_armed, [](const auto &armed) { return armed.expired(); });
    m_armed.push_back(token);
    return token;
}

RealtimeBus::Prefixes RealtimeBus::armedPaths()
{
    // Paths armed twice appear once, in the order first armed: {"/floor", "/tills"} and {"/floor"}
    // give two entries.
    Prefixes out;
    std::erase_if(m_armed, [](const auto &armed) { return armed.expired(); });
    for (const auto &armed : m_armed)
        if (const auto paths = armed.lock())
            for (const QString &path : *paths)
                if (std::find(out.begin(), out.end(), path) == out.end())
                    out.push_back(path);
    return out;
}

BusSubscription RealtimeBus::listenInvalidations(std::function<void(const Prefixes &)> listener)
{
    // After dispose the caller still gets a subscription, but an inactive one, and the listener is
    // not kept.
    auto active = std::make_shared<bool>(!m_disposed);
    if (!m_disposed)
        m_invalidations.push_back(std::make_shared<const Listener<Prefixes>>(
            Listener<Prefixes>{active, std::move(listener)}));
    return BusSubscription(active);
}

BusSubscription RealtimeBus::listenFrames(std::function<void(const RealtimeFrame &)> listener)
{
    auto active = std::make_shared<bool>(!m_disposed);
    if (!m_disposed)
        m_frames.push_back(std::make_shared<const Listener<RealtimeFrame>>(
            Listener<RealtimeFrame>{active, std::move(listener)}));
    return BusSubscription(active);
}

void RealtimeBus::dispose()
{
    m_disposed = true;
    // The flags also stop a delivery in progress, which walks its own copy of the list.
    for (auto &listener : m_invalidations)
        *listener->active = false;
    for (auto &listener : m_frames)
        *listener->active = false;
    m_invalidations.clear();
    m_frames.clear();
}

// The first match wins, and an unknown event gives no prefixes, so only frame listeners hear of
// it.
RealtimeBus::Prefixes invalidationsFor(const QString &event)
{
    const auto starts
        = [&event](const char *prefix) { return event.startsWith(QLatin1String(prefix)); };
    if (event == QLatin1String("resync"))
        return {"/"};
    if (starts("booking."))
        return {"/bookings", "/floor"};
    if (starts("floor.") || starts("table.") || starts("transfer."))
        return {"/floor"};
    // Has to precede the "ticket." test, which would match as well and give the same paths in the
    // other order.
    if (event == QLatin1String("ticket.table_changed"))
        return {"/floor", "/open-tickets"};
    if (starts("ticket."))
        return {"/open-tickets", "/floor"};
    if (starts("delivery."))
        return {"/delivery-orders"};
    if (starts("kitchen."))
        return {"/kitchen"};
    if (starts("till."))
        return {"/tills", "/reports"};
    if (event == QLatin1String("payment_methods.availability_changed"))
        return {"/payment-methods"};
    if (event == QLatin1String("branch.settings_changed"))
        return {"/branches"};
    if (event == QLatin1String("branch.plan_changed"))
        return {"/branch-plan", "/kitchen"};
    return {};
}

int RealtimeEpochNotifier::build()
{
    const auto bus = ref().read(realtimeBusProvider);
    auto subscription = std::make_shared<BusSubscription>(
        bus->listenInvalidations([this, key = m_key](const RealtimeBus::Prefixes &prefixes) {
            for (const auto &prefix : prefixes) {
                if (staleCovers(prefix, key)) {
                    setState(state() + 1);
                    // One delivery raises the number at most once, even when several prefixes
                    // cover the key.
                    return;
                }
            }
        }));
    // The listener captures this, so it must be cancelled before the notifier goes.
    ref().onDispose([subscription] { subscription->cancel(); });
    return 0;
}

} // namespace velto::state
