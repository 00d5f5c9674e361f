// Asynchronous providers: loading/data/error, previous values during reloads, the retry rule
// with its retrying state, future reads, and asynchronous notifiers.
#include "platform/future.h"
#include "platform/provider_async.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <deque>

namespace velto::platform {
namespace {

using testing::capture;
using testing::settle;

// A failure with a status, like the service's API failures.
struct StatusError : std::runtime_error
{
    StatusError(int code)
        : std::runtime_error("status " + std::to_string(code))
        , status(code)
    {}
    // Read by webRetryForTest to choose between no retry, a growing wait and a single retry.
    int status;
};

// Every call of the query waits for a completer the test resolves.
struct FakeBackend
{
    // Requests wait here oldest first, and answer() and fail() resolve the front one. Both need a
    // request to be pending, since front() on an empty deque is undefined.
    std::deque<Completer<int>> pending;
    int calls = 0;

    // Not a coroutine itself, so the call is counted and its completer queued before fetch()
    // returns. The queued copy and the local one share their state: completing the copy resolves
    // the future handed out here.
    QCoro::Task<int> fetch()
    {
        ++calls;
        Completer<int> completer;
        pending.push_back(completer);
        return completer.future();
    }
    void answer(int value)
    {
        auto next = pending.front();
        // Taken off the queue before it is resolved, so that a request started while settling
        // becomes the next one to answer.
        pending.pop_front();
        next.complete(value);
        settle();
    }
    void fail(int status)
    {
        auto next = pending.front();
        pending.pop_front();
        next.fail(std::make_exception_ptr(StatusError(status)));
        settle();
    }
};

// The tests of a first load that pages use to pick a placeholder or an error panel.
template<typename T> bool awaitingFirst(const AsyncValue<T> &value)
{
    // A failure that is being retried still counts as waiting for the first value, which is why an
    // error alone does not rule it out. Any earlier value does.
    return value.isLoading() && !value.hasValue() && (!value.hasError() || value.isRetrying());
}
template<typename T> bool failedFirst(const AsyncValue<T> &value)
{
    return value.hasError() && !value.hasValue() && !value.isRetrying();
}

// The app's default rule: 429 after 2, 4, 8 s; 401/403/404/422 never; others once after 1 s.
std::optional<std::chrono::milliseconds> webRetryForTest(int retries,
                                                         const std::exception_ptr &error)
{
    // An exception_ptr cannot be inspected directly, so it is rethrown to pick the rule by type.
    // Anything other than a StatusError falls through to the single retry at the end.
    try {
        std::rethrow_exception(error);
    } catch (const StatusError &failure) {
        if (failure.status == 401 || failure.status == 403 || failure.status == 404
            || failure.status == 422)
            return std::nullopt;
        if (failure.status == 429) {
            if (retries > 2)
                return std::nullopt;
            // The retries made so far set the wait: 0 gives 1 << 1 = 2 s, 1 gives 4 s and 2 gives
            // 8 s; at 3 the check above has already given up.
            return std::chrono::seconds(1 << (retries + 1));
        }
    } catch (...) {
    }
    if (retries > 0)
        return std::nullopt;
    // Reached only with retries at 0, so the wait is 1000 << 0 = 1000 ms.
    return std::chrono::milliseconds(std::min(1000 << retries, 30000));
}

struct AsyncFixture : ::testing::Test
{
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    FakeBackend backend;
    // The lambda captures the fixture, so a container that uses this provider must not outlive it;
    // the tests keep theirs in locals, which end first.
    FutureProvider<int> query{"query", [this](Ref) { return backend.fetch(); }};

    // Adds the fake clock to the test's own overrides, so retry waits pass only when a test
    // advances the clock.
    std::unique_ptr<ProviderContainer> makeContainer(std::vector<Override> overrides = {})
    {
        overrides.push_back(clockProvider.overrideWithValue(clock));
        return std::make_unique<ProviderContainer>(std::move(overrides), webRetryForTest);
    }
};

TEST_F(AsyncFixture, LoadsThenHoldsData)
{
    auto container = makeContainer();
    auto first = container->read(query);
    // The first read starts the request and gives a snapshot from before the answer; the later
    // state needs a second read.
    EXPECT_TRUE(awaitingFirst(first));
    backend.answer(7);
    auto loaded = container->read(query);
    EXPECT_FALSE(loaded.isLoading());
    ASSERT_NE(loaded.value(), nullptr);
    EXPECT_EQ(*loaded.value(), 7);
}

TEST_F(AsyncFixture, ReloadKeepsPreviousValueAndIsNotAwaitingFirst)
{
    auto container = makeContainer();
    auto subscription = container->listen(query, [](auto *, auto &) {});
    backend.answer(1);
    // The first answer is already in, so this starts a second request, and the value 1 must stay
    // readable until that one is answered.
    container->invalidate(query);
    settle();
    const auto reloading = container->read(query);
    EXPECT_TRUE(reloading.isLoading());
    EXPECT_TRUE(reloading.isReloading());
    ASSERT_NE(reloading.value(), nullptr);
    EXPECT_EQ(*reloading.value(), 1);
    EXPECT_FALSE(awaitingFirst(reloading));
    backend.answer(2);
    EXPECT_EQ(*container->read(query).value(), 2);
}

TEST_F(AsyncFixture, FailureAfterValueKeepsTheValue)
{
    auto container = makeContainer();
    auto subscription = container->listen(query, [](auto *, auto &) {});
    backend.answer(1);
    container->invalidate(query);
    settle();
    // The rule never retries a 404, so this failure is final at once and the value is neither
    // loading nor retrying.
    backend.fail(404);
    const auto failed = container->read(query);
    EXPECT_TRUE(failed.hasError());
    EXPECT_FALSE(failed.isLoading());
    EXPECT_EQ(*failed.value(), 1);
    EXPECT_FALSE(failedFirst(failed));
}

TEST_F(AsyncFixture, TooManyRequestsIsRetriedAfterTwoFourAndEightSecondsThenGivenUp)
{
    auto container = makeContainer();
    auto subscription = container->listen(query, [](auto *, auto &) {});
    backend.fail(429);
    EXPECT_TRUE(awaitingFirst(container->read(query)));
    EXPECT_TRUE(container->read(query).isRetrying());

    const std::chrono::seconds waits[]
        = {std::chrono::seconds(2), std::chrono::seconds(4), std::chrono::seconds(8)};
    // Each round stops 1 ms short of the wait and then completes it. In round 0 the clock moves
    // 1999 ms with calls still at 1, then 1 ms more brings the second call. The failure at the end
    // of the round starts the next wait.
    for (int retry = 0; retry < 3; ++retry) {
        SCOPED_TRACE(retry);
        clock->advance(waits[retry] - std::chrono::milliseconds(1));
        settle();
        EXPECT_EQ(backend.calls, 1 + retry) << "retried too early";
        clock->advance(std::chrono::milliseconds(1));
        settle();
        EXPECT_EQ(backend.calls, 2 + retry);
        // The retry's own request keeps the first-load placeholder up.
        EXPECT_TRUE(awaitingFirst(container->read(query)));
        backend.fail(429);
    }
    // The fourth failure came with three retries made, so the rule returned nullopt and the error
    // is now final.
    const auto last = container->read(query);
    EXPECT_FALSE(last.isRetrying());
    EXPECT_TRUE(failedFirst(last));
    // Far longer than any wait of the rule; the count stays at the first call plus three retries.
    clock->advance(std::chrono::minutes(5));
    settle();
    EXPECT_EQ(backend.calls, 4);
}

// A retry at a time the failure itself named (a service asking to be left alone for 30 s) kept
// the page's first-load placeholder up for the whole wait: the value shows the failure while it
// waits, and the retry still comes at the named time.
TEST_F(AsyncFixture, ARetryAtANamedTimeShowsTheFailureWhileItWaits)
{
    // Built directly rather than by makeContainer, which passes no third argument. That predicate
    // is true for every failure here, so the wait shows as a plain error instead of the retrying
    // state.
    auto container = std::make_unique<ProviderContainer>(
        std::vector<Override>{clockProvider.overrideWithValue(clock)},
        [](int retries, const std::exception_ptr &) -> std::optional<std::chrono::milliseconds> {
            if (retries > 0)
                return std::nullopt;
            return std::chrono::seconds(30);
        },
        [](const std::exception_ptr &) { return true; });
    auto subscription = container->listen(query, [](auto *, auto &) {});
    backend.fail(429);
    const auto waiting = container->read(query);
    EXPECT_TRUE(waiting.hasError());
    EXPECT_FALSE(waiting.isRetrying());
    EXPECT_FALSE(waiting.isLoading());
    EXPECT_TRUE(failedFirst(waiting));
    clock->advance(std::chrono::seconds(30) - std::chrono::milliseconds(1));
    settle();
    EXPECT_EQ(backend.calls, 1);
    clock->advance(std::chrono::milliseconds(1));
    settle();
    EXPECT_EQ(backend.calls, 2);
    backend.answer(5);
    ASSERT_NE(container->read(query).value(), nullptr);
    EXPECT_EQ(*container->read(query).value(), 5);
}

TEST_F(AsyncFixture, RetryRuleTable)
{
    struct Row
    {
        const char *name;
        int status;
        int expectedCalls; // including the first
    };
    const Row rows[] = {
        {"server error retried once after 1 s", 500, 2},
        {"not found never retried", 404, 1},
        {"decode failure (status 0) retried once", 0, 2},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A backend for each row starts the count at 0, and it is declared before the container so
        // that it is destroyed after it.
        FakeBackend rowBackend;
        FutureProvider<int> rowQuery{"rowQuery", [&rowBackend](Ref) { return rowBackend.fetch(); }};
        auto container = makeContainer();
        auto subscription = container->listen(rowQuery, [](auto *, auto &) {});
        // For status 500, turn 1 fails the first call and its second on the clock starts the
        // retry; turn 2 fails that, and turns 3 and 4 find nothing pending, so calls stay at 2.
        // For 404 nothing is pending after turn 1.
        for (int call = 0; call < 4; ++call) {
            if (!rowBackend.pending.empty())
                rowBackend.fail(row.status);
            clock->advance(std::chrono::seconds(1));
            settle();
        }
        EXPECT_EQ(rowBackend.calls, row.expectedCalls);
        EXPECT_TRUE(failedFirst(container->read(rowQuery)));
    }
}

TEST_F(AsyncFixture, ProviderRuleReplacesTheContainerRule)
{
    // The container's rule would repeat a 500 after 1 s; the provider's own rule must win, so the
    // 10 s below bring no second call.
    FutureProvider<int> session{"session", [this](Ref) { return backend.fetch(); },
                                ProviderOptions{}.withRetry(neverRetry())};
    auto container = makeContainer();
    auto subscription = container->listen(session, [](auto *, auto &) {});
    backend.fail(500);
    EXPECT_TRUE(failedFirst(container->read(session)));
    clock->advance(std::chrono::seconds(10));
    settle();
    EXPECT_EQ(backend.calls, 1);
}

TEST_F(AsyncFixture, InvalidationDuringLoadDropsTheOlderAnswer)
{
    auto container = makeContainer();
    auto subscription = container->listen(query, [](auto *, auto &) {});
    container->invalidate(query);
    settle();
    // Invalidating did not remove the first request from the backend, so both are waiting and the
    // older one is answered first.
    ASSERT_EQ(backend.pending.size(), 2u);
    backend.answer(1); // the overtaken request
    EXPECT_TRUE(container->read(query).isLoading());
    backend.answer(2);
    EXPECT_EQ(*container->read(query).value(), 2);
}

TEST_F(AsyncFixture, ReadFutureWaitsForTheSettledValueAndThrowsFailures)
{
    auto container = makeContainer();
    auto value = capture(readFuture(*container, query));
    settle();
    EXPECT_FALSE(value->done());
    backend.answer(5);
    ASSERT_TRUE(value->done());
    EXPECT_EQ(*value->value, 5);

    // Shares the fixture's backend, whose queue is empty again after answer(5), so the fail(403)
    // below resolves this provider's request.
    FutureProvider<int> failing{"failing", [this](Ref) { return backend.fetch(); },
                                ProviderOptions{}.withRetry(neverRetry())};
    auto failure = capture(readFuture(*container, failing));
    // Needs a queued request, so readFuture must have started the load by the time capture()
    // returns.
    backend.fail(403);
    ASSERT_TRUE(failure->done());
    EXPECT_EQ(failure->errorText(), "status 403");
}

TEST_F(AsyncFixture, MustOverrideFutureFailsAsAsyncError)
{
    const auto gateway = FutureProvider<int>::mustOverride("sessionGatewayProvider");
    auto container = makeContainer();
    auto value = capture(readFuture(*container, gateway));
    // The container's rule retries an unknown failure once, after 1 s.
    clock->advance(std::chrono::seconds(1));
    settle();
    ASSERT_TRUE(value->done());
    EXPECT_EQ(value->errorText(), "sessionGatewayProvider must be overridden at boot");
    // A new container with the provider overridden: the value 3 stands in for the computation that
    // fails, and no clock step is needed.
    auto booted = makeContainer({gateway.overrideWithValue(3)});
    auto bootedValue = capture(readFuture(*booted, gateway));
    settle();
    EXPECT_EQ(*bootedValue->value, 3);
}

QCoro::Task<std::string> authzForBranch(Ref, std::string branch)
{
    co_return "authz:" + branch;
}

TEST_F(AsyncFixture, FamilyOfFutures)
{
    // The key becomes the function's second argument, and each key names a provider of its own, so
    // "a" and "b" load separately.
    Family<FutureProvider<std::string>, std::string> authzAt{"authzAt", authzForBranch};
    auto container = makeContainer();
    auto a = capture(readFuture(*container, authzAt("a")));
    auto b = capture(readFuture(*container, authzAt("b")));
    settle();
    EXPECT_EQ(*a->value, "authz:a");
    EXPECT_EQ(*b->value, "authz:b");
}

// Holds the signed-in user, or nullopt when there is none. The gate lets a test decide whether
// signIn() resumes while the provider still exists or after it was disposed.
class SessionNotifier : public AsyncNotifier<std::optional<std::string>>
{
public:
    QCoro::Task<std::optional<std::string>> build() override { co_return std::nullopt; }

    QCoro::Task<std::string> signIn(std::string user, Completer<> gate)
    {
        // Held in the coroutine frame, this keeps the notifier alive across the await even if its
        // provider is disposed meanwhile; without it, the mounted() call below could use a
        // destroyed object.
        auto self = strongSelf();
        co_await gate;
        // Checked after the await, because the provider may have ended during it; throwing here
        // keeps setState() from running on an ended provider.
        if (!mounted())
            throw std::runtime_error("ended");
        setState(AsyncValue<std::optional<std::string>>::data(user));
        co_return user;
    }
};

TEST_F(AsyncFixture, AsyncNotifierMethodsSetState)
{
    AsyncNotifierProvider<SessionNotifier> session{"session"};
    auto container = makeContainer();
    settle();
    auto initial = container->read(session);
    ASSERT_TRUE(initial.hasValue());
    // Signed out is data too: hasValue() is true although the optional it holds is empty.
    EXPECT_EQ(*initial.value(), std::nullopt);
    Completer<> gate;
    auto signedIn = capture(container->notifier(session).signIn("ann", gate));
    gate.complete();
    settle();
    EXPECT_EQ(*signedIn->value, "ann");
    EXPECT_EQ(*container->read(session).value(), std::optional<std::string>("ann"));
}

TEST_F(AsyncFixture, AsyncNotifierMethodOutlivingItsProviderIsSafe)
{
    AsyncNotifierProvider<SessionNotifier> session{"session", {}, kAutoDispose};
    session = AsyncNotifierProvider<SessionNotifier>{
        "session", [] { return std::make_shared<SessionNotifier>(); }, kAutoDispose};
    auto container = makeContainer();
    Completer<> gate;
    auto signedIn = capture(container->notifier(session).signIn("ann", gate));
    settle(); // nothing listens: the provider is disposed
    EXPECT_FALSE(container->exists(session));
    // Resumes signIn() after the disposal; it finds mounted() false and throws "ended", which is
    // the error captured below.
    gate.complete();
    settle();
    EXPECT_EQ(signedIn->errorText(), "ended");
}

TEST_F(AsyncFixture, AnswerArrivingAfterTheContainerEndedIsDropped)
{
    auto container = makeContainer();
    int disposals = 0;
    FutureProvider<int> tracked{"tracked", [&](Ref ref) {
                                    ref.onDispose([&] { ++disposals; });
                                    return backend.fetch();
                                }};
    auto subscription = container->listen(tracked, [](auto *, auto &) {});
    subscription.close();
    // The request is still unanswered here, so ending the container is what disposes the
    // computation, once.
    container.reset();
    EXPECT_EQ(disposals, 1);
    backend.answer(1); // must not touch the ended container
    EXPECT_EQ(disposals, 1);
}

// The Ref is taken by value, so the frame still has it after the await; the log is a plain pointer
// and must outlive every computation that writes to it.
QCoro::Task<int> awaitGateThenLog(Ref ref, Completer<int> gate, std::vector<bool> *log)
{
    const int value = co_await gate;
    log->push_back(ref.mounted());
    co_return value;
}

TEST_F(AsyncFixture, RefIsNotMountedAfterAnAwaitThatOutlivedTheComputation)
{
    Completer<int> gate;
    std::vector<bool> mountedAfterAwait;
    FutureProvider<int> slow{"slow", [&](Ref ref) {
                                 // Both computations wait on the same gate, so one complete()
                                 // resumes them both.
                                 return awaitGateThenLog(std::move(ref), gate, &mountedAfterAwait);
                             }};
    auto container = makeContainer();
    auto subscription = container->listen(slow, [](auto *, auto &) {});
    container->invalidate(slow); // the first computation is overtaken
    settle();
    gate.complete(4);
    settle();
    // Waiters resume in the order they began to wait: the overtaken computation logs false first,
    // then the current one logs true.
    EXPECT_EQ(mountedAfterAwait, (std::vector<bool>{false, true}));
    EXPECT_EQ(*container->read(slow).value(), 4);
}

TEST(Futures, TimeoutFailsWhenTheLimitPasses)
{
    auto clock = std::make_shared<FakeClock>();
    Completer<int> never;
    auto limited = capture(withTimeout(clock, never.future(), std::chrono::seconds(5), "load me"));
    // One millisecond short of the 5000 ms limit, so that the next step lands exactly on it.
    clock->advance(std::chrono::milliseconds(4999));
    settle();
    EXPECT_FALSE(limited->done());
    clock->advance(std::chrono::milliseconds(1));
    settle();
    EXPECT_EQ(limited->errorText(), "Cannot load me: no answer within 5000 ms");
    never.complete(0); // the late answer is dropped
    settle();

    Completer<int> quick;
    auto answered = capture(withTimeout(clock, quick.future(), std::chrono::seconds(5), "x"));
    quick.complete(9);
    settle();
    EXPECT_EQ(*answered->value, 9);
    // The quick answer must also cancel its time-out; otherwise a 5 s timer would still be pending
    // on the clock.
    EXPECT_EQ(clock->pendingTimers(), 0u);
}

TEST(Futures, CompleterResumesWaitersInOrderInMicrotasks)
{
    Completer<int> completer;
    std::vector<int> order;
    // The lambda captures nothing and takes all it needs as parameters, which are copied into the
    // coroutine frame; captures would be gone once the temporary closure is destroyed.
    auto first = capture([](Completer<int> c, std::vector<int> *log) -> QCoro::Task<void> {
        log->push_back(co_await c);
    }(completer, &order));
    auto second = capture([](Completer<int> c, std::vector<int> *log) -> QCoro::Task<void> {
        log->push_back(co_await c + 1);
    }(completer, &order));
    completer.complete(1);
    EXPECT_TRUE(order.empty()); // not synchronously
    runMicrotasks();
    // The first waiter logs 1 and the second logs 1 + 1 = 2, so the list shows both the order and
    // who wrote each entry.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(Futures, DelayUsesTheClock)
{
    auto clock = std::make_shared<FakeClock>();
    auto waited = capture(delay(clock, std::chrono::seconds(30)));
    clock->advance(std::chrono::seconds(29));
    EXPECT_FALSE(waited->done());
    clock->advance(std::chrono::seconds(1));
    // No settle() comes after advance(), so the delay must have ended by the time advance()
    // returns.
    EXPECT_TRUE(waited->done());
}

TEST(Futures, MicrotasksRunBeforeTheNextEvent)
{
    std::vector<std::string> order;
    // Posted before any microtask is queued, yet expected last: the order comes from the kind of
    // work, not from when it was queued.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { order.push_back("event"); }, Qt::QueuedConnection);
    scheduleMicrotask([&] {
        order.push_back("micro 1");
        // Queued while the first microtask runs, it joins the end of the queue, behind "micro 2",
        // but still runs ahead of the event.
        scheduleMicrotask([&] { order.push_back("micro 3"); });
    });
    scheduleMicrotask([&] { order.push_back("micro 2"); });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<std::string>{"micro 1", "micro 2", "micro 3", "event"}));
}

TEST(Futures, MicrotasksOfASystemTimerRunBeforeTheNextTimer)
{
    auto clock = systemClock();
    std::vector<std::string> order;
    auto first = clock->startTimer(std::chrono::milliseconds(0), [&] {
        order.push_back("first timer");
        scheduleMicrotask([&] { order.push_back("first's microtask"); });
    });
    auto second
        = clock->startTimer(std::chrono::milliseconds(0), [&] { order.push_back("second timer"); });
    // At most 100 turns, so a timer that never fires fails the comparison below instead of hanging
    // the test.
    for (int turn = 0; turn < 100 && order.size() < 3; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    settle();
    EXPECT_EQ(order,
              (std::vector<std::string>{"first timer", "first's microtask", "second timer"}));

    // A delay whose waiter ends (and frees the timer) in those microtasks.
    auto waited = capture(delay(clock, std::chrono::milliseconds(0)));
    for (int turn = 0; turn < 100 && !waited->done(); ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    settle();
    EXPECT_TRUE(waited->done());
}

// Work queued to follow the microtasks runs once they all have, those queued after it and by it
// included, in the same run, which has one number for all of its tasks.
TEST(Futures, WorkAfterTheMicrotasksRunsLastInTheSameRun)
{
    std::vector<std::string> order;
    std::vector<std::uint64_t> runs;
    // Queued before "micro 1" but run after "micro 2", as the microtasks are emptied first,
    // including those they add.
    scheduleAfterMicrotasks([&] {
        order.push_back("after 1");
        runs.push_back(microtaskRun());
        scheduleMicrotask([&] { order.push_back("micro of after 1"); });
    });
    scheduleAfterMicrotasks([&] { order.push_back("after 2"); });
    scheduleMicrotask([&] {
        order.push_back("micro 1");
        runs.push_back(microtaskRun());
        scheduleMicrotask([&] { order.push_back("micro 2"); });
    });
    runMicrotasks();
    // The microtask queued by "after 1" runs before "after 2": the microtasks are emptied again
    // between two pieces of later work.
    EXPECT_EQ(order, (std::vector<std::string>{"micro 1", "micro 2", "after 1", "micro of after 1",
                                               "after 2"}));
    EXPECT_FALSE(hasPendingMicrotasks());
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], runs[1]) << "one run for all of them";

    // Queued from outside a run, the work runs in the loop's next turn.
    bool ran = false;
    scheduleAfterMicrotasks([&] { ran = true; });
    EXPECT_TRUE(hasPendingMicrotasks());
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
    // A later run has a higher number, so comparing numbers tells whether two tasks shared a run.
    EXPECT_GT(microtaskRun(), runs[0]);
}

TEST(Futures, YieldOnceResumesAfterQueuedEvents)
{
    std::vector<std::string> order;
    auto yielded = capture([](std::vector<std::string> *log) -> QCoro::Task<void> {
        co_await yieldOnce();
        log->push_back("after yield");
    }(&order));
    // Queued after the coroutine has already yielded, but it still runs before the coroutine
    // resumes.
    scheduleMicrotask([&] { order.push_back("micro"); });
    settle();
    EXPECT_EQ(order, (std::vector<std::string>{"micro", "after yield"}));
}

} // namespace
} // namespace velto::platform
