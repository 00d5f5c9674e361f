#include <atomic>
#include <future>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/async_runtime.h"
#include "base/async_sync.h"

namespace velto::base {
namespace {

using namespace std::chrono_literals;

// Yields to the executor so other tasks interleave.
Task<void> yield_once()
{
    co_await boost::asio::post(co_await boost::asio::this_coro::executor,
                               boost::asio::use_awaitable);
}

Task<int> answer_after_yield(int value)
{
    co_await yield_once();
    co_return value;
}

TEST(Runtime, RunsTasksAndBlockingJobs)
{
    Runtime runtime(2);
    BlockingPool pool(2);
    EXPECT_EQ(runtime.block_on(answer_after_yield(42)), 42);

    auto job = [&pool]() -> Task<std::pair<int, std::thread::id>> {
        const int v = co_await pool.run([] { return 6 * 7; });
        co_return std::pair{v, std::this_thread::get_id()};
    };
    const auto [value, resumed_on] = runtime.block_on(job());
    EXPECT_EQ(value, 42);
    EXPECT_NE(resumed_on, std::this_thread::get_id());

    auto failing = [&pool]() -> Task<std::string> {
        try {
            co_await pool.run([]() -> int { throw std::runtime_error("job failed"); });
        } catch (const std::runtime_error &e) {
            co_return e.what();
        }
        co_return "no exception";
    };
    EXPECT_EQ(runtime.block_on(failing()), "job failed");

    // A spawned task that throws does not take a worker down.
    runtime.spawn([]() -> Task<void> {
        co_await yield_once();
        throw std::runtime_error("dropped");
    }());
    EXPECT_EQ(runtime.block_on(answer_after_yield(7)), 7);
}

// A worker keeps what it wakes, yet work from outside the runtime still reaches an idle worker
// while another one is blocked: also where one thread runs a lingering runtime and the other only
// helps, whether the blocked task is what woke the runner or what it found while lingering.
TEST(Runtime, OutsideWorkRunsWhileAWorkerIsBlocked)
{
    struct Case
    {
        const char *name;
        std::chrono::microseconds linger;
        bool runner_lingering; // the runner has just worked when the blocking task comes
    };
    const Case cases[] = {
        {"no linger", 0us, false},
        {"linger, the runner parked", 50us, false},
        {"linger, the runner lingering", std::chrono::duration_cast<std::chrono::microseconds>(5s),
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Runtime runtime(2, c.linger);
        if (c.runner_lingering) {
            EXPECT_EQ(runtime.block_on(answer_after_yield(1)), 1);
        }
        std::promise<void> release;
        std::promise<std::thread::id> blocked_on;
        auto blocked_id = blocked_on.get_future();
        runtime.spawn(
            [](std::future<void> released, std::promise<std::thread::id> id) -> Task<void> {
                id.set_value(std::this_thread::get_id());
                released.wait_for(5s); // bounded, so a fault fails the test instead of hanging it
                co_return;
            }(release.get_future(), std::move(blocked_on)));
        const auto blocked = blocked_id.get();

        const auto start = std::chrono::steady_clock::now();
        const auto ran_on
            = runtime.block_on([](std::promise<void> *release) -> Task<std::thread::id> {
                  release->set_value();
                  co_return std::this_thread::get_id();
              }(&release));
        EXPECT_NE(ran_on, blocked);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
    }
}

// What comes from another thread for a parked task (a pool job's result, a cancel) reaches a free
// worker while the runner is busy with other work: it waited for the runner's work to end
// (300 ms), the helper being called only for tasks spawned from outside. The waiting task queues,
// right behind its wait, work that keeps its worker busy until the task has gone on (bounded, so
// a fault fails instead of hanging); a round where the helper took the task leaves the runner
// free and is tried again.
TEST(Runtime, ResultsAndCancelsFromOutsideReachAFreeWorkerWhileTheRunnerIsBusy)
{
    enum class From { pool, cancel };
    struct Case
    {
        const char *name;
        From from;
        std::chrono::microseconds linger;
    };
    const auto lingering = std::chrono::duration_cast<std::chrono::microseconds>(5s);
    const Case cases[] = {
        {"a pool job's result, the runner lingering", From::pool, lingering},
        {"a cancel, the runner lingering", From::cancel, lingering},
        {"a pool job's result, the runner parked", From::pool, 50us},
        {"a cancel, the runner parked", From::cancel, 50us},
    };
    // Waits (bounded) until `done` holds.
    const auto wait_until = [](auto done, std::chrono::milliseconds most) {
        const auto give_up = std::chrono::steady_clock::now() + most;
        while (!done() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(50us);
        return done();
    };
    enum Where { unknown, on_runner, on_helper };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool runner_was_busy = false;
        for (int round = 0; round < 50 && !runner_was_busy; ++round) {
            // Made before the threads that use them, so that those are joined first.
            std::atomic<bool> go{false};
            std::atomic<bool> went_on{false};
            std::atomic<Where> busy{unknown};
            std::atomic<Where> resumed{unknown};
            Runtime runtime(2, c.linger);
            BlockingPool pool(1);
            CancelSource source;
            if (c.linger == lingering) {
                EXPECT_EQ(runtime.block_on(answer_after_yield(1)), 1);
            }
            auto wait_from_outside = [&]() -> Task<void> {
                // Queued on this worker, behind this task's wait: keeps the runner busy until the
                // task has gone on.
                boost::asio::post(co_await boost::asio::this_coro::executor, [&] {
                    busy = runtime.on_runner() ? on_runner : on_helper;
                    if (busy == on_runner)
                        wait_until([&] { return went_on.load(); }, 5000ms);
                });
                if (c.from == From::pool) {
                    co_await pool.run([&] { wait_until([&] { return go.load(); }, 5000ms); });
                } else {
                    co_await source.token().cancelled();
                }
                resumed = runtime.on_runner() ? on_runner : on_helper;
                went_on = true;
            };
            runtime.spawn(wait_from_outside());
            ASSERT_TRUE(wait_until([&] { return busy != unknown; }, 5000ms));
            runner_was_busy = busy == on_runner;
            if (c.from == From::pool)
                go = true;
            else
                source.cancel();
            ASSERT_TRUE(wait_until([&] { return went_on.load(); }, 2000ms));
            if (runner_was_busy) {
                EXPECT_EQ(resumed, on_helper);
            }
        }
        EXPECT_TRUE(runner_was_busy) << "the runner never took the waiting task";
    }
}

// A lingering worker still takes work from outside and from its own tasks, and neither that work
// nor stopping the runtime waits for the linger to run out, with or without a helper beside it.
TEST(Runtime, ALingeringWorkerTakesNewWorkAndStopsAtOnce)
{
    for (const std::size_t threads : {1, 2}) {
        SCOPED_TRACE(threads);
        const auto start = std::chrono::steady_clock::now();
        std::set<std::thread::id> workers;
        {
            Runtime runtime(threads, std::chrono::duration_cast<std::chrono::microseconds>(5s));
            for (int i = 0; i < 20; ++i) {
                EXPECT_EQ(runtime.block_on(answer_after_yield(i)), i);
                std::promise<std::thread::id> ran_on;
                auto id = ran_on.get_future();
                runtime.spawn([](std::promise<std::thread::id> p) -> Task<void> {
                    co_await yield_once();
                    p.set_value(std::this_thread::get_id());
                }(std::move(ran_on)));
                ASSERT_EQ(id.wait_for(2s), std::future_status::ready);
                workers.insert(id.get());
            }
        }
        EXPECT_FALSE(workers.count(std::this_thread::get_id()));
        EXPECT_LE(workers.size(), threads);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    }
}

TEST(Cancel, DroppedSourceCancelsWaitersAndCallbacks)
{
    Runtime runtime(2);
    CancelToken token;
    int callbacks = 0;
    CancelRegistration kept;
    {
        CancelSource source;
        token = source.token();
        kept = token.on_cancel([&callbacks] { ++callbacks; });
        {
            // Unregistered before the cancel: its callback never runs.
            auto dropped = token.on_cancel([&callbacks] { callbacks += 100; });
        }
        std::thread([s = std::move(source)]() mutable {
            // Dropping the source on another thread is the cancel.
        }).join();
    }
    EXPECT_TRUE(token.is_cancelled());
    EXPECT_EQ(callbacks, 1);
    // A wait on an already cancelled signal completes at once.
    runtime.block_on(token.cancelled());
    int late = 0;
    auto registration = token.on_cancel([&late] { ++late; });
    EXPECT_EQ(late, 1);
}

// A token of no source is never cancelled: a callback given to it never runs, and a task raced
// against it runs to its end. A moved-from source hands out such a token (asking it used to
// dereference a null signal).
TEST(Cancel, ATokenOfNoSourceNeverCancels)
{
    Runtime runtime(2);
    CancelSource moved_from;
    const CancelSource owner = std::move(moved_from);
    for (const CancelToken &token : {CancelToken(), moved_from.token()}) {
        EXPECT_FALSE(token.is_cancelled());
        EXPECT_FALSE(token.can_be_cancelled());
        bool ran = false;
        auto registration = token.on_cancel([&ran] { ran = true; });
        auto quick = []() -> Task<int> {
            co_await yield_once();
            co_return 7;
        };
        auto raced = runtime.block_on(with_cancel(quick(), token));
        ASSERT_TRUE(raced);
        EXPECT_EQ(*raced, 7);
        EXPECT_FALSE(ran);
    }
    EXPECT_TRUE(owner.token().can_be_cancelled());
}

TEST(Cancel, RacingAgainstCancelStopsTheTask)
{
    Runtime runtime(2);
    CancelSource source;
    auto [sender, receiver] = Channel<int>::make();
    std::atomic<bool> task_saw_abort{false};
    auto waits_forever = [](Channel<int>::Receiver &rx, std::atomic<bool> &saw) -> Task<int> {
        try {
            auto v = co_await rx.receive();
            co_return v.value_or(-1);
        } catch (const boost::system::system_error &e) {
            saw = e.code() == boost::asio::error::operation_aborted;
            throw;
        }
    };
    std::thread canceller([&source] { source.cancel(); });
    auto result
        = runtime.block_on(with_cancel(waits_forever(receiver, task_saw_abort), source.token()));
    canceller.join();
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is_cancelled());
    EXPECT_TRUE(task_saw_abort);
    // The channel still works after the cancelled wait: nothing was taken from it.
    ASSERT_TRUE(sender.try_send(5));
    EXPECT_EQ(runtime.block_on(receiver.receive()), 5);
}

// A cancel from another thread lands at any point of the raced task: between its steps, while
// it parks, or after it parked. The race must end every time, and the task must see the abort.
TEST(Cancel, ACancelAtAnyPointOfTheRacedTaskEndsIt)
{
    Runtime runtime(4);
    auto parks_after = [](int steps, Channel<int>::Receiver rx) -> Task<int> {
        for (int i = 0; i < steps; ++i)
            co_await yield_once();
        co_return (co_await rx.receive()).value_or(-1);
    };
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(round);
        CancelSource source;
        auto [sender, receiver] = Channel<int>::make();
        auto racing = boost::asio::co_spawn(
            runtime.context(),
            with_cancel(parks_after(round % 4, std::move(receiver)), source.token()),
            boost::asio::use_future);
        for (int spin = round % 50; spin > 0; --spin)
            std::this_thread::yield();
        source.cancel();
        ASSERT_EQ(racing.wait_for(5s), std::future_status::ready);
        const auto result = racing.get();
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().is_cancelled());
    }
}

TEST(Cancel, DeadlineAndResultFlattening)
{
    Runtime runtime(2);
    auto [sender, receiver] = Channel<int>::make();
    auto stuck = [](Channel<int>::Receiver &rx) -> Task<int> {
        co_return (co_await rx.receive()).value_or(0);
    };
    auto timed_out = runtime.block_on(with_timeout(stuck(receiver), 5ms));
    ASSERT_FALSE(timed_out);
    EXPECT_TRUE(timed_out.error().is_timeout());

    auto quick = []() -> Task<Result<int>> { co_return 3; };
    Result<int> flat = runtime.block_on(with_timeout(quick(), 10s));
    EXPECT_EQ(flat, 3);
    auto refused = []() -> Task<Result<int>> { co_return fail(Error::not_found("gone")); };
    EXPECT_TRUE(runtime.block_on(with_timeout(refused(), 10s)).error().is_not_found());
}

TEST(AsyncMutex, ExclusiveUnderContentionAcrossAwaits)
{
    Runtime runtime(4);
    AsyncMutex mutex;
    int inside = 0;
    int overlaps = 0;
    long counter = 0;
    auto worker = [](AsyncMutex &m, int &in, int &over, long &count) -> Task<void> {
        for (int i = 0; i < 200; ++i) {
            auto guard = co_await m.lock();
            if (++in != 1)
                ++over;
            const long seen = count;
            co_await yield_once(); // held across an await
            count = seen + 1;
            --in;
        }
    };
    auto all = [&]() -> Task<void> {
        auto [tx, rx] = Channel<int>::make();
        for (int t = 0; t < 8; ++t) {
            runtime.spawn([](auto w, Channel<int>::Sender done) -> Task<void> {
                co_await std::move(w);
                done.try_send(1);
            }(worker(mutex, inside, overlaps, counter), tx));
        }
        {
            auto drop = std::move(tx);
        }
        int finished = 0;
        while (co_await rx.receive())
            ++finished;
        EXPECT_EQ(finished, 8);
    };
    runtime.block_on(all());
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(counter, 8 * 200);
    EXPECT_FALSE(mutex.is_locked());
}

TEST(AsyncMutex, CancelledWaiterDoesNotTakeTheLock)
{
    Runtime runtime(2);
    AsyncMutex mutex;
    auto held = mutex.try_lock();
    ASSERT_TRUE(held);
    auto waiter = [](AsyncMutex &m) -> Task<int> {
        auto guard = co_await m.lock();
        co_return 1;
    };
    auto timed_out = runtime.block_on(with_timeout(waiter(mutex), 5ms));
    EXPECT_TRUE(timed_out.error().is_timeout());
    held->unlock();
    EXPECT_FALSE(mutex.is_locked()); // the cancelled waiter was not handed the lock
    EXPECT_EQ(runtime.block_on(waiter(mutex)), 1);
}

TEST(AsyncSharedMutex, ReadersShareWritersExclude)
{
    Runtime runtime(4);
    AsyncSharedMutex mutex;
    std::atomic<int> readers{0};
    std::atomic<int> writers{0};
    std::atomic<int> violations{0};
    long written = 0;
    auto reader = [](AsyncSharedMutex &m, std::atomic<int> &r, std::atomic<int> &w,
                     std::atomic<int> &bad) -> Task<void> {
        for (int i = 0; i < 100; ++i) {
            auto guard = co_await m.lock_shared();
            ++r;
            if (w.load() != 0)
                ++bad;
            co_await yield_once();
            --r;
        }
    };
    auto writer = [](AsyncSharedMutex &m, std::atomic<int> &r, std::atomic<int> &w,
                     std::atomic<int> &bad, long &count) -> Task<void> {
        for (int i = 0; i < 50; ++i) {
            auto guard = co_await m.lock();
            if (++w != 1 || r.load() != 0)
                ++bad;
            const long seen = count;
            co_await yield_once();
            count = seen + 1;
            --w;
        }
    };
    auto all = [&]() -> Task<void> {
        auto channel = Channel<int>::make();
        for (int t = 0; t < 6; ++t) {
            runtime.spawn([](Task<void> work, Channel<int>::Sender done) -> Task<void> {
                co_await std::move(work);
                done.try_send(1);
            }(t % 2 == 0 ? reader(mutex, readers, writers, violations)
                         : writer(mutex, readers, writers, violations, written),
                                                                         channel.first));
        }
        {
            auto drop = std::move(channel.first);
        }
        while (true) {
            auto next = channel.second.receive();
            if (!co_await std::move(next))
                break;
        }
    };
    runtime.block_on(all());
    EXPECT_EQ(violations, 0);
    EXPECT_EQ(written, 3 * 50);

    // A writer that gives up waiting lets the queued readers in.
    auto held = runtime.block_on(mutex.lock_shared());
    auto timed_out = runtime.block_on(with_timeout(mutex.lock(), 5ms));
    EXPECT_TRUE(timed_out.error().is_timeout());
    auto second_reader = runtime.block_on(with_timeout(mutex.lock_shared(), 10s));
    EXPECT_TRUE(second_reader.has_value());
}

// A reader asking while a writer waits must queue behind it: taking a free shared lock at once
// must not let readers starve the writer. One worker, so the order of the steps is fixed.
TEST(AsyncSharedMutex, ReaderAfterAWaitingWriterWaitsForIt)
{
    Runtime runtime(1);
    AsyncSharedMutex mutex;
    std::vector<std::string> order;
    auto first = mutex.try_lock_shared();
    ASSERT_TRUE(first);
    auto take = [](AsyncSharedMutex &m, bool exclusive, std::vector<std::string> &seen,
                   std::string name) -> Task<void> {
        // Named awaitables: GCC 12 destroys co_await temporaries twice.
        auto locking = exclusive ? m.lock() : m.lock_shared();
        auto guard = co_await std::move(locking);
        seen.push_back(name);
        co_await yield_once(); // held across an await
    };
    auto steps = [&]() -> Task<void> {
        runtime.spawn(take(mutex, true, order, "writer"));
        co_await yield_once(); // the writer is waiting
        runtime.spawn(take(mutex, false, order, "reader"));
        co_await yield_once();
        EXPECT_TRUE(order.empty()) << "the reader went in ahead of the waiting writer";
        first->unlock();
        for (int i = 0; i < 8 && order.size() < 2; ++i)
            co_await yield_once();
    };
    runtime.block_on(steps());
    EXPECT_EQ(order, (std::vector<std::string>{"writer", "reader"}));
    // Once both are done, a reader takes it at once.
    EXPECT_TRUE(runtime.block_on(mutex.lock_shared()).owns_lock());
}

TEST(Channels, OrderBackPressureAndClosing)
{
    Runtime runtime(2);
    auto [tx, rx] = Channel<std::string>::make(2);
    auto producer = [](Channel<std::string>::Sender s) -> Task<int> {
        int sent = 0;
        for (int i = 0; i < 5; ++i)
            if (co_await s.send(std::to_string(i)))
                ++sent;
        co_return sent;
    };
    auto consume = [](Channel<std::string>::Receiver &r) -> Task<std::string> {
        std::string all;
        while (auto item = co_await r.receive())
            all += *item;
        co_return all;
    };
    auto both = [&]() -> Task<std::pair<int, std::string>> {
        auto group
            = boost::asio::experimental::make_parallel_group(
                  boost::asio::co_spawn(runtime.executor(), producer(std::move(tx)),
                                        boost::asio::deferred),
                  boost::asio::co_spawn(runtime.executor(), consume(rx), boost::asio::deferred))
                  .async_wait(boost::asio::experimental::wait_for_all(),
                              boost::asio::use_awaitable);
        auto [order, e1, sent, e2, all] = co_await std::move(group);
        co_return std::pair{sent, all};
    };
    const auto [sent, all] = runtime.block_on(both());
    EXPECT_EQ(sent, 5);
    EXPECT_EQ(all, "01234");

    auto [tx2, rx2] = Channel<int>::make(1);
    EXPECT_TRUE(tx2.try_send(1));
    EXPECT_FALSE(tx2.try_send(2)); // full
    {
        auto gone = std::move(rx2);
    }
    EXPECT_TRUE(tx2.is_closed());
    EXPECT_FALSE(runtime.block_on(tx2.send(3)));

    auto [tx3, rx3] = Channel<int>::make();
    tx3.try_send(1);
    tx3.try_send(2);
    {
        auto gone = std::move(tx3);
    }
    // Values sent before the last sender left are still received.
    EXPECT_EQ(runtime.block_on(rx3.receive()), 1);
    EXPECT_EQ(runtime.block_on(rx3.receive()), 2);
    EXPECT_EQ(runtime.block_on(rx3.receive()), std::nullopt);
}

TEST(Channels, OneShotValueOrDroppedSender)
{
    Runtime runtime(2);
    {
        auto [tx, rx] = OneShot<int>::make();
        std::thread sender([s = std::move(tx)]() mutable { EXPECT_TRUE(s.send(9)); });
        EXPECT_EQ(runtime.block_on(rx.receive()), 9);
        sender.join();
    }
    {
        auto [tx, rx] = OneShot<int>::make();
        {
            auto gone = std::move(tx);
        }
        auto r = runtime.block_on(rx.receive());
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.error().is_cancelled());
    }
    {
        auto [tx, rx] = OneShot<int>::make();
        {
            auto gone = std::move(rx);
        }
        EXPECT_FALSE(tx.send(1));
    }
}

} // namespace
} // namespace velto::base
