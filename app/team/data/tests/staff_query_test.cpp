/*
 * Checks that anyFetching() is false without arguments and true once one value is loading.
 */
#include "team/data/staff_queries.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::team;

TEST(StaffQuery, AnyFetching)
{
    EXPECT_FALSE(anyFetching());
    const auto shown = platform::AsyncValue<int>::data(3);
    EXPECT_FALSE(anyFetching(shown));
    EXPECT_TRUE(anyFetching(shown, shown.asLoading()));
}
