/*
 * Pins the content of the capability catalogue and the behaviour of its lookup, labels and parser.
 * One test tallies the whole table, the next compares chosen rows field by field, and the others
 * cover language choice, approvable rows and malformed text. The totals are literals, so a change
 * to the table has to be matched here.
 */
#include "platform/testing/table_rows.h"
#include "state/authz/capability_catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace velto::state;

namespace {

// Tallies the rows by the string field that the member pointer selects, so one helper serves tier,
// sensitivity and section. A value that no row has is absent from the map, which means the
// comparisons below also catch an unexpected new value.
std::map<std::string, int> countBy(std::string CapabilityMeta::*field)
{
    std::map<std::string, int> counts;
    for (const auto &row : capabilityCatalogue())
        ++counts[row.*field];
    return counts;
}

TEST(CapabilityCatalogueTest, RowCountsAndTallies)
{
    const auto &rows = capabilityCatalogue();
    // An assertion and not an expectation, because rows.back() below needs a table that is not
    // empty.
    ASSERT_EQ(rows.size(),
              velto::platform::testing::tableRows(QStringLiteral(VELTO_CAPABILITIES_TABLE)));
    // Each of the three tallies splits the same rows, so their sums agree: 95 + 47 + 43 + 14 =
    // 199, and likewise 109 + 52 + 22 + 16 = 199. A row added to the table changes one number in
    // each tally.
    EXPECT_EQ(countBy(&CapabilityMeta::tier),
              (std::map<std::string, int>{
                  {"configurable", 95}, {"advanced", 47}, {"legacy", 43}, {"core", 14}}));
    EXPECT_EQ(
        countBy(&CapabilityMeta::sensitivity),
        (std::map<std::string, int>{{"normal", 109}, {"money", 52}, {"pii", 22}, {"admin", 16}}));
    EXPECT_EQ(countBy(&CapabilityMeta::section), (std::map<std::string, int>{{"settings", 13},
                                                                             {"staff", 10},
                                                                             {"menu", 23},
                                                                             {"inventory", 24},
                                                                             {"purchasing", 8},
                                                                             {"selling", 25},
                                                                             {"till", 8},
                                                                             {"reports", 8},
                                                                             {"kitchen", 8},
                                                                             {"floor", 17},
                                                                             {"customers", 14},
                                                                             {"delivery", 8},
                                                                             {"hr", 33}}));
    // The flags and conditions are added as 0 or 1, so every counter ends as a number of rows.
    int approvable = 0, onPos = 0, ownerFixed = 0, described = 0, withLimits = 0,
        legacyPermissions = 0;
    std::set<int> ids;
    int previousId = 0;
    for (const auto &row : rows) {
        approvable += row.approvable;
        onPos += row.onPos;
        ownerFixed += row.ownerFixed;
        described += !row.descriptionEn.empty();
        // A description is given in both languages or in neither.
        EXPECT_EQ(row.descriptionEn.empty(), row.descriptionAr.empty()) << row.key;
        withLimits += !row.limitKinds.empty();
        legacyPermissions += !row.legacyPermission.empty();
        // Ids must rise strictly, which also rules out duplicates, but they may skip: row 157 has
        // id 157 and row 158 has id 200. Starting from 0 makes the first id positive.
        EXPECT_GT(row.id, previousId) << row.key;
        previousId = row.id;
        EXPECT_FALSE(row.labelEn.empty()) << row.key;
        EXPECT_FALSE(row.labelAr.empty()) << row.key;
        // Core roles exist exactly on the core rows.
        EXPECT_EQ(row.coreRoles.empty(), row.tier != "core") << row.key;
        // rfind with position 0 can match only at the start, so this is a prefix test. It works
        // one way: these prefixes imply the legacy tier, while a legacy row may have another
        // prefix.
        if (row.key.rfind("legacy.", 0) == 0 || row.key.rfind("platform.", 0) == 0) {
            EXPECT_EQ(row.tier, "legacy") << row.key;
        }
    }
    EXPECT_EQ(approvable, 15);
    EXPECT_EQ(onPos, 48);
    EXPECT_EQ(ownerFixed, 15);
    EXPECT_EQ(described, 19);
    EXPECT_EQ(withLimits, 10);
    EXPECT_EQ(legacyPermissions, 157);
    EXPECT_EQ(rows.back().id, 253);
}

TEST(CapabilityCatalogueTest, SampleRows)
{
    struct Sample
    {
        // Counted from 1, and separate from the id because the two part after row 157.
        std::size_t row;
        int id;
        const char *key;
        const char *legacyPermission;
        const char *labelEn;
        const char *labelAr;
    } samples[] = {
        {1, 1, "platform.orgs.create", "orgs:create", "Create organizations (platform)",
         "إنشاء المؤسسات (المنصة)"},
        {21, 21, "legacy.addon_groups.create", "addon_groups:create",
         "Add-on groups: create (legacy)", "مجموعات الإضافات: إنشاء (قديم)"},
        {37, 37, "legacy.inventory_adjustments.create", "inventory_adjustments:create",
         "Stock adjustments: create (legacy)", "تسويات المخزون: إنشاء (قديم)"},
        {64, 64, "orders.void", "orders:delete", "Void orders", "إلغاء الطلبات"},
        {156, 156, "hr.payroll.delete", "payroll:delete", "Delete payroll", "حذف المرتبات"},
        {157, 157, "orders.service_charge.waive", "orders:waive_service",
         "Remove the service charge", "إلغاء رسوم الخدمة"},
        {158, 200, "pos.sign_in", "", "Sign in at a till with a PIN",
         "تسجيل الدخول على نقطة البيع برقم سري"},
        {180, 223, "orders.staff_drink.record", "", "Record a staff drink",
         "تسجيل مشروبات الموظفين"},
        {199, 253, "reports.bundles", "", "See the combos and deals report",
         "عرض تقرير الكومبو والعروض"},
    };
    const auto &rows = capabilityCatalogue();
    for (const auto &s : samples) {
        // Turns the 1-based row into an index: sample row 199 reads index 198, the last one. at()
        // throws if the table is shorter.
        const auto &row = rows.at(s.row - 1);
        EXPECT_EQ(row.id, s.id) << s.key;
        EXPECT_EQ(row.key, s.key);
        EXPECT_EQ(row.legacyPermission, s.legacyPermission) << s.key;
        EXPECT_EQ(row.labelEn, s.labelEn);
        EXPECT_EQ(row.labelAr, s.labelAr);
    }
    const auto *kitchen = capabilityByKey("kitchen.display.read");
    ASSERT_NE(kitchen, nullptr);
    // Vectors compare in order, so the sequence of roles in the table matters as well as the set.
    EXPECT_EQ(kitchen->defaultRoles, (std::vector<std::string>{"org_admin", "branch_manager",
                                                               "teller", "waiter", "kitchen"}));
    EXPECT_EQ(kitchen->coreRoles, std::vector<std::string>{"kitchen"});
    EXPECT_EQ(capabilityByKey("orders.void")->limitKinds,
              (std::vector<std::string>{"own", "max_age_minutes"}));
    // An unknown key gives a null pointer, so callers must test the result before they read a row
    // through it.
    EXPECT_EQ(capabilityByKey("no.such.key"), nullptr);
    EXPECT_TRUE(capabilityByKey("legacy.inventory_adjustments.read")->defaultRoles.empty());
}

TEST(CapabilityCatalogueTest, LabelsAndApprovableRows)
{
    const auto *row = capabilityByKey("orders.void");
    // A regional tag such as "ar-EG" selects the Arabic label; a language with no label of its
    // own, here "fr", falls back to English.
    EXPECT_EQ(row->label("ar-EG"), "إلغاء الطلبات");
    EXPECT_EQ(row->label("en"), "Void orders");
    EXPECT_EQ(row->label("fr"), "Void orders");
    // Eleven approvable rows are used at the till; the four others are the hr. rows.
    std::vector<std::string> offPos;
    // Collected in catalogue order, so moving one of these rows changes the expected list. With 15
    // approvable rows in all, 4 here leave 11 for the till.
    for (const auto &meta : capabilityCatalogue()) {
        if (meta.approvable && !meta.onPos)
            offPos.push_back(meta.key);
    }
    EXPECT_EQ(offPos, (std::vector<std::string>{"hr.adjustments.create", "hr.advances.decide",
                                                "hr.overtime.approve", "hr.deductions.create"}));
}

TEST(CapabilityCatalogueTest, MalformedTextFailsClearly)
{
    // A row with three fields is refused with an exception and not filled up with blanks.
    EXPECT_THROW((void)parseCapabilityCatalogue("1\tkey\tonly three"), std::runtime_error);
    // Text holding nothing but a comment is valid and yields an empty catalogue.
    EXPECT_TRUE(parseCapabilityCatalogue("# comment only\n").empty());
}

} // namespace
