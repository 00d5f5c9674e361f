// Recording waste off a branch's stock, and the waste report by reason and ingredient.
#include "mock/inventory/seed.h"
#include "mock/inventory/tests/inventory_service.h"
#include "mock/inventory/waste.h"

#include "mock/seed_ids.h"
#include "mock/selling/support.h"

#include <gtest/gtest.h>

namespace velto::mock::inventory {
namespace {

namespace json = boost::json;
using selling::textAt;
using WasteService = testing::InventoryDemoService;

// Records waste against a branch's sugar and reads it back as a stock movement, in the waste log
// and in the report. The recording tests first give the sugar row a small quantity and a cost with
// a half in it, so that the limits and the rounding show. Refusals are checked by comparing the
// stock and movement tables before and after. The report test writes its own movements straight
// into the table instead, because it needs chosen dates and a missing reason. The path below takes
// the branch id in place of %1.
const QString kWastePath = QStringLiteral("/inventory/branches/%1/waste");

// Zamalek's sugar holds 1.5 at 12.5 piastres a gram: small enough to see every figure.
MockRow wasteFixture(const WasteService &s)
{
    // Hands back the live row, so a test can keep it and see the quantity a request leaves behind.
    // It is dereferenced unchecked: Zamalek's sugar has to be in the seed.
    MockRow stock = s.db()
                        .table(QStringLiteral("branch_stock"))
                        .find(InvIds::branchStock(u"zamalek", u"sugar"));
    (*stock)["on_hand"] = 1.5;
    (*stock)["cost_per_unit"] = 12.5;
    return stock;
}

std::string sugarId()
{
    return MenuSeedIds::ingredient(u"sugar").toStdString();
}

TEST(InventoryWasteMock, ARefusedRecordLeavesStockAndHistoryAsTheyWere)
{
    const WasteService s;
    wasteFixture(s);
    const QString zamalek = kWastePath.arg(SeedIds::zamalek());
    struct Case
    {
        const char *name;
        json::object body;
        int status;
        const char *message;
    };
    const std::string sugar = sugarId();
    const std::string hibiscus = MenuSeedIds::ingredient(u"hibiscus").toStdString();
    // Messages are searched for within the body, so a case may give only the start of one. The
    // dash is written as its UTF-8 bytes, and the space after it also ends the last hex escape.
    // The 1e300 case exceeds the stock as well, yet the cost rule answers, so that check comes
    // before the one on stock: 1e300 × 12.5 is a finite double but far beyond a 64-bit integer.
    const Case cases[] = {
        {"a reason the record does not take",
         {{"reason", "refund"}, {"quantity", 1}, {"org_ingredient_id", sugar}},
         400,
         "reason must be one of: expired, spoiled, damaged, overproduction, order_cancelled, "
         "theft, other"},
        {"a reason that is no text",
         {{"reason", 3}, {"quantity", 1}, {"org_ingredient_id", sugar}},
         400,
         "reason must be one of:"},
        {"no quantity",
         {{"reason", "expired"}, {"org_ingredient_id", sugar}},
         400,
         "quantity must be greater than 0"},
        {"zero",
         {{"reason", "expired"}, {"quantity", 0}, {"org_ingredient_id", sugar}},
         400,
         "quantity must be greater than 0"},
        {"below zero",
         {{"reason", "expired"}, {"quantity", -1}, {"org_ingredient_id", sugar}},
         400,
         "quantity must be greater than 0"},
        {"a quantity sent as text",
         {{"reason", "expired"}, {"quantity", "1"}, {"org_ingredient_id", sugar}},
         400,
         "quantity must be greater than 0"},
        {"an ingredient of no catalogue",
         {{"reason", "expired"}, {"quantity", 1}, {"org_ingredient_id", "nope"}},
         400,
         "Ingredient not found in this organization's catalog"},
        {"an ingredient id that is no text",
         {{"reason", "expired"}, {"quantity", 1}, {"org_ingredient_id", 7}},
         400,
         "Ingredient not found in this organization's catalog"},
        {"more than is there",
         {{"reason", "expired"}, {"quantity", 2}, {"org_ingredient_id", sugar}},
         400,
         "Only 1.500 on hand \xE2\x80\x94 cannot waste 2.000."},
        {"a cost past any real amount",
         {{"reason", "expired"}, {"quantity", 1e300}, {"org_ingredient_id", sugar}},
         400,
         "This waste does not come to a real amount."},
    };
    // Taken after the fixture has changed the sugar row, so only what the requests do can make a
    // difference.
    const std::string before = s.tables({"branch_stock", "stock_movements"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MockResponse answer = s.respond("POST", zamalek, c.body);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_NE(answer.body.toStdString().find(c.message), std::string::npos)
            << answer.body.toStdString();
    }
    EXPECT_EQ(s.tables({"branch_stock", "stock_movements"}), before);
    // Hibiscus is not stocked at New Cairo: nothing there to waste.
    const MockResponse none
        = s.respond("POST", kWastePath.arg(SeedIds::newCairo()),
                    {{"reason", "expired"}, {"quantity", 1}, {"org_ingredient_id", hibiscus}});
    // A missing stock row is treated as 0 on hand, so the answer is the usual shortage message and
    // not a 404.
    EXPECT_EQ(none.status, 400);
    EXPECT_NE(none.body.toStdString().find("Only 0.000 on hand"), std::string::npos);
    // Cutting the id to its first eight characters leaves one that no branch has, which gives 404.
    EXPECT_EQ(s.respond("POST", kWastePath.arg(SeedIds::zamalek().left(8)),
                        {{"reason", "expired"}, {"quantity", 1}, {"org_ingredient_id", sugar}})
                  .status,
              404);
    // Zamalek's manager records at Zamalek only.
    const WasteService manager(Persona::Manager);
    EXPECT_EQ(manager
                  .respond("POST", kWastePath.arg(SeedIds::maadi()),
                           {{"reason", "expired"}, {"quantity", 1}, {"org_ingredient_id", sugar}})
                  .status,
              403);
    // Compared again because more refused requests have gone to this service since the loop.
    EXPECT_EQ(s.tables({"branch_stock", "stock_movements"}), before);
}

TEST(InventoryWasteMock, WastingAllThatIsThereLeavesNoneAndKeepsTheCost)
{
    const WasteService s;
    const MockRow stock = wasteFixture(s);
    // Exactly what is on hand may be wasted: 1.5 of 1.5 passes, while the 2 tried in the refusals
    // did not.
    const json::value row = s.answer("POST", kWastePath.arg(SeedIds::zamalek()),
                                     {{"reason", "spoiled"},
                                      {"quantity", 1.5},
                                      {"org_ingredient_id", sugarId()},
                                      {"note", "  "}});
    EXPECT_EQ((*stock)["on_hand"].to_number<double>(), 0.0);
    const json::object &stored = row.as_object();
    // The request gives a positive quantity, but the movement is stored with its sign, so stock
    // going out is negative.
    EXPECT_EQ(stored.at("quantity").to_number<double>(), -1.5);
    EXPECT_EQ(stored.at("balance_after").to_number<double>(), 0.0);
    // The flag is for balances under zero; landing on exactly 0 does not set it.
    EXPECT_FALSE(stored.at("below_zero").as_bool());
    // The cost is kept twice: 12.5 rounded to a whole 13, and the exact figure beside it. The
    // report test fills in only the exact one, so the report's values rest on that.
    EXPECT_EQ(stored.at("unit_cost").as_int64(), 13);
    EXPECT_EQ(stored.at("unit_cost_exact").to_number<double>(), 12.5);
    EXPECT_TRUE(stored.at("note").is_null()); // only spaces
    EXPECT_EQ(textAt(stored, "waste_source"), u"dashboard");
    EXPECT_EQ(textAt(stored, "created_by_name"), u"Layla Mansour");
    // The stock row and the movement carry the same time as text, so the two must be stamped from
    // one reading of the clock.
    EXPECT_EQ(textAt(*stock, "last_movement_at"), textAt(stored, "created_at"));
    // The waste log lists it first.
    const json::value log = s.answer("GET", kWastePath.arg(SeedIds::zamalek()));
    EXPECT_EQ(log.as_array().front().at("id"), stored.at("id"));
}

TEST(InventoryWasteMock, TheReportSumsByReasonAndIngredientWithinItsBounds)
{
    const WasteService s;
    MockTable &movements = s.db().table(QStringLiteral("stock_movements"));
    // Seeded waste would add to the sums below. Movements of other types stay in the table, so the
    // report also has to pass over them.
    movements.removeWhere(
        [](const json::object &row) { return textAt(row, "movement_type") == u"waste"; });
    const std::string zamalek = SeedIds::zamalek().toStdString();
    // Takes a positive quantity and stores it negated, as a recorded waste is. One text serves as
    // both the ingredient's id and its name, which keeps the expected rows short. Going past the
    // service allows a null reason, a null cost and a fixed date.
    const auto waste = [&](const char *ingredient, double quantity, json::value reason,
                           json::value cost, const char *at) {
        movements.insert({{"movement_type", "waste"},
                          {"branch_id", zamalek},
                          {"org_ingredient_id", ingredient},
                          {"ingredient_name", ingredient},
                          {"unit", "g"},
                          {"quantity", -quantity},
                          {"reason", reason},
                          {"unit_cost_exact", cost},
                          {"created_at", at}},
                         false);
    };
    waste("milk", 1, "expired", 12.5, "2026-10-01T00:00:00.000Z"); // at the lower bound
    waste("milk", 2, "expired", 10, "2026-10-02T00:00:00.000Z");
    waste("milk", 3, nullptr, 10, "2026-10-03T00:00:00.000Z");       // no reason: "other"
    waste("beans", 5, "theft", nullptr, "2026-10-04T00:00:00.000Z"); // no cost known
    waste("beans", 1, "theft", 90, "2026-10-05T00:00:00.000Z");      // at the upper bound
    waste("cups", 9, "damaged", 1, "2026-10-06T00:00:00.000Z");      // after it
    api::ApiQuery window;
    // Both ends belong to the window: the milk at the very start and the beans at the very end are
    // summed, while the cups a day later are left out. The transfer differences work otherwise and
    // leave their end out.
    window.add(QStringLiteral("from"), QStringLiteral("2026-10-01T00:00:00Z"));
    window.add(QStringLiteral("to"), QStringLiteral("2026-10-05T00:00:00Z"));
    const QString path
        = QStringLiteral("/reports/branches/%1/waste-report").arg(SeedIds::zamalek());
    const MockResponse answer = s.respond("GET", path, {}, window);
    ASSERT_EQ(answer.status, 200);
    // The value is kept as serialized text, so that a null and a number can be compared in one
    // tuple type.
    std::vector<std::tuple<std::string, std::string, double, std::string>> rows;
    const json::value report = WasteService::parsed(answer);
    for (const json::value &row : report.as_array())
        rows.emplace_back(std::string(row.at("reason").as_string()),
                          std::string(row.at("org_ingredient_id").as_string()),
                          row.at("waste_qty").to_number<double>(),
                          json::serialize(row.at("waste_value")));
    // 1 × 12.5 + 2 × 10 = 32.5 rounds up; one line without a cost leaves the beans unvalued.
    EXPECT_EQ(rows, (std::vector<std::tuple<std::string, std::string, double, std::string>>{
                        {"theft", "beans", 6, "null"},
                        {"expired", "milk", 3, "33"},
                        {"other", "milk", 3, "30"}}));
    api::ApiQuery empty;
    empty.add(QStringLiteral("from"), QStringLiteral("2026-11-01T00:00:00Z"));
    // A start with no end is accepted, and a window without waste gives an empty list.
    EXPECT_EQ(WasteService::parsed(s.respond("GET", path, {}, empty)).as_array().size(), 0u);
    api::ApiQuery bad;
    bad.add(QStringLiteral("to"), QStringLiteral("yesterday"));
    // A bound that is no date is refused, not ignored; ignoring it would quietly widen the report.
    EXPECT_EQ(s.respond("GET", path, {}, bad).status, 400);
    // Every branch the persona sees.
    const json::value all = s.answer(
        "GET",
        QStringLiteral("/reports/branches/00000000-0000-0000-0000-000000000000/waste-report"));
    // With no window the cups count too, which makes four groups where the window gave three.
    EXPECT_EQ(all.as_array().size(), 4u);
    // Halves go up towards the larger number and not away from zero, so 12.5 becomes 13 but −12.5
    // becomes −12. Transfer differences round half to even instead, where 2.5 becomes 2.
    EXPECT_EQ(wasteValueMinor(12.5), 13);
    EXPECT_EQ(wasteValueMinor(-12.5), -12);
}

} // namespace
} // namespace velto::mock::inventory
