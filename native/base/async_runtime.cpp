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
    threads_.reserve(threads);
    for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i)
        threads_.emplace_back([this, linger] { work(linger); });
}

namespace {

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

} // namespace

// A parked worker is woken through the kernel, and where idle processors halt (as a virtual
// machine's do) that wake costs tens of microseconds, more than a call's own work. A lingering
// worker takes what comes soon after its last work (the next call of a chain, the answer of a
// request it just sent) without being woken. The price is at most one linger of processor time
// after each burst of work; a runtime with nothing to do never lingers.
void Runtime::work(std::chrono::microseconds linger)
{
    if (linger <= std::chrono::microseconds::zero()) {
        context_.run();
        return;
    }
    while (context_.run_one() > 0) {
        auto until = std::chrono::steady_clock::now() + linger;
        while (!context_.stopped()) {
            if (context_.poll_one() > 0)
                until = std::chrono::steady_clock::now() + linger;
            else if (std::chrono::steady_clock::now() >= until)
                break;
            else
                relax();
        }
    }
}

Runtime::~Runtime()
{
    shutdown();
}

void Runtime::shutdown()
{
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
