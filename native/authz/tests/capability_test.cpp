/*
 * Checks cap_key against four known codes and against 0 and 65535, which have no entry and must
 * give nullopt, not an empty name.
 */
#include "authz/capability.h"

#include <gtest/gtest.h>

namespace velto::authz {
namespace {

TEST(AuthzCapability, KeysByCode)
{
    EXPECT_EQ(cap_key(41), "inventory.transfers.create");
    EXPECT_EQ(cap_key(43), "inventory.transfers.edit");
    EXPECT_EQ(cap_key(44), "inventory.transfers.delete");
    EXPECT_EQ(cap_key(42), "inventory.transfers.read");
    EXPECT_EQ(cap_key(0), std::nullopt);
    EXPECT_EQ(cap_key(65535), std::nullopt);
}

} // namespace
} // namespace velto::authz
