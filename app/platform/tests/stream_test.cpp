// Broadcast streams and stream providers.
#include "platform/future.h"
#include "platform/provider_async.h"
#include "platform/stream.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <thread>

namespace velto::platform {
namespace {

// Work released into the queue by an object destroyed after the thread's queue (a cache's
// clean-up at exit) is dropped; it wrote into the destroyed queue before, corrupting the heap.
struct ReleasesWorkAtExit
{
    bool *ran = nullptr;
    ~ReleasesWorkAtExit()
    {
        // Copies the pointer rather than `this`, since a task left in a queue would outlive the
        // object being destroyed.
        scheduleMicrotask([ran = ran] { *ran = true; });
        runMicrotasks();
        EXPECT_FALSE(hasPendingMicrotasks());
    }
};

// Thread-local objects are destroyed in reverse order of construction, so the order of lines in
// the thread body is what sets up the case. With the queue made first, it would still be there for
// the destructor's task.
TEST(Microtasks, WorkScheduledAfterTheQueueIsGoneIsDropped)
{
    static bool ran = false;
    std::thread([] {
        // Made first, so destroyed after the queue made below.
        thread_local ReleasesWorkAtExit late;
        late.ran = &ran;
        scheduleMicrotask([] {});
        runMicrotasks();
    }).join();
    // join() returns after the thread's local objects are destroyed, so the destructor has had its
    // chance to set the flag.
    EXPECT_FALSE(ran);
}

// Delivery goes event by event, and within an event in the order of listening: a1, b1, a2, b2
// rather than a1, a2, b1, b2. add() itself calls no listener.
TEST(BroadcastStream, EveryListenerGetsEventsInOrderInMicrotasks)
{
    StreamController<int> controller;
    std::vector<std::string> log;
    auto a
        = controller.stream().listen([&](const int &v) { log.push_back("a" + std::to_string(v)); });
    auto b
        = controller.stream().listen([&](const int &v) { log.push_back("b" + std::to_string(v)); },
                                     {}, [&] { log.push_back("b done"); });
    controller.add(1);
    EXPECT_TRUE(log.empty());
    controller.add(2);
    runMicrotasks();
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));
    log.clear();

    a.cancel();
    // Just b is listening now: a has been cancelled and `late` joins after this event.
    controller.add(3);
    auto late = controller.stream().listen(
        [&](const int &v) { log.push_back("late" + std::to_string(v)); });
    // Closing does not overtake a queued event: b gets 3 before its end. It also lets go of the
    // remaining listeners without a cancel().
    controller.close();
    controller.add(4); // after close: dropped
    runMicrotasks();
    // A listener that joins after an event does not get it.
    EXPECT_EQ(log, (std::vector<std::string>{"b3", "b done"}));
    EXPECT_FALSE(controller.hasListeners());
}

TEST(BroadcastStream, CancellingBeforeDeliveryDropsQueuedEvents)
{
    StreamController<int> controller;
    int seen = 0;
    auto subscription = controller.stream().listen([&](const int &) { ++seen; });
    controller.add(1);
    // The event is already queued, so the subscription has to count at delivery and not just when
    // the event is added.
    subscription.cancel();
    runMicrotasks();
    EXPECT_EQ(seen, 0);
}

TEST(BroadcastStream, NextEventAwaitsOneEventOrTheEnd)
{
    StreamController<int> controller;
    // The task starts at once and is listening before the events are added; a broadcast stream
    // would not replay them to a later listener.
    auto next = testing::capture(nextEvent(controller.stream()));
    controller.add(3);
    controller.add(4);
    testing::settle();
    EXPECT_EQ(*next->value, 3);
    // The first wait took 3 and ignored 4, which is not replayed, so this one meets the end of the
    // stream and fails.
    auto ended = testing::capture(nextEvent(controller.stream()));
    controller.close();
    testing::settle();
    EXPECT_EQ(ended->errorText(), "Cannot read the next event: the stream ended");
}

TEST(StreamProvider, FollowsEventsAndCancelsOnDispose)
{
    // Declared before the container, so it outlives the provider's subscription to its stream.
    StreamController<int> controller;
    StreamProvider<int> live{"live", [&](const Ref &) { return controller.stream(); },
                             kAutoDispose};
    ProviderContainer container;
    std::vector<AsyncValue<int>> seen;
    auto subscription = container.listen(
        live, [&](const AsyncValue<int> *, const AsyncValue<int> &next) { seen.push_back(next); });
    EXPECT_TRUE(container.read(live).isLoading());
    controller.add(5);
    runMicrotasks();
    EXPECT_EQ(*container.read(live).value(), 5);
    // An error is laid over the last value instead of replacing it: hasError() and the 5 hold
    // together.
    controller.addError(std::make_exception_ptr(std::runtime_error("dropped")));
    runMicrotasks();
    EXPECT_TRUE(container.read(live).hasError());
    EXPECT_EQ(*container.read(live).value(), 5) << "the last value stays";
    // With its one listener gone, the auto-dispose provider goes in the next microtasks, and its
    // own subscription to the stream must go with it.
    subscription.close();
    runMicrotasks();
    EXPECT_FALSE(container.exists(live));
    EXPECT_FALSE(controller.hasListeners());
}

} // namespace
} // namespace velto::platform
