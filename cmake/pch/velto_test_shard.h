// A test program that CTest runs as one of several shards (VELTO_TEST_SHARD="<index>/<count>")
// runs every count-th of its tests from the index-th on. Google Test's own sharding is read from
// the environment, which a crash test's child copy of the program inherits and would then be
// filtered out by; this applies only when no filter was given, and a child is always given one.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace velto::testing {

// False when the shard setting does not read (the program should stop).
inline bool applyTestShard()
{
    const char *shard = std::getenv("VELTO_TEST_SHARD");
    if (shard == nullptr || GTEST_FLAG_GET(filter) != "*")
        return true;
    unsigned index = 0;
    unsigned count = 0;
    char end = 0;
    if (std::sscanf(shard, "%u/%u%c", &index, &count, &end) != 2 || count == 0 || index >= count) {
        std::fprintf(stderr, "VELTO_TEST_SHARD=\"%s\" is not <index>/<count>\n", shard);
        return false;
    }
    std::string filter;
    unsigned at = 0;
    const ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite &suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t, ++at) {
            if (at % count == index) {
                filter += suite.name();
                filter += '.';
                filter += suite.GetTestInfo(t)->name();
                filter += ':';
            }
        }
    }
    GTEST_FLAG_SET(filter, filter.empty() ? std::string("-*") : filter);
    return true;
}

} // namespace velto::testing
