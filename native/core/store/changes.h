// The store's change channel: after a commit, the writers name the topics they changed
// ("orders", "tills", "*", ...) and every listener hears the set, sorted and without repeats.
// Writers publish only after they released the store lock, so a listener may use the store.
// Any thread; listeners run on the publishing thread, outside the channel's lock.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

class Store;

class StoreChanges
{
public:
    using Listener = std::function<void(const std::vector<std::string> &topics)>;

    // Listens until the handle goes. Publications that come before are not kept for it.
    class Subscription
    {
    public:
        Subscription() = default;
        Subscription(Subscription &&) = default;
        Subscription &operator=(Subscription &&) = default;
        ~Subscription();

    private:
        friend class StoreChanges;
        Subscription(std::weak_ptr<StoreChanges *> channel, std::shared_ptr<Listener> listener)
            : channel_(std::move(channel))
            , listener_(std::move(listener))
        {}
        std::weak_ptr<StoreChanges *> channel_;
        std::shared_ptr<Listener> listener_;
    };

    StoreChanges();
    StoreChanges(const StoreChanges &) = delete;
    StoreChanges &operator=(const StoreChanges &) = delete;

    [[nodiscard]] Subscription listen(Listener listener);
    // Sorts the names and drops repeats; an empty set, or a set no listener hears, is dropped.
    void publish(std::vector<std::string> topics);

private:
    void drop(const std::shared_ptr<Listener> &listener);

    std::shared_ptr<StoreChanges *> self_; // subscriptions hold it weakly
    std::mutex lock_;
    std::vector<std::shared_ptr<Listener>> listeners_; // guarded by lock_
};

// Tells the store's listeners which topics a committed change touched. Never fails; call it
// only after the store lock is released.
void publish_topic_changes(Store &store, std::vector<std::string> topics);
void publish_topic_change(Store &store, std::string_view topic);

} // namespace velto::core
