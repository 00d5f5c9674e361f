// The async runtime: C++20 coroutines on Boost.Asio. `Runtime` is the multi-thread task runtime
// (one io_context run by N worker threads; tasks may move between them), `BlockingPool` the pool
// for blocking jobs (one thread per logical processor by default, jobs taken in queue order).
// A worker keeps what it wakes: a socket or timer completion it read, and what its handlers
// post or spawn, run next on that worker, with no other thread woken for them (so an answer's
// continuation runs on the thread that read it). Work from outside the runtime (a call, a pool
// job's result, a cancel from another thread) wakes an idle worker. Hence: never block a worker
// waiting for something it queued, and keep blocking work in a `BlockingPool` (a socket event
// that comes while a worker blocks may wait for it). A lingering runtime of several threads runs
// the io_context on one of them; the others only help with work queued from outside (a task
// spawned, a pool job's result, a parked task woken) while that one is not lingering (see
// Runtime::work).
// Both are thread-safe. Destroying either stops it and joins its threads; a task or job still
// queued then never runs.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>

namespace velto::base {

template<class T = void> using Task = boost::asio::awaitable<T>;

using Executor = boost::asio::any_io_executor;

namespace detail {
// The helpers of a lingering runtime of several threads, found through its io_context by
// whoever queues work there from outside, and kept alive by that caller until it has called one.
class RuntimeHelpers;

// Before work is queued on `context` from this thread: the helpers to call once it is; none for a
// worker of the context and for a context that is no lingering runtime's. Taken first: once
// queued, the work may run and its context (a caller's own io_context) go.
[[nodiscard]] std::shared_ptr<RuntimeHelpers>
helpers_for_outside_work(boost::asio::execution_context &context) noexcept;
// Calls a helper unless the runner is seen to look for work again; nothing without helpers.
void call_helper(const std::shared_ptr<RuntimeHelpers> &helpers) noexcept;

template<class Ex> [[nodiscard]] boost::asio::execution_context &context_of(const Ex &executor)
{
    return boost::asio::query(executor, boost::asio::execution::context);
}

// Posts `handler` to `executor` as boost::asio::post does, then calls a helper for it as above.
template<class Ex, class Handler> void post_from_anywhere(const Ex &executor, Handler &&handler)
{
    const auto helpers = helpers_for_outside_work(context_of(executor));
    boost::asio::post(executor, std::forward<Handler>(handler));
    call_helper(helpers);
}

// Awaits a task and keeps its value: block_on spawns every task as one of these, so the
// spawning machinery is compiled once (for void) instead of once per value type.
template<class T> Task<void> keep_result(Task<T> task, std::optional<T> &out)
{
    out.emplace(co_await std::move(task));
}
} // namespace detail

// Logical processors as the system reports them (at least 1).
[[nodiscard]] std::size_t logical_processors();

class Runtime
{
public:
    // With a linger, a worker that has just run something keeps looking for more that long
    // before it parks (see Runtime::work); without, it parks at once.
    explicit Runtime(std::size_t threads = logical_processors(),
                     std::chrono::microseconds linger = std::chrono::microseconds::zero());
    ~Runtime();
    Runtime(const Runtime &) = delete;
    Runtime &operator=(const Runtime &) = delete;

    [[nodiscard]] Executor executor() { return context_.get_executor(); }
    [[nodiscard]] boost::asio::io_context &context() { return context_; }
    [[nodiscard]] std::size_t thread_count() const { return threads_.size(); }
    // Whether the calling thread is the one that runs the io_context (the runner; the first
    // worker): the others only help.
    [[nodiscard]] bool on_runner() const noexcept
    {
        return !threads_.empty() && threads_.front().get_id() == std::this_thread::get_id();
    }

    // Starts a task nobody awaits. An exception escaping it is caught and dropped (it must not
    // end a worker thread); tasks report failures as values.
    template<class T> void spawn(Task<T> task)
    {
        boost::asio::co_spawn(context_, std::move(task), [](std::exception_ptr, auto &&...) {});
        call_helper();
    }
    void spawn(Task<void> task)
    {
        boost::asio::co_spawn(context_, std::move(task), [](std::exception_ptr) {});
        call_helper();
    }

    // Runs a task to its end and answers its value, blocking the calling thread. Never call it
    // from a worker thread of this runtime. An exception of the task is rethrown here.
    template<class T> T block_on(Task<T> task)
    {
        if constexpr (std::is_void_v<T>) {
            auto done = boost::asio::co_spawn(context_, std::move(task), boost::asio::use_future);
            call_helper();
            done.get();
        } else {
            std::optional<T> out;
            auto done = boost::asio::co_spawn(context_, detail::keep_result(std::move(task), out),
                                              boost::asio::use_future);
            call_helper();
            done.get();
            return std::move(*out);
        }
    }

    // Stops the workers; called by the destructor.
    void shutdown();

private:
    void work(std::chrono::microseconds linger);
    void help(std::chrono::microseconds linger);
    // After a task is spawned from outside: lets a helper look for it unless the runner lingers.
    void call_helper();

    boost::asio::io_context context_;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
    // With a linger and several threads: the helpers' state, also held by context_ (where callers
    // from outside find it) and by each such caller until it has called; null otherwise.
    std::shared_ptr<detail::RuntimeHelpers> helpers_;
    std::vector<std::thread> threads_;
};

class BlockingPool
{
public:
    explicit BlockingPool(std::size_t threads = logical_processors());
    ~BlockingPool();
    BlockingPool(const BlockingPool &) = delete;
    BlockingPool &operator=(const BlockingPool &) = delete;

    // Queues a job; jobs start in queue order, at most one per thread at a time.
    void post(std::function<void()> job);

    // Runs `fn` on a pool thread and resumes the awaiting task on its own executor with the
    // result; an exception of `fn` is rethrown in the task.
    template<class F> Task<std::invoke_result_t<F>> run(F fn);

    [[nodiscard]] boost::asio::thread_pool &pool() { return pool_; }

private:
    boost::asio::thread_pool pool_;
};

// Waits on the current executor's timers; cancellable.
[[nodiscard]] Task<void> sleep_for(std::chrono::steady_clock::duration duration);

template<class F> Task<std::invoke_result_t<F>> BlockingPool::run(F fn)
{
    // Not a coroutine, so no coroutine frame holds the caller's `F`.
    using R = std::invoke_result_t<F>;
    static_assert(std::is_void_v<R> || std::is_default_constructible_v<R>,
                  "a pool job's result must be default-constructible; wrap it in std::optional");
    if constexpr (std::is_void_v<R>) {
        auto initiation = [this](auto handler, F job) {
            boost::asio::post(
                pool_, [job = std::move(job), handler = std::move(handler)]() mutable {
                    std::exception_ptr error;
                    try {
                        job();
                    } catch (...) {
                        error = std::current_exception();
                    }
                    auto executor = boost::asio::get_associated_executor(handler);
                    detail::post_from_anywhere(executor, [handler = std::move(handler),
                                                          error = std::move(error)]() mutable {
                        std::move(handler)(error);
                    });
                });
        };
        return boost::asio::async_initiate<const boost::asio::use_awaitable_t<> &,
                                           void(std::exception_ptr)>(
            std::move(initiation), boost::asio::use_awaitable, std::move(fn));
    } else {
        auto initiation = [this](auto handler, F job) {
            boost::asio::post(pool_, [job = std::move(job),
                                      handler = std::move(handler)]() mutable {
                std::exception_ptr error;
                R result{};
                try {
                    result = job();
                } catch (...) {
                    error = std::current_exception();
                }
                auto executor = boost::asio::get_associated_executor(handler);
                detail::post_from_anywhere(executor,
                                           [handler = std::move(handler), error = std::move(error),
                                            result = std::move(result)]() mutable {
                                               std::move(handler)(error, std::move(result));
                                           });
            });
        };
        return boost::asio::async_initiate<const boost::asio::use_awaitable_t<> &,
                                           void(std::exception_ptr, R)>(
            std::move(initiation), boost::asio::use_awaitable, std::move(fn));
    }
}

} // namespace velto::base
