// The store's change channel: one sorted set without repeats per publication, to every listener
// listening at that moment; a listener that went hears nothing more.
#include "core/testing/store_test_support.h"

#include "core/store/changes.h"

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

using Heard = std::vector<std::vector<std::string>>;

TEST(StoreChanges, EachListenerHearsOneSortedSetPerPublication)
{
    auto store = open_store_or_fail("");
    // Nobody listens: dropped, and not kept for a later listener.
    publish_topic_changes(*store, {"tills"});

    Heard first, second;
    auto a = store->changes().listen([&](const auto &topics) { first.push_back(topics); });
    {
        auto b = store->changes().listen([&](const auto &topics) { second.push_back(topics); });
        publish_topic_changes(*store, {"tills", "outbox", "tills"});
        publish_topic_changes(*store, {});
        publish_topic_change(*store, "*");
    }
    // b went with its handle.
    publish_topic_change(*store, "orders");
    EXPECT_EQ(first, (Heard{{"outbox", "tills"}, {"*"}, {"orders"}}));
    EXPECT_EQ(second, (Heard{{"outbox", "tills"}, {"*"}}));
}

// A listener may use the store and stop listening from inside its call.
TEST(StoreChanges, AListenerMayUseTheStoreAndLeaveWhileCalled)
{
    auto store = open_store_or_fail("");
    std::optional<StoreChanges::Subscription> listening;
    int calls = 0;
    listening = store->changes().listen([&](const auto &) {
        ++calls;
        EXPECT_TRUE(store->kv_put("seen", "1"));
        listening.reset();
    });
    publish_topic_change(*store, "tills");
    publish_topic_change(*store, "tills");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(store->kv_get("seen")->value_or(""), "1");
}

} // namespace
