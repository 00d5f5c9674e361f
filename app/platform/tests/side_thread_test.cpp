// A side thread starts off its caller's processor and then may use every processor the caller may.
#include "platform/side_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#if defined(__linux__)
#include <sched.h>

namespace velto::platform {
namespace {

// The calling thread's processors, given back as they were at the end of the test.
class HeldAffinity
{
public:
    HeldAffinity() { (void)sched_getaffinity(0, sizeof m_before, &m_before); }
    ~HeldAffinity() { (void)sched_setaffinity(0, sizeof m_before, &m_before); }
    [[nodiscard]] const cpu_set_t &before() const { return m_before; }
    // The first `count` processors of the set the thread had, or nothing with fewer.
    [[nodiscard]] bool keepFirst(int count) const
    {
        cpu_set_t kept;
        CPU_ZERO(&kept);
        for (int cpu = 0, found = 0; cpu < CPU_SETSIZE && found < count; ++cpu)
            if (CPU_ISSET(cpu, &m_before)) {
                CPU_SET(cpu, &kept);
                ++found;
            }
        return CPU_COUNT(&kept) == count && sched_setaffinity(0, sizeof kept, &kept) == 0;
    }

private:
    cpu_set_t m_before;
};

cpu_set_t ownAffinity()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    (void)sched_getaffinity(0, sizeof set, &set);
    return set;
}

// However many processors the caller may use (all it has, two, one), the work runs and may then
// use just those: a thread left on the set it started with would keep off the caller's processor
// for good.
TEST(SideThreadTest, TheWorkRunsOnTheCallersWholeSetOfProcessors)
{
    for (const int count : {0, 2, 1}) {
        SCOPED_TRACE(count);
        const HeldAffinity held;
        if (count > 0 && !held.keepFirst(count))
            continue;
        const cpu_set_t callers = ownAffinity();
        cpu_set_t seen;
        CPU_ZERO(&seen);
        bool ran = false;
        std::thread thread = startSideThread([&] {
            seen = ownAffinity();
            ran = true;
        });
        thread.join();
        EXPECT_TRUE(ran);
        EXPECT_TRUE(CPU_EQUAL(&seen, &callers));
    }
}

// A caller that keeps its processor busy does not hold the thread up: it starts on the other of
// the caller's two processors at once, instead of queued behind the caller.
TEST(SideThreadTest, TheThreadStartsOnAnotherProcessorThanTheBusyCallers)
{
    const HeldAffinity held;
    if (!held.keepFirst(2))
        GTEST_SKIP() << "one processor";
    const int before = sched_getcpu();
    std::atomic<int> ranOn = -1;
    std::thread thread = startSideThread([&ranOn] { ranOn = sched_getcpu(); });
    const int after = sched_getcpu();
    // Busy, never blocking, as a caller building its first screen.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ranOn.load() < 0 && std::chrono::steady_clock::now() < deadline) {
    }
    thread.join();
    if (before != after)
        GTEST_SKIP() << "the caller moved while starting the thread";
    EXPECT_GE(ranOn.load(), 0);
    EXPECT_NE(ranOn.load(), before);
}

// Detached, it still runs to its end.
TEST(SideThreadTest, ADetachedThreadRunsItsWork)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    startSideThread([done] {
        done->store(true);
        done->notify_one();
    }).detach();
    done->wait(false);
    EXPECT_TRUE(done->load());
}

} // namespace
} // namespace velto::platform

#endif
