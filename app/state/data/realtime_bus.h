// The realtime bus: service events and the app's own writes announce path prefixes whose data is
// out of date; every counter keyed at or under an announced prefix rises (staleCovers), so the
// queries watching it are computed again. "/" raises every counter. Areas reach it through
// state/data/stale_paths.h.
#pragma once

#include "state/gateways/realtime.h"

#include "platform/provider.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace velto::state {

// Ends its listener when destroyed.
class BusSubscription
{
public:
    BusSubscription() = default;
    explicit BusSubscription(std::shared_ptr<bool> active)
        : m_active(std::move(active))
    {}
    BusSubscription(BusSubscription &&) noexcept = default;
    BusSubscription &operator=(BusSubscription &&other) noexcept
    {
        cancel();
        m_active = std::move(other.m_active);
        return *this;
    }
    ~BusSubscription() { cancel(); }
    void cancel()
    {
        if (m_active)
            *m_active = false;
        m_active.reset();
    }

private:
    std::shared_ptr<bool> m_active;
};

class RealtimeBus
{
public:
    using Prefixes = std::vector<QString>;

    // Announces the frame's prefixes (when any), then publishes the frame.
    void dispatch(const RealtimeFrame &frame);
    // Announces the prefixes, empty or not.
    void invalidate(const Prefixes &prefixes);
    [[nodiscard]] BusSubscription
    listenInvalidations(std::function<void(const Prefixes &)> listener);
    [[nodiscard]] BusSubscription listenFrames(std::function<void(const RealtimeFrame &)> listener);
    // Ends both streams; later announcements reach nobody.
    void dispose();
    [[nodiscard]] bool isDisposed() const { return m_disposed; }

    // A write on its way names the paths it makes stale while the token lives: a write whose
    // outcome cannot be known marks the paths of every write on its way (armedPaths).
    [[nodiscard]] std::shared_ptr<const void> armWrite(Prefixes paths);
    [[nodiscard]] Prefixes armedPaths();

private:
    template<typename T> struct Listener
    {
        std::shared_ptr<bool> active;
        std::function<void(const T &)> callback;
    };
    // Held by pointer: a delivery takes its snapshot of the listeners without copying their
    // callbacks (every read's counter listens, and every mark is delivered to all of them).
    template<typename T> using Listeners = std::vector<std::shared_ptr<const Listener<T>>>;
    template<typename T> static void deliver(Listeners<T> &listeners, const T &value);

    Listeners<Prefixes> m_invalidations;
    Listeners<RealtimeFrame> m_frames;
    std::vector<std::weak_ptr<const Prefixes>> m_armed;
    bool m_disposed = false;
};

// The prefixes an event makes out of date.
[[nodiscard]] RealtimeBus::Prefixes invalidationsFor(const QString &event);

// A counter per path key that rises on every announcement covering the key.
class RealtimeEpochNotifier : public platform::Notifier<int>
{
public:
    explicit RealtimeEpochNotifier(QString key)
        : m_key(std::move(key))
    {}
    [[nodiscard]] int build() override;

private:
    QString m_key;
};

} // namespace velto::state
