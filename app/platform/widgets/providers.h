// Widgets and providers: the container a widget tree uses, and ProviderWatcher, with which a
// QWidget watches providers and updates itself once after any of them changed, at the end of the
// run of the microtasks that brought the change. The watcher is a child of the widget, so its
// subscriptions end with the widget.
#pragma once

#include "platform/provider_container.h"

#include <QBasicTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <unordered_map>

namespace velto::platform::widgets {

// Makes `container` the one that `root` and its descendants find with containerOf().
void setProviderContainer(QWidget *root, ProviderContainer *container);
// The container set on the widget or its nearest ancestor; throws std::logic_error when none.
[[nodiscard]] ProviderContainer &containerOf(const QWidget *widget);

// The share of a turn after which a watcher's update waits for the next turn (see TurnClock).
inline constexpr std::chrono::milliseconds kUpdateTurnShare{8};

class ProviderWatcher final : public QObject
{
public:
    // `update` runs once after one or more watched providers changed, when the microtasks of the
    // run that changed them have settled; in a turn already past kUpdateTurnShare, or when it
    // already ran in that run, in the next turn.
    ProviderWatcher(QWidget *owner, ProviderContainer &container, std::function<void()> update);
    // The owner's container, found through its ancestors (see setProviderContainer).
    ProviderWatcher(QWidget *owner, std::function<void()> update);
    ~ProviderWatcher() override;

    [[nodiscard]] ProviderContainer &container() const { return *m_container; }

    // The provider's current value; changes of it schedule the update. A provider that an
    // update no longer watches stops being listened to when that update ends (so an unused
    // family member, say, can be released).
    template<typename P> [[nodiscard]] typename P::State watch(const P &provider)
    {
        track(provider.definitionPtr());
        return m_container->read(provider);
    }

    // A listener that lives as long as the widget.
    template<typename P, typename F>
    void listen(const P &provider, F onChange, ListenOptions options = {})
    {
        m_listens.push_back(m_container->listen(provider, std::move(onChange), std::move(options)));
    }

    // Stops watching everything; the next watch() calls subscribe again.
    void clear();
    // Whether an update is queued.

private:
    // Listens to the provider (once) and marks it watched by the current update.
    void track(const std::shared_ptr<const ProviderDefBase> &definition);
    void scheduleUpdate();
    void dueUpdate();
    void runUpdate();
    void timerEvent(QTimerEvent *event) override;

    ProviderContainer *m_container;
    std::function<void()> m_update;
    struct Watched
    {
        ProviderSubscription subscription;
        std::uint64_t pass = 0; // the update that watched it last
    };
    std::unordered_map<ProviderKey, Watched, ProviderKeyHash> m_watched;
    std::uint64_t m_pass = 0;
    std::vector<ProviderSubscription> m_listens;
    bool m_updatePending = false;
    // The run of the microtasks in which the last update ran.
    std::uint64_t m_updatedInRun = 0;
    // The update put off to the loop's next turn.
    QBasicTimer m_nextTurn;
};

} // namespace velto::platform::widgets
