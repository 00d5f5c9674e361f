#include "platform/pool_chunks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

using velto::platform::runChunksOnPool;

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
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::atomic<int>> runs(std::size_t(row.count));
        runChunksOnPool(row.count, row.helpers, [&](int chunk) { ++runs[std::size_t(chunk)]; });
        // Read after the call returns: a chunk still running would show as 0 here.
        for (int chunk = 0; chunk < row.count; ++chunk)
            EXPECT_EQ(runs[std::size_t(chunk)].load(), 1) << chunk;
    }
}

TEST(PoolChunks, AChunksFailureReachesTheCallerAfterTheOthersEnded)
{
    std::atomic<int> ended{0};
    EXPECT_THROW(runChunksOnPool(64, 3,
                                 [&](int chunk) {
                                     if (chunk == 5)
                                         throw std::runtime_error("chunk 5");
                                     ++ended;
                                 }),
                 std::runtime_error);
    // Every other chunk still ran, and none is running when the failure is seen.
    EXPECT_EQ(ended.load(), 63);
}
