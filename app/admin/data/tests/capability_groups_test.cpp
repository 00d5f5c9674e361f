#include "admin/data/capability_groups.h"

#include <gtest/gtest.h>

#include <set>

using namespace velto;
using namespace velto::admin;

namespace {

std::vector<std::string> keysOf(const std::vector<const state::CapabilityMeta *> &metas)
{
    std::vector<std::string> keys;
    for (const auto *meta : metas)
        keys.push_back(meta->key);
    return keys;
}

const CatalogGroup *groupOf(const QString &key)
{
    for (const CatalogGroup &group : catalogGroups()) {
        if (group.key == key)
            return &group;
    }
    return nullptr;
}

} // namespace

// Every shown capability sits in exactly one group, in catalogue order, and no legacy one shows.
TEST(CapabilityGroups, GroupsHoldEveryShownCapabilityOnceAndNoLegacy)
{
    ASSERT_EQ(catalogGroups().size(), capabilityGroups().size());
    std::set<std::string> seen;
    std::size_t advanced = 0;
    for (const CatalogGroup &group : catalogGroups()) {
        SCOPED_TRACE(group.key.toStdString());
        int lastId = 0;
        for (const auto *meta : group.standard) {
            EXPECT_TRUE(meta->tier == "core" || meta->tier == "configurable");
            EXPECT_GT(meta->id, lastId);
            lastId = meta->id;
            EXPECT_TRUE(seen.insert(meta->key).second);
        }
        for (const auto *meta : group.advanced) {
            EXPECT_EQ(meta->tier, "advanced");
            EXPECT_TRUE(seen.insert(meta->key).second);
        }
        advanced += group.advanced.size();
    }
    std::size_t shown = 0;
    for (const state::CapabilityMeta &meta : state::capabilityCatalogue())
        shown += meta.tier != "legacy";
    EXPECT_EQ(seen.size(), shown);
    EXPECT_FALSE(seen.count("legacy.payments.read"));
    EXPECT_EQ(advanced, 47U);
    // Catalogue order, not the alphabet: loyalty.read (126) before customers.attach (208).
    const CatalogGroup *customers = groupOf(QStringLiteral("customers"));
    ASSERT_TRUE(customers);
    EXPECT_EQ(customers->standard.front()->key, "loyalty.read");
    EXPECT_EQ(customers->label(QStringLiteral("ar-EG")), QStringLiteral("العملاء والولاء"));
    EXPECT_EQ(customers->label(QStringLiteral("fr")), QStringLiteral("Customers and loyalty"));
    ASSERT_TRUE(groupOf(QStringLiteral("reports")));
    EXPECT_TRUE(groupOf(QStringLiteral("reports"))->advanced.empty());
}

TEST(CapabilityGroups, ApprovalCapabilitiesAreTheFifteenInCatalogueOrder)
{
    const auto keys = keysOf(approvalCapabilities());
    ASSERT_EQ(keys.size(), 15U);
    EXPECT_EQ(keys.front(), "inventory.waste.record");
    EXPECT_EQ(keys[1], "orders.void");
    EXPECT_EQ(keys.back(), "orders.deals.apply");
}

TEST(CapabilityGroups, RoleHoldsAddsTheKindsCoreCapabilities)
{
    EXPECT_TRUE(roleHolds({}, QString()).isEmpty());
    EXPECT_EQ(roleHolds({}, QStringLiteral("kitchen")),
              (QSet<QString>{"kitchen.stations.read", "kitchen.display.read"}));
    // A grant the catalogue does not know is still held.
    EXPECT_TRUE(roleHolds({QStringLiteral("made.up")}, QStringLiteral("waiter"))
                    .contains(QStringLiteral("made.up")));
    const auto *display = state::capabilityByKey("kitchen.display.read");
    ASSERT_TRUE(display);
    EXPECT_FALSE(isCoreFor(*display, QStringLiteral("branch_manager")));
    EXPECT_TRUE(isCoreFor(*display, QStringLiteral("kitchen")));
    EXPECT_FALSE(isCoreFor(*display, QString()));
}
