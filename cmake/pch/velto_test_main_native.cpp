/*
 * Runs the linked Google Tests, narrowed to one shard when the environment asks for it.
 */
#include <gtest/gtest.h>
#include <velto_test_shard.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Flags are parsed first, because a filter given there turns sharding off.
    if (!velto::testing::applyTestShard())
        return 2;
    return RUN_ALL_TESTS();
}
