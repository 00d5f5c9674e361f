#include "base/async_runtime.h"

namespace velto::base {

std::size_t logical_processors()
{
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n;
}

namespace {

// The io_context this thread is a runtime's worker of, if any.
thread_local const boost::asio::execution_context *t_worker_of = nullptr;

std::int64_t steady_ns() noexcept
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// How long work queued from outside (a task spawned, a pool job's result, a parked task woken)
// may wait to see the runner look for work before a helper is called for it.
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

namespace detail {

class RuntimeHelpers
{
public:
    // Lets a helper look for what was just queued, unless the runner is seen to look again.
    void call()
    {
        if (runner_looks_again())
            return;
        {
            std::lock_guard lock(mutex);
            ++calls;
        }
        wake.notify_one();
    }

    // A look takes a microsecond or two: one still going on long after it began is running what
    // it found, which may take long, so work queued meanwhile is left to the runner only once it
    // is seen to look again (it then finds the work, queued before).
    [[nodiscard]] bool runner_looks_again() const noexcept
    {
        const std::int64_t since = runner_looking_since.load(std::memory_order_acquire);
        if (since == 0)
            return false; // parked, or running what woke it
        while (steady_ns() - since < kLookingBusyNs) {
            if (runner_looking_since.load(std::memory_order_acquire) != since)
                return true;
            relax();
        }
        return false;
    }

    // When the runner's current look for work began (steady clock, ns), or 0 while it is parked
    // or running what woke it.
    std::atomic<std::int64_t> runner_looking_since{0};
    std::mutex mutex;
    std::condition_variable wake;
    std::size_t calls = 0; // guarded by mutex
    bool stopping = false; // guarded by mutex
};

namespace {

// Where callers from outside find a runtime's helpers: a service of its io_context.
class RuntimeHelpersService final : public boost::asio::execution_context::service
{
public:
    static boost::asio::execution_context::id id;

    // use_service's form; never made so, as has_service is asked first.
    explicit RuntimeHelpersService(boost::asio::execution_context &context)
        : boost::asio::execution_context::service(context)
    {}
    RuntimeHelpersService(boost::asio::execution_context &context,
                          std::shared_ptr<RuntimeHelpers> held)
        : boost::asio::execution_context::service(context)
        , helpers(std::move(held))
    {}

    const std::shared_ptr<RuntimeHelpers> helpers;

private:
    void shutdown() override {}
};

boost::asio::execution_context::id RuntimeHelpersService::id;

} // namespace

std::shared_ptr<RuntimeHelpers>
helpers_for_outside_work(boost::asio::execution_context &context) noexcept
{
    // A worker's own work stays on it.
    if (t_worker_of == &context)
        return nullptr;
    try {
        if (boost::asio::has_service<RuntimeHelpersService>(context))
            return boost::asio::use_service<RuntimeHelpersService>(context).helpers;
    } catch (...) {
        // The runner still takes the work, later.
    }
    return nullptr;
}

void call_helper(const std::shared_ptr<RuntimeHelpers> &helpers) noexcept
{
    if (helpers)
        helpers->call();
}

} // namespace detail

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
    if (linger > std::chrono::microseconds::zero() && count > 1) {
        helpers_ = std::make_shared<detail::RuntimeHelpers>();
        boost::asio::make_service<detail::RuntimeHelpersService>(context_, helpers_);
    }
    threads_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (helpers_ && i > 0)
            threads_.emplace_back([this, linger] { help(linger); });
        else
            threads_.emplace_back([this, linger] { work(linger); });
    }
}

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
    t_worker_of = &context_;
    if (linger <= std::chrono::microseconds::zero()) {
        context_.run();
        return;
    }
    // A lone lingering thread has no helpers and tells none.
    std::atomic<std::int64_t> unseen{0};
    std::atomic<std::int64_t> &looking_since = helpers_ ? helpers_->runner_looking_since : unseen;
    for (;;) {
        looking_since.store(0, std::memory_order_release);
        if (context_.run_one() == 0)
            break;
        auto until = std::chrono::steady_clock::now() + linger;
        while (!context_.stopped()) {
            looking_since.store(steady_ns(), std::memory_order_release);
            if (!look_once(context_, until, linger))
                break;
        }
    }
    looking_since.store(0, std::memory_order_release);
}

void Runtime::help(std::chrono::microseconds linger)
{
    t_worker_of = &context_;
    detail::RuntimeHelpers &helpers = *helpers_;
    for (;;) {
        {
            std::unique_lock lock(helpers.mutex);
            helpers.wake.wait(lock, [&helpers] { return helpers.stopping || helpers.calls > 0; });
            if (helpers.stopping)
                return;
            helpers.calls = 0; // one look serves every call made before it
        }
        // Never parks in the io_context: looks while it finds work, until the runner looks again
        // (two threads looking at once take turns at the io_context's lock, and one that waits
        // for it sleeps), then waits here again.
        const std::int64_t seen = helpers.runner_looking_since.load(std::memory_order_acquire);
        auto until = std::chrono::steady_clock::now() + linger;
        while (!context_.stopped()) {
            const std::int64_t since = helpers.runner_looking_since.load(std::memory_order_acquire);
            if (since != 0 && since != seen)
                break;
            if (!look_once(context_, until, linger))
                break;
        }
    }
}

void Runtime::call_helper()
{
    // A worker's own spawns stay on it.
    if (helpers_ && t_worker_of != &context_)
        helpers_->call();
}

Runtime::~Runtime()
{
    shutdown();
}

void Runtime::shutdown()
{
    if (helpers_) {
        {
            std::lock_guard lock(helpers_->mutex);
            helpers_->stopping = true;
        }
        helpers_->wake.notify_all();
    }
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
