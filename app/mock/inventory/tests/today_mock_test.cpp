// The demo's inventory day-view reads: low stock with its reorder suggestion and the valuation of
// what a branch or an organisation holds.
#include "mock/inventory/register.h"
#include "mock/inventory/tests/inventory_service.h"

#include "mock/admin/register.h"
#include "mock/menu/register.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"
#include "state/testing/catalog_port.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::mock::inventory {
namespace {

namespace json = boost::json;
using selling::textAt;

// Runs the low-stock and valuation reads against stock rows that the test itself chooses. Each
// test empties Zamalek's rows in the service's own tables and puts a few known ones back, so the
// expected figures can be worked out from the test alone. The row builder leaves the branch out,
// and the helper that stores the rows fills it in. Other branches keep their seeded stock, which
// the organisation-wide valuation relies on.
struct TodayService : testing::InventoryDemoService
{
    [[nodiscard]] json::value answer(const QString &path) const
    {
        return InventoryDemoService::answer("GET", path);
    }

    // Empties the branch's stock and puts back the rows given.
    void onlyStock(const QString &branch, std::vector<json::object> rows) const
    {
        MockTable &stock = db().table(QStringLiteral("branch_stock"));
        // The old rows must go before the new ones come in, or the inserted rows would be removed
        // with them.
        stock.removeWhere(
            [&](const json::object &row) { return textAt(row, "branch_id") == branch; });
        for (json::object &row : rows) {
            // Set before the move below; afterwards the row's contents belong to the table.
            row["branch_id"] = jsonString(branch);
            stock.insert(std::move(row), false);
        }
    }
};

// The id comes from the key alone, so "sugar" gives "stock-sugar" at whichever branch. Use a key
// once per branch and for one branch per test, or two rows share an id. Passing nullptr stores a
// JSON null, which is how a missing par or cost is written.
json::object stock(const char *key, json::value onHand, json::value parMin, json::value parMax,
                   json::value cost)
{
    const QString id = MenuSeedIds::ingredient(QString::fromLatin1(key));
    return {{"id", jsonString(QStringLiteral("stock-") + QString::fromLatin1(key))},
            {"org_ingredient_id", jsonString(id)},
            {"on_hand", onHand},
            {"par_min", parMin},
            {"par_max", parMax},
            {"cost_per_unit", cost}};
}

TEST(InventoryTodayMock, LowStockSuggestsUpToTheMaximumPar)
{
    const TodayService s;
    const QString zamalek = SeedIds::zamalek();
    // Sugar is short and fills to its maximum: 25 − 4 = 21. Cocoa sits exactly at its minimum and
    // has no maximum, so it is listed with 0. Ice is well above its minimum, and mint is below
    // zero but has a minimum of 0.
    s.onlyStock(zamalek,
                {stock("sugar", 4, 10, 25, nullptr), stock("cocoa", 10, 10, nullptr, nullptr),
                 stock("ice", 50, 10, nullptr, nullptr), stock("mint", -2, 0, nullptr, nullptr)});
    const json::value rows
        = s.answer(QStringLiteral("/reports/branches/") + zamalek + QStringLiteral("/low-stock"));
    // At the minimum is low; above it or without a positive minimum is not.
    ASSERT_EQ(rows.as_array().size(), 2u);
    EXPECT_EQ(rows.at(0).at("ingredient_name"), "Cocoa powder");
    // Read through to_number because JSON keeps integers and doubles as different kinds, and this
    // accepts either.
    EXPECT_EQ(rows.at(0).at("suggested_qty").to_number<double>(), 0);
    EXPECT_EQ(rows.at(1).at("ingredient_name"), "Sugar");
    EXPECT_EQ(rows.at(1).at("suggested_qty").to_number<double>(), 21);
    EXPECT_EQ(rows.at(1).at("branch_name"), "Zamalek");
}

TEST(InventoryTodayMock, TheValuationRoundsHalfUpAndCountsWhatHasNoCost)
{
    const TodayService s;
    const QString zamalek = SeedIds::zamalek();
    // Pistachio paste has no catalogue cost; one costed row of 2.5 units at 3 piastres is worth 8.
    s.onlyStock(zamalek, {stock("sugar", 2.5, nullptr, nullptr, 3.0),
                          stock("pistachio_paste", 4, nullptr, nullptr, nullptr)});
    const json::value answer = s.answer(QStringLiteral("/reports/branches/") + zamalek
                                        + QStringLiteral("/inventory-valuation"));
    // 2.5 × 3 = 7.5, rounded up to 8. The uncosted paste adds nothing to the total and is counted
    // apart.
    EXPECT_EQ(answer.at("total_value").to_number<double>(), 8);
    EXPECT_EQ(answer.at("unknown_cost_count").to_number<double>(), 1);
    const json::array &items = answer.at("items").as_array();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].at("ingredient_name"), "Pistachio paste");
    EXPECT_TRUE(items[0].at("value").is_null());
    EXPECT_EQ(items[0].at("on_hand").to_number<double>(), 4);
    EXPECT_EQ(items[1].at("value").to_number<double>(), 8);
    // The organisation's valuation takes every branch's rows.
    const json::value org = s.answer(QStringLiteral("/reports/orgs/") + SeedIds::oakrunOrg()
                                     + QStringLiteral("/inventory-valuation"));
    // Zamalek's rows come to 8 by themselves, so more than 8 can only come from other branches.
    EXPECT_GT(org.at("total_value").to_number<double>(), 8);
}

// Both lists order names as the service does, without regard to case.
TEST(InventoryTodayMock, NamesOrderWithoutRegardToCase)
{
    const TodayService s;
    const QString zamalek = SeedIds::zamalek();
    // The handle points at the stored catalogue row, so the rename below reaches both reads.
    const MockRow sugar
        = s.db().table(QStringLiteral("org_ingredients")).find(MenuSeedIds::ingredient(u"sugar"));
    ASSERT_TRUE(sugar);
    (*sugar)["name"] = "almond sugar";
    s.onlyStock(zamalek, {stock("sugar", 4, 10, 25, 3.0), stock("cocoa", 10, 10, nullptr, 2.0)});
    const QString branch = QStringLiteral("/reports/branches/") + zamalek;
    const json::value low = s.answer(branch + QStringLiteral("/low-stock"));
    const json::value valued = s.answer(branch + QStringLiteral("/inventory-valuation"));
    // Addresses are looped over so that neither list is copied; both answers outlive the loop.
    for (const json::value *rows : {&low, &valued.at("items")}) {
        ASSERT_EQ(rows->as_array().size(), 2u);
        // A plain byte comparison would put "Cocoa powder" first, since a capital C sorts before a
        // small a.
        EXPECT_EQ(rows->at(0).at("ingredient_name"), "almond sugar");
        EXPECT_EQ(rows->at(1).at("ingredient_name"), "Cocoa powder");
    }
}

} // namespace
} // namespace velto::mock::inventory
