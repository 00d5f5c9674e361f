#include "platform/side_thread.h"

#include <atomic>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace velto::platform::detail {

#if defined(__linux__)

struct SidePlacement::Sets
{
    cpu_set_t whole;
    cpu_set_t elsewhere;
    bool moves = false;
    std::atomic<bool> placed = false;
};

SidePlacement::SidePlacement()
    : m_sets(std::make_unique<Sets>())
{
    Sets &sets = *m_sets;
    const int here = sched_getcpu();
    if (sched_getaffinity(0, sizeof sets.whole, &sets.whole) != 0 || here < 0 || here >= CPU_SETSIZE
        || !CPU_ISSET(here, &sets.whole) || CPU_COUNT(&sets.whole) < 2)
        return;
    sets.elsewhere = sets.whole;
    CPU_CLR(here, &sets.elsewhere);
    sets.moves = true;
}

SidePlacement::~SidePlacement() = default;

void SidePlacement::place(std::thread &thread)
{
    Sets &sets = *m_sets;
    if (sets.moves)
        (void)pthread_setaffinity_np(thread.native_handle(), sizeof sets.elsewhere,
                                     &sets.elsewhere);
    sets.placed.store(true);
    sets.placed.notify_one();
}

void SidePlacement::arrive()
{
    Sets &sets = *m_sets;
    // The whole set is taken back only once the thread has been moved: taken back before, the
    // move would then hold it off the caller's processor for good.
    sets.placed.wait(false);
    if (sets.moves)
        (void)sched_setaffinity(0, sizeof sets.whole, &sets.whole);
}

#else

struct SidePlacement::Sets
{
};

SidePlacement::SidePlacement() = default;
SidePlacement::~SidePlacement() = default;
void SidePlacement::place(std::thread &) {}
void SidePlacement::arrive() {}

#endif

} // namespace velto::platform::detail
