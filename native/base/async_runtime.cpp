#include "base/async_runtime.h"

namespace velto::base {

std::size_t logical_processors()
{
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n;
}

// The context's hint of one thread: Asio then queues what a worker posts and what its reactor
// completes on that worker, instead of waking another worker for each (with a hint above one,
// every socket event wakes an idle worker to take the reactor over, a futex wake and a context
// switch per event that a request/answer loop pays twice). Posts from other threads still
// wake an idle worker, and the context stays fully locked, so N workers may run it.
Runtime::Runtime(std::size_t threads, std::chrono::microseconds linger)
    : context_(1)
{
    work_.emplace(context_.get_executor());
    const std::size_t count = std::max<std::size_t>(threads, 1);
    helped_ = linger > std::chrono::microseconds::zero() && count > 1;
    threads_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (helped_ && i > 0)
            threads_.emplace_back([this, linger] { help(linger); });
        else
            threads_.emplace_back([this, linger] { work(linger); });
    }
}

namespace {

// The runtime whose worker this thread is, if any.
thread_local const Runtime *t_worker_of = nullptr;

std::int64_t steady_ns() noexcept
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// How long a task spawned from outside may wait to see the runner look for work before a helper
// is called for it.
constexpr std::int64_t kLookingBusyNs = 20000;

void relax() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#else
    std::this_thread::yield();
#endif
}

// One look for work while lingering; false once the linger has run out with nothing found.
bool look_once(boost::asio::io_context &context, std::chrono::steady_clock::time_point &until,
               std::chrono::microseconds linger)
{
    if (context.poll_one() > 0)
        until = std::chrono::steady_clock::now() + linger;
    else if (std::chrono::steady_clock::now() >= until)
        return false;
    else
        relax();
    return true;
}

} // namespace

// A parked worker is woken through the kernel, and where idle processors halt (as a virtual
// machine's do) that wake costs tens of microseconds, more than a call's own work. A lingering
// worker takes what comes soon after its last work (the next call of a chain, the answer of a
// request it just sent) without being woken. The price is at most one linger of processor time
// after each burst of work; a runtime with nothing to do never lingers.
// Only one thread (the runner) parks in the io_context. A second one parked there undoes the
// linger: each look that finds nothing wakes it, it then sleeps in the reactor, and the answers
// the runner lingers for wake it instead; a task spawned from outside also wakes it though the
// runner takes the task. The other threads wait here until a task comes from outside while the
// runner is parked or busy, look for work while they find some and the runner does not, and wait
// here again.
void Runtime::work(std::chrono::microseconds linger)
{
    t_worker_of = this;
    if (linger <= std::chrono::microseconds::zero()) {
        context_.run();
        return;
    }
    for (;;) {
        runner_looking_since_.store(0, std::memory_order_release);
        if (context_.run_one() == 0)
            break;
        auto until = std::chrono::steady_clock::now() + linger;
        while (!context_.stopped()) {
            runner_looking_since_.store(steady_ns(), std::memory_order_release);
            if (!look_once(context_, until, linger))
                break;
        }
    }
    runner_looking_since_.store(0, std::memory_order_release);
}

void Runtime::help(std::chrono::microseconds linger)
{
    t_worker_of = this;
    for (;;) {
        {
            std::unique_lock lock(helper_mutex_);
            helper_wake_.wait(lock, [this] { return stopping_ || helper_calls_ > 0; });
            if (stopping_)
                return;
            helper_calls_ = 0; // one look serves every call made before it
        }
        // Never parks in the io_context: looks while it finds work, until the runner looks again
        // (two threads looking at once take turns at the io_context's lock, and one that waits
        // for it sleeps), then waits here again.
        const std::int64_t seen = runner_looking_since_.load(std::memory_order_acquire);
        auto until = std::chrono::steady_clock::now() + linger;
        while (!context_.stopped()) {
            const std::int64_t since = runner_looking_since_.load(std::memory_order_acquire);
            if (since != 0 && since != seen)
                break;
            if (!look_once(context_, until, linger))
                break;
        }
    }
}

// A look takes a microsecond or two: one still going on long after it began is running what it
// found, which may take long, so a task queued meanwhile is left to the runner only once it is
// seen to look again (it then finds the task, queued before).
bool Runtime::runner_looks_again() const noexcept
{
    const std::int64_t since = runner_looking_since_.load(std::memory_order_acquire);
    if (since == 0)
        return false; // parked, or running what woke it
    while (steady_ns() - since < kLookingBusyNs) {
        if (runner_looking_since_.load(std::memory_order_acquire) != since)
            return true;
        relax();
    }
    return false;
}

void Runtime::call_helper()
{
    // A worker's own spawns stay on it.
    if (!helped_ || t_worker_of == this)
        return;
    if (runner_looks_again())
        return;
    {
        std::lock_guard lock(helper_mutex_);
        ++helper_calls_;
    }
    helper_wake_.notify_one();
}

Runtime::~Runtime()
{
    shutdown();
}

void Runtime::shutdown()
{
    {
        std::lock_guard lock(helper_mutex_);
        stopping_ = true;
    }
    helper_wake_.notify_all();
    work_.reset();
    context_.stop();
    for (auto &thread : threads_)
        if (thread.joinable())
            thread.join();
}

BlockingPool::BlockingPool(std::size_t threads)
    : pool_(std::max<std::size_t>(threads, 1))
{}

BlockingPool::~BlockingPool()
{
    pool_.stop();
    pool_.join();
}

void BlockingPool::post(std::function<void()> job)
{
    boost::asio::post(pool_, std::move(job));
}

Task<void> sleep_for(std::chrono::steady_clock::duration duration)
{
    boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, duration);
    co_await timer.async_wait(boost::asio::use_awaitable);
}

} // namespace velto::base
