// Listeners that misbehave or reach back into the container while they are notified: a failing
// error listener, a listener that ends the container's providers, a selection listener on a
// provider that fails first, and reading a future through a watching computation.
#include "platform/future.h"
#include "platform/provider_async.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace velto::platform {
namespace {

using testing::capture;
using testing::settle;

// Two listeners hang on the same provider here: one whose error handler throws, and the one behind
// doubled. The failure of the first must not keep the second from hearing that flaky failed.
TEST(Reentrancy, ThrowingErrorListenerLeavesTheProviderUsable)
{
    bool fail = false;
    int value = 5;
    Provider<int> flaky{"flaky", [&](const Ref &) {
                            if (fail)
                                throw std::runtime_error("down");
                            return value;
                        }};
    ProviderContainer container;
    std::vector<int> heard;
    // The false means the listener is not called for the value that is already there, so the
    // initial 5 never shows up in heard.
    auto subscription = container.listen(
        flaky, [&](const int *, const int &next) { heard.push_back(next); },
        ListenOptions{
            false, [](const std::exception_ptr &) { throw std::runtime_error("listener bug"); }});
    Provider<int> doubled{"doubled", [&](const Ref &ref) { return ref.watch(flaky) * 2; }};
    auto watching = container.listen(doubled, [](const int *, const int &) {});
    fail = true;
    container.invalidate(flaky);
    runMicrotasks();
    EXPECT_THROW((void)container.read(doubled), std::runtime_error)
        << "watchers still hear of the failure after a listener threw";
    fail = false;
    value = 6;
    container.invalidate(flaky);
    runMicrotasks();
    // A listener's own failure is its problem: the provider recomputes as usual.
    EXPECT_EQ(container.read(flaky), 6);
    EXPECT_EQ(heard, (std::vector<int>{6}));

    // The same for a listener that throws something other than a std::exception.
    int plainValue = 1;
    Provider<int> plain{"plain", [&](const Ref &) { return plainValue; }};
    // An int is not a std::exception, so a handler that catches only that type would let this one
    // through.
    auto odd = container.listen(plain, [](const int *, const int &) { throw 42; });
    plainValue = 2;
    container.invalidate(plain);
    runMicrotasks();
    EXPECT_EQ(container.read(plain), 2)
        << "the value stands; the listener's throw is not the provider's failure";
}

TEST(Reentrancy, ListenerThatThrowsWhenFiredImmediatelyStillGetsASubscription)
{
    Provider<int> source{"source", [](const Ref &) { return 1; }, kAutoDispose};
    ProviderContainer container;
    {
        // The listener throws while listen is still running, before the caller has a subscription
        // in hand. If the exception escaped, there would be nothing to close and the auto-dispose
        // check after the block could not be made.
        auto subscription = container.listen(
            source, [](const int *, const int &) { throw std::runtime_error("listener bug"); },
            ListenOptions::firingImmediately());
        EXPECT_FALSE(subscription.isClosed());
    }
    runMicrotasks();
    EXPECT_FALSE(container.exists(source)) << "the closed subscription released the provider";
}

TEST(Reentrancy, ListenerMayEndEveryProviderWhileOthersWaitTheirTurn)
{
    int value = 0;
    Provider<int> source{"source", [&](const Ref &) { return value; }};
    ProviderContainer container;
    std::vector<std::string> calls;
    // Both are declared before the first listener because its lambda refers to them, and they are
    // filled afterwards. The order of the listen calls matters as well: first has to be notified
    // while the other two are still waiting.
    ProviderSubscription second;
    ProviderSubscription third;
    auto first = container.listen(source, [&](const int *, const int &) {
        calls.push_back("first");
        // This ends the providers while the notification of source is still under way, so the
        // container must cope with its listeners vanishing beneath it.
        container.disposeAll();
        // The later listeners' subscriptions end here, and with them the listeners themselves.
        second = ProviderSubscription();
        third = ProviderSubscription();
    });
    second = container.listen(source, [&](const int *, const int &) { calls.push_back("second"); });
    third = container.listen(source, [&](const int *, const int &) { calls.push_back("third"); });
    value = 1;
    container.invalidate(source);
    runMicrotasks();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"})) << "ended listeners hear nothing more";
    EXPECT_TRUE(first.isClosed());
    EXPECT_EQ(container.read(source), 1) << "the container starts empty and computes again";
}

TEST(Reentrancy, ListenerThatInvalidatesItsProviderRecomputesItOnce)
{
    int builds = 0;
    int value = 0;
    Provider<int> source{"source", [&](const Ref &) {
                             ++builds;
                             return value;
                         }};
    ProviderContainer container;
    std::vector<int> heard;
    auto subscription = container.listen(source, [&](const int *, const int &next) {
        heard.push_back(next);
        // The check for 1 keeps the correction to a single round: the notification with 2 asks for
        // nothing more.
        if (next == 1) {
            value = 2;
            container.invalidate(source); // a correction asked for from inside the notification
        }
    });
    value = 1;
    container.invalidate(source);
    settle();
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    // One build gives 0 for the listen call, one gives 1 after the outer invalidation, and one
    // gives 2 after the listener's own.
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(container.read(source), 2);
}

TEST(Reentrancy, SelectionListenerHearsTheFirstValueAfterAFailure)
{
    bool fail = true;
    Provider<std::pair<int, int>> source{"source", [&](const Ref &) {
                                             if (fail)
                                                 throw std::runtime_error("down");
                                             return std::pair{1, 2};
                                         }};
    ProviderContainer container;
    std::vector<int> heard;
    int errors = 0;
    // The source fails at this point, so there is no selection yet to compare with. When it
    // recovers with the pair {1, 2}, the selected 1 has no predecessor and is reported.
    auto subscription = container.listenSelected(
        source, [](const std::pair<int, int> &pair) { return pair.first; },
        [&](const int *, const int &next) { heard.push_back(next); },
        ListenOptions{false, [&](const std::exception_ptr &) { ++errors; }});
    EXPECT_EQ(errors, 0) << "not fired immediately: the current failure is not reported";
    fail = false;
    container.invalidate(source);
    runMicrotasks();
    EXPECT_EQ(heard, (std::vector<int>{1})) << "the first value after the failure is a change";
}

// Both parameters are taken by value so that they live in the coroutine's frame and stay valid
// across the co_await. References could dangle by the time the source answers.
QCoro::Task<int> doubledThroughWatch(Ref ref, FutureProvider<int> source)
{
    const int value = co_await watchFuture(std::move(ref), std::move(source));
    co_return value * 2;
}

TEST(Reentrancy, WatchFutureRecomputesTheWatcherWhenTheSourceChanges)
{
    // Each run of source adds its own completer, so back() belongs to the latest run. A deque
    // keeps its elements in place when one is appended, unlike a vector, which may move them.
    std::deque<Completer<int>> answers;
    FutureProvider<int> source{"source", [&](Ref) {
                                   answers.emplace_back();
                                   return answers.back().future();
                               }};
    FutureProvider<int> doubled{
        "doubled", [&](Ref ref) { return doubledThroughWatch(std::move(ref), source); }};
    ProviderContainer container;
    std::vector<int> values;
    auto subscription
        = container.listen(doubled, [&](const AsyncValue<int> *, const AsyncValue<int> &next) {
              // Loading states are skipped even when they carry a value, so values collects
              // settled results only.
              if (next.hasValue() && !next.isLoading())
                  values.push_back(*next.value());
          });
    // Nothing has been settled yet: listening to doubled is enough to start it, and its watch
    // starts source in turn.
    ASSERT_EQ(answers.size(), 1u);
    answers.front().complete(4);
    settle();
    EXPECT_EQ(values, (std::vector<int>{8}));
    container.invalidate(source);
    settle();
    ASSERT_EQ(answers.size(), 2u);
    // The second answer goes to the second run, and the waiting watcher turns 5 into 10, just as 4
    // became 8 before.
    answers.back().complete(5);
    settle();
    EXPECT_EQ(values, (std::vector<int>{8, 10}));

    // The container ends while the watcher waits: the wait ends with a failure, nothing leaks.
    container.invalidate(source);
    settle();
    // The third answer is still open, so this read has to wait. Disposing everything must finish
    // that wait with an error, as it would otherwise hang with nobody left to complete it.
    auto pending = capture(readFuture(container, doubled));
    container.disposeAll();
    settle();
    EXPECT_TRUE(pending->error != nullptr);
    answers.back().complete(0); // the dropped computation's call still ends
    settle();
}

} // namespace
} // namespace velto::platform
