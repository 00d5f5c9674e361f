/*
 * Checks how the capability catalogue is split for the roles page: into groups with a standard and
 * an advanced part, into the list of capabilities that can ask for approval, and into what a role
 * holds through its kind. The expectations are compared with the catalogue itself, so adding,
 * moving or renaming a capability can fail a test here until its keys, labels or counts are
 * brought into line. The tests only read the catalogue.
 */
#include "admin/data/capability_groups.h"

#include <gtest/gtest.h>

#include <set>

using namespace velto;
using namespace velto::admin;

namespace {

// Returns the address of the group inside the list, not a copy, so it relies on catalogGroups()
// handing out a list that outlives the call. An unknown key gives null, which callers test before
// use.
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
    // Shared by all the groups and by both parts of each, so a capability listed twice anywhere
    // makes insert() report false.
    std::set<std::string> seen;
    std::size_t advanced = 0;
    for (const CatalogGroup &group : catalogGroups()) {
        SCOPED_TRACE(group.key.toStdString());
        // Starts again for each group: ids must rise within a group's standard part, but not from
        // one group to the next.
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
    // Counts every capability in the catalogue that isn't legacy. The loops above let only the
    // other tiers into the set, each key once, so equal sizes mean that no capability was left
    // out.
    std::size_t shown = 0;
    for (const state::CapabilityMeta &meta : state::capabilityCatalogue())
        shown += meta.tier != "legacy";
    EXPECT_EQ(seen.size(), shown);
    EXPECT_FALSE(seen.count("legacy.payments.read"));
    // A fixed count, to be changed together with the catalogue when an advanced capability is
    // added or removed.
    EXPECT_EQ(advanced, 47U);
    // Catalogue order, not the alphabet: loyalty.read (126) before customers.attach (208).
    const CatalogGroup *customers = groupOf(QStringLiteral("customers"));
    ASSERT_TRUE(customers);
    EXPECT_EQ(customers->standard.front()->key, "loyalty.read");
    // The region is ignored, so "ar-EG" reads as Arabic. A language without a label of its own,
    // such as "fr", gets the English one.
    EXPECT_EQ(customers->label(QStringLiteral("ar-EG")), QStringLiteral("العملاء والولاء"));
    EXPECT_EQ(customers->label(QStringLiteral("fr")), QStringLiteral("Customers and loyalty"));
    ASSERT_TRUE(groupOf(QStringLiteral("reports")));
    EXPECT_TRUE(groupOf(QStringLiteral("reports"))->advanced.empty());
}

TEST(CapabilityGroups, ApprovalCapabilitiesAreTheFifteenInCatalogueOrder)
{
    // Their English labels are the words the ask-manager card and the limits editor show.
    const struct
    {
        const char *key;
        const char *label;
        // The order counts as well, since the vectors are compared whole. Empty means that the
        // capability takes no limits.
        std::vector<std::string> limits;
        // Compared with onPos; the four hr rows are the ones where it is false.
        bool onDevice;
    } fifteen[] = {
        {"inventory.waste.record", "Record waste", {"max_value"}, true},
        {"orders.void", "Void orders", {"own", "max_age_minutes"}, true},
        {"refunds.create", "Refund money", {"max_amount"}, true},
        {"tickets.void", "Void bills and bill lines", {}, true},
        {"orders.service_charge.waive", "Remove the service charge", {}, true},
        {"till.cash_spot_check", "Cash spot: see and print the live drawer figures", {}, true},
        {"orders.discount.preset", "Apply a preset discount", {"max_percent", "max_amount"}, true},
        {"orders.discount.manual_amount", "Enter a discount amount by hand", {"max_amount"}, true},
        {"orders.discount.manual_percent",
         "Enter a discount percentage by hand",
         {"max_percent"},
         true},
        {"orders.staff_drink.record", "Record a staff drink", {}, true},
        {"hr.adjustments.create", "Add bonuses", {"max_amount"}, false},
        {"hr.advances.decide", "Approve salary advances", {"max_percent"}, false},
        {"hr.overtime.approve", "Approve overtime", {"max_amount"}, false},
        {"hr.deductions.create", "Add deductions", {"max_amount"}, false},
        {"orders.deals.apply", "Apply a deal the till suggests", {}, true},
    };
    const auto capabilities = approvalCapabilities();
    // Has to stop the test on a different count, because the loop below uses one index for both
    // lists.
    ASSERT_EQ(capabilities.size(), std::size(fifteen));
    for (std::size_t i = 0; i < capabilities.size(); ++i) {
        SCOPED_TRACE(fifteen[i].key);
        EXPECT_EQ(capabilities[i]->key, fifteen[i].key);
        EXPECT_EQ(capabilities[i]->labelEn, fifteen[i].label);
        EXPECT_EQ(capabilities[i]->limitKinds, fifteen[i].limits);
        EXPECT_EQ(capabilities[i]->onPos, fifteen[i].onDevice);
    }
    EXPECT_EQ(state::capabilityByKey("org.settings.edit")->labelEn, "Edit business settings");
    EXPECT_EQ(state::capabilityByKey("branches.edit")->labelEn,
              "Edit branch details, devices and printers");
}

TEST(CapabilityGroups, RoleHoldsAddsTheKindsCoreCapabilities)
{
    // No grants and no kind hold nothing: an empty kind has no core capabilities to add.
    EXPECT_TRUE(roleHolds({}, QString()).isEmpty());
    // The kind alone brings these two, though nothing was granted.
    EXPECT_EQ(roleHolds({}, QStringLiteral("kitchen")),
              (QSet<QString>{"kitchen.stations.read", "kitchen.display.read"}));
    // A grant the catalogue does not know is still held.
    EXPECT_TRUE(roleHolds({QStringLiteral("made.up")}, QStringLiteral("waiter"))
                    .contains(QStringLiteral("made.up")));
    const auto *display = state::capabilityByKey("kitchen.display.read");
    ASSERT_TRUE(display);
    // Core depends on the kind as well as on the capability: the same entry is core for the
    // kitchen but not for a branch manager.
    EXPECT_FALSE(isCoreFor(*display, QStringLiteral("branch_manager")));
    EXPECT_TRUE(isCoreFor(*display, QStringLiteral("kitchen")));
    EXPECT_FALSE(isCoreFor(*display, QString()));
}
