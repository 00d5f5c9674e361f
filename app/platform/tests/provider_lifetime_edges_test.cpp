// Edges of a provider's lifetime: several changes in one turn, a watch that is dropped, retries
// that must stop when the provider or the container ends, and a notifier's method that outlives
// a recomputation.
#include "platform/future.h"
#include "platform/provider_async.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace velto::platform {
namespace {

using testing::settle;
using namespace std::chrono_literals;

// A notifier that a test can steer from outside: build() gives the state its start value of 0, and
// set() passes a value on to setState, so a test can make state changes at moments of its own
// choosing.
class FlagNotifier : public Notifier<int>
{
public:
    int build() override { return 0; }
    void set(int value) { setState(value); }
};

TEST(LifetimeEdges, SeveralChangesInOneTurnRecomputeAWatcherOnce)
{
    NotifierProvider<FlagNotifier> flag{"flag"};
    int builds = 0;
    Provider<int> watcher{"watcher", [&](const Ref &ref) {
                              ++builds;
                              return ref.watch(flag) * 10;
                          }};
    ProviderContainer container;
    std::vector<int> heard;
    auto subscription
        = container.listen(watcher, [&](const int *, const int &next) { heard.push_back(next); });
    // The three calls share one turn, with no microtask run between them. When the watcher then
    // recomputes, it reads the state as it stands, 3, and gives 3 * 10 = 30, so 10 and 20 never
    // reach heard.
    container.notifier(flag).set(1);
    container.notifier(flag).set(2);
    container.notifier(flag).set(3);
    EXPECT_EQ(builds, 1) << "nothing recomputes before the microtask";
    runMicrotasks();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(heard, (std::vector<int>{30}));
}

TEST(LifetimeEdges, AProviderNoLongerWatchedIsReleased)
{
    NotifierProvider<FlagNotifier> flag{"flag"};
    int disposals = 0;
    Provider<int> detail{"detail",
                         [&](const Ref &ref) {
                             ref.onDispose([&] { ++disposals; });
                             return 7;
                         },
                         kAutoDispose};
    // The flag decides what page depends on. At 0 it watches detail and gives 7; at 1 the other
    // branch runs, detail is not watched again and the value is -1. That leaves detail without a
    // watcher, which is what lets kAutoDispose release it.
    Provider<int> page{
        "page", [&](const Ref &ref) { return ref.watch(flag) == 0 ? ref.watch(detail) : -1; }};
    ProviderContainer container;
    auto subscription = container.listen(page, [](const int *, const int &) {});
    EXPECT_EQ(container.read(page), 7);
    container.notifier(flag).set(1);
    runMicrotasks();
    EXPECT_EQ(container.read(page), -1);
    runMicrotasks();
    EXPECT_FALSE(container.exists(detail));
    EXPECT_EQ(disposals, 1);
}

TEST(LifetimeEdges, RetryStopsWhenTheProviderOrTheContainerEnds)
{
    // The clock is shared with the container through clockProvider, so a retry waits for advance()
    // and not for real time. The test holds its own pointer because it still asks for pending
    // timers after the container is gone.
    auto clock = std::make_shared<FakeClock>();
    int calls = 0;
    FutureProvider<int> failing{"failing",
                                [&](Ref) -> QCoro::Task<int> {
                                    ++calls;
                                    throw std::runtime_error("down");
                                },
                                kAutoDispose};
    // This rule ignores the count and never answers nullopt, so it would let retries go on without
    // end. What stops them below must therefore be the end of the provider or of the container.
    const auto everySecond
        = [](int, const std::exception_ptr &) -> std::optional<std::chrono::milliseconds> {
        return 1s;
    };
    {
        ProviderContainer container({clockProvider.overrideWithValue(clock)}, everySecond);
        auto subscription
            = container.listen(failing, [](const AsyncValue<int> *, const AsyncValue<int> &) {});
        settle();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(clock->pendingTimers(), 1u);
        EXPECT_TRUE(container.read(failing).isRetrying());
        subscription.close();
        runMicrotasks();
        EXPECT_FALSE(container.exists(failing));
        EXPECT_EQ(clock->pendingTimers(), 0u) << "the disposed provider's retry is cancelled";
        // Five seconds is well past the one-second delay: a timer left behind would fire here and
        // raise calls to 2.
        clock->advance(5s);
        EXPECT_EQ(calls, 1);

        auto again
            = container.listen(failing, [](const AsyncValue<int> *, const AsyncValue<int> &) {});
        settle();
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(clock->pendingTimers(), 1u);
        // The container ends while the retry waits.
    }
    EXPECT_EQ(clock->pendingTimers(), 0u);
    clock->advance(5s);
    settle();
    EXPECT_EQ(calls, 2) << "the pending retry ended with the container";
}

TEST(LifetimeEdges, InvalidatingDuringARetryStartsTheCountAgain)
{
    auto clock = std::make_shared<FakeClock>();
    int calls = 0;
    FutureProvider<int> failing{"failing", [&](Ref) -> QCoro::Task<int> {
                                    ++calls;
                                    throw std::runtime_error("down");
                                }};
    std::vector<int> retriesAsked;
    ProviderContainer container(
        {clockProvider.overrideWithValue(clock)},
        [&](int retries, const std::exception_ptr &) -> std::optional<std::chrono::milliseconds> {
            // The rule grants one retry per series: count 0 gives a delay of one second, count 1
            // gives nullopt.
            retriesAsked.push_back(retries);
            if (retries > 0)
                return std::nullopt;
            return 1s;
        });
    auto subscription
        = container.listen(failing, [](const AsyncValue<int> *, const AsyncValue<int> &) {});
    settle();
    container.invalidate(failing); // the user asks again while the retry waits
    settle();
    EXPECT_EQ(calls, 2);
    // The second 0 proves the restart. Had the count carried on, the rule would have been asked
    // with 1 and would have refused the retry that the next step relies on.
    EXPECT_EQ(retriesAsked, (std::vector<int>{0, 0}));
    // The retry granted to the second run fires and fails too. The rule is now asked with 1 and
    // refuses, so calls stays at 3 and the state settles as a plain error.
    clock->advance(1s);
    settle();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(retriesAsked, (std::vector<int>{0, 0, 1}));
    const auto state = container.read(failing);
    EXPECT_FALSE(state.isRetrying());
    EXPECT_FALSE(state.isLoading());
    EXPECT_TRUE(state.hasError());
}

} // namespace
} // namespace velto::platform
