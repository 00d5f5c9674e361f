#include "platform/pool_chunks.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <functional>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using velto::platform::runChunksOnPool;

namespace {

// Runs `call` from a thread of its own, as work already on the pool does, or on the test's own
// thread, which is the application's; what it threw is rethrown here.
void runFrom(bool otherThread, const std::function<void()> &call)
{
    if (!otherThread) {
        call();
        return;
    }
    std::exception_ptr thrown;
    std::thread caller([&] {
        try {
            call();
        } catch (...) {
            thrown = std::current_exception();
        }
    });
    caller.join();
    if (thrown)
        std::rethrow_exception(thrown);
}

} // namespace

TEST(PoolChunks, EveryChunkRunsOnceWhateverThePoolTakes)
{
    struct Row
    {
        const char *name;
        int count;
        int helpers;
    };
    const Row rows[] = {{"none", 0, 3},
                        {"one, no helper asked", 1, 3},
                        {"the caller alone", 9, 0},
                        {"more helpers than chunks", 3, 8},
                        {"many", 500, 3}};
    for (const bool otherThread : {true, false}) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.name) + (otherThread ? ", off" : ", on")
                         + " the application's thread");
            std::vector<std::atomic<int>> runs(std::size_t(row.count));
            runFrom(otherThread, [&] {
                runChunksOnPool(row.count, row.helpers,
                                [&](int chunk) { ++runs[std::size_t(chunk)]; });
            });
            // Read after the call returns: a chunk still running would show as 0 here.
            for (int chunk = 0; chunk < row.count; ++chunk)
                EXPECT_EQ(runs[std::size_t(chunk)].load(), 1) << chunk;
        }
    }
}

TEST(PoolChunks, OnTheApplicationsThreadNoChunkWaitsOnThePool)
{
    std::set<QThread *> threads;
    runChunksOnPool(64, 3, [&](int) { threads.insert(QThread::currentThread()); });
    EXPECT_EQ(threads, std::set<QThread *>{QCoreApplication::instance()->thread()});
}

TEST(PoolChunks, AChunksFailureReachesTheCallerAfterTheOthersEnded)
{
    for (const bool otherThread : {true, false}) {
        SCOPED_TRACE(otherThread ? "off the application's thread" : "on it");
        std::atomic<int> ended{0};
        EXPECT_THROW(runFrom(otherThread,
                             [&] {
                                 runChunksOnPool(64, 3, [&](int chunk) {
                                     if (chunk == 5)
                                         throw std::runtime_error("chunk 5");
                                     ++ended;
                                 });
                             }),
                     std::runtime_error);
        // Every other chunk still ran, and none is running when the failure is seen.
        EXPECT_EQ(ended.load(), 63);
    }
}
