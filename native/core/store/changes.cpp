/*
 * Delivers the names of changed topics to listeners. listen hands out a Subscription, whose end
 * removes the listener through drop. publish calls a copy of the list, so a listener dropped
 * meanwhile may still hear that one call.
 */
#include "core/store/changes.h"

#include "core/store/store.h"

#include <algorithm>
#include <utility>

namespace velto::core {

StoreChanges::Subscription::~Subscription()
{
    // Empty after a move or default construction.
    if (!listener_)
        return;
    // An expired channel means the StoreChanges is gone, and its list with it.
    if (auto channel = channel_.lock())
        (*channel)->drop(listener_);
}

StoreChanges::StoreChanges()
    : self_(std::make_shared<StoreChanges *>(this))
{}

StoreChanges::Subscription StoreChanges::listen(Listener listener)
{
    auto held = std::make_shared<Listener>(std::move(listener));
    std::lock_guard g(lock_);
    listeners_.push_back(held);
    return Subscription(self_, std::move(held));
}

void StoreChanges::drop(const std::shared_ptr<Listener> &listener)
{
    std::lock_guard g(lock_);
    // Compares pointers, so only this subscription's entry goes.
    std::erase(listeners_, listener);
}

void StoreChanges::publish(std::vector<std::string> topics)
{
    // unique drops only neighbouring repeats, hence the sort.
    std::sort(topics.begin(), topics.end());
    topics.erase(std::unique(topics.begin(), topics.end()), topics.end());
    if (topics.empty())
        return;
    std::vector<std::shared_ptr<Listener>> listeners;
    {
        std::lock_guard g(lock_);
        listeners = listeners_;
    }
    // Outside the lock: a listener may listen, stop listening or publish in turn.
    for (const auto &listener : listeners)
        if (*listener)
            (*listener)(topics);
}

void publish_topic_changes(Store &store, std::vector<std::string> topics)
{
    store.changes().publish(std::move(topics));
}

void publish_topic_change(Store &store, std::string_view topic)
{
    store.changes().publish({std::string(topic)});
}

} // namespace velto::core
