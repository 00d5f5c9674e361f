#include "base/async_runtime.h"

namespace velto::base {

std::size_t logical_processors()
{
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n;
}

Runtime::Runtime(std::size_t threads)
    : context_(static_cast<int>(threads))
{
    work_.emplace(context_.get_executor());
    threads_.reserve(threads);
    for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i)
        threads_.emplace_back([this] { context_.run(); });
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
