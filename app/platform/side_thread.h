#pragma once

#include <memory>
#include <thread>
#include <utility>

namespace velto::platform {

namespace detail {

// Where a side thread starts: the caller's processors but its own, and the whole set again once
// the thread runs.
class SidePlacement
{
public:
    SidePlacement();
    ~SidePlacement();
    SidePlacement(const SidePlacement &) = delete;
    SidePlacement &operator=(const SidePlacement &) = delete;
    // On the caller, once the thread is made.
    void place(std::thread &thread);
    // On the thread, before its work.
    void arrive();

private:
    struct Sets;
    std::unique_ptr<Sets> m_sets;
};

} // namespace detail

// A thread the caller goes on beside, started on another processor than the caller's: on the
// virtual machines measured a new thread was queued behind its creator on the creator's processor
// and, the kernel not preempting the creator, ran only once the creator blocked (3 to 4 ms of
// start-up). Once running it may use every processor the caller may; with one processor to use it
// starts as std::thread does. Joined or detached as a std::thread.
template<class Work> [[nodiscard]] std::thread startSideThread(Work work)
{
    auto placement = std::make_shared<detail::SidePlacement>();
    std::thread thread([placement, work = std::move(work)]() mutable {
        placement->arrive();
        work();
    });
    placement->place(thread);
    return thread;
}

} // namespace velto::platform
