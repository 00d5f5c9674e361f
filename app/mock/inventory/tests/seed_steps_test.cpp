// The seed's waste, transfers and purchasing: their rows, and their movements inside each pair's
// stock history (the walk test holds every pair's balances to its on-hand).
#include "mock/inventory/seed.h"
#include "mock/inventory/tests/inventory_service.h"
#include "mock/inventory/transfers.h"

#include "mock/seed_ids.h"
#include "mock/selling/support.h"

#include <gtest/gtest.h>

namespace velto::mock::inventory {
namespace {

namespace json = boost::json;
using selling::textAt;

// Builds the seeded inventory demo in each test and compares stored rows with figures written out
// by hand. A row is reached either by rebuilding its deterministic seed id and calling find, or by
// scanning a table and filtering on a type, note or source id. The scans gather counts or
// quantities, so a surplus or lost movement fails a test just as a wrong value does. Waste,
// transfers and purchasing each have one test, and each takes its own service, so no state passes
// between them.
MockRow seedMovement(MockDb &db, const QString &id)
{
    return db.table(QStringLiteral("stock_movements")).find(id);
}

// Two waste rows stand for the two ways of recording: one from a device on behalf of a menu item,
// one from the dashboard for the ingredient itself. A fixed total guards the rest of the list.
TEST(InventorySeedSteps, WasteIsBookedWithItsPeopleCostsAndSubject)
{
    const testing::InventoryDemoService s;
    // The reference comes from s, which has to stay in scope for as long as db is used.
    MockDb &db = s.db();
    std::size_t waste = 0;
    db.table(QStringLiteral("stock_movements")).each([&](const json::object &row) {
        if (textAt(row, "movement_type") == u"waste")
            ++waste;
    });
    EXPECT_EQ(waste, 14u);
    // The latte thrown away at Zamalek: its beans at the branch's own cost of 92.4.
    const MockRow latte
        = seedMovement(db, mockUuid(u"waste:zamalek:house_blend:2026-10-08T06:30:00Z"));
    // An assertion, not an expectation: the lines below dereference the row, so a missing one must
    // end the test here.
    ASSERT_TRUE(latte);
    EXPECT_EQ((*latte)["quantity"].to_number<double>(), -36);
    // The whole-number cost is rounded from the exact one, 92.4 to 92, and both are kept on the
    // row.
    EXPECT_EQ((*latte)["unit_cost"].as_int64(), 92);
    EXPECT_DOUBLE_EQ((*latte)["unit_cost_exact"].to_number<double>(), 92.4);
    // The value follows from the exact cost: 36 × 92.4 = 3326.4, stored as 3326. Working from the
    // rounded cost would give 36 × 92 = 3312.
    EXPECT_EQ((*latte)["waste_value_minor"].as_int64(), 3326); // 3326.4
    EXPECT_EQ(textAt(*latte, "created_by_name"), u"Youssef Nabil");
    EXPECT_EQ(textAt(*latte, "approved_by_name"), u"Karim Adel");
    EXPECT_EQ(textAt(*latte, "waste_subject_kind"), u"menu_item");
    EXPECT_EQ(textAt(*latte, "waste_subject_name"), u"Latte");
    // This counts the subject, not the stock: two lattes account for the 36 taken from the beans,
    // 18 each. The sign differs too, positive here and negative in quantity.
    EXPECT_EQ((*latte)["waste_quantity"].to_number<double>(), 2);
    EXPECT_EQ(textAt(*latte, "waste_unit"), u"pcs");
    EXPECT_EQ(textAt(*latte, "device_name"), u"Counter 1");
    EXPECT_EQ(textAt(*latte, "occurred_at"), u"2026-10-08T06:29:00.000Z");
    // The time in the row's seed id is this one, not the moment a minute earlier when the waste
    // occurred.
    EXPECT_EQ(textAt(*latte, "received_at"), u"2026-10-08T06:30:00.000Z");
    // Recorded on the dashboard: no device, no separate reception, the ingredient as subject.
    const MockRow milk
        = seedMovement(db, mockUuid(u"waste:zamalek:full_milk:2026-10-08T05:40:00Z"));
    ASSERT_TRUE(milk);
    EXPECT_EQ(textAt(*milk, "created_by_name"), u"Karim Adel");
    EXPECT_EQ(textAt(*milk, "note"), u"Two cartons past their date");
    EXPECT_TRUE((*milk)["device_id"].is_null());
    EXPECT_TRUE((*milk)["received_at"].is_null());
    EXPECT_EQ(textAt(*milk, "waste_subject_name"), textAt(*milk, "ingredient_name"));
    EXPECT_EQ(textAt(*milk, "waste_source"), u"dashboard");
}

TEST(InventorySeedSteps, TransfersMoveStockOutOfOneBranchIntoTheOther)
{
    const testing::InventoryDemoService s;
    MockDb &db = s.db();
    const QString t1 = idOf({u"transfer:t1"});
    std::vector<std::pair<QString, double>> moves;
    db.table(QStringLiteral("stock_movements")).each([&](const json::object &row) {
        // Matching on the source alone, whatever the type, lets a stray movement booked against
        // the transfer show up in the comparison.
        if (textAt(row, "source_id") == t1)
            moves.emplace_back(textAt(row, "movement_type"),
                               row.at("quantity").to_number<double>());
    });
    // Pairs sort by type first, so transfer_in precedes transfer_out and the table's own order
    // doesn't matter.
    std::sort(moves.begin(), moves.end());
    EXPECT_EQ(moves,
              (std::vector<std::pair<QString, double>>{{QStringLiteral("transfer_in"), 2000},
                                                       {QStringLiteral("transfer_out"), -2000}}));
    // Registration numbers them in time order, the open and cancelled ones after the received.
    MockTable &transfers = db.table(QStringLiteral("stock_transfers"));
    std::vector<std::pair<std::string, std::string>> numbered;
    for (const char *key : {"t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9"}) {
        const MockRow row = transfers.find(idOf({u"transfer:", QString::fromLatin1(key)}));
        ASSERT_TRUE(row) << key;
        numbered.emplace_back(textAt(*row, "reference").toStdString(),
                              textAt(*row, "status").toStdString());
    }
    // The received transfers are keyed newest first, so t5 takes TR-1 and t1 takes TR-5. The
    // others are numbered on from TR-6, whatever their status.
    EXPECT_EQ(numbered, (std::vector<std::pair<std::string, std::string>>{{"TR-5", "received"},
                                                                          {"TR-4", "received"},
                                                                          {"TR-3", "received"},
                                                                          {"TR-2", "received"},
                                                                          {"TR-1", "received"},
                                                                          {"TR-6", "requested"},
                                                                          {"TR-7", "draft"},
                                                                          {"TR-8", "cancelled"},
                                                                          {"TR-9", "dispatched"}}));
    const MockRow first = transfers.find(t1);
    const json::object &line = (*first)["lines"].as_array().front().as_object();
    // The line's received quantity has to agree with the 2000 that the transfer_in movement adds.
    EXPECT_EQ(line.at("qty_received").to_number<double>(), 2000);
    // A second registration over the same tables adds nothing.
    const std::string before = s.tables({"stock_transfers"});
    state::testing::LocalCatalogPort rules;
    convertSeedTransfers(db, rules);
    // The table is compared as text taken before and after, so a renumbered or altered transfer
    // fails as surely as an added one.
    EXPECT_EQ(s.tables({"stock_transfers"}), before);
}

TEST(InventorySeedSteps, PurchaseOrdersAndReceiptsWithTheirStockIn)
{
    const testing::InventoryDemoService s;
    MockDb &db = s.db();
    MockTable &orders = db.table(QStringLiteral("purchase_orders"));
    // The nine seeded, and one for each delivery the stock walk adds.
    std::size_t walked = 0;
    db.table(QStringLiteral("stock_movements")).each([&](const json::object &row) {
        walked += textAt(row, "note") == u"Supplier delivery" ? 1 : 0;
    });
    // With no walked delivery the next check would still pass on nine orders, so the walk must be
    // shown to have added some.
    EXPECT_GT(walked, 0u);
    EXPECT_EQ(orders.length(), 9u + walked);
    const MockRow partial = orders.find(idOf({u"purchase-order:po-1041"}));
    ASSERT_TRUE(partial);
    EXPECT_EQ(textAt(*partial, "status"), u"partially_received");
    // A partly received order has no reception time of its own yet.
    EXPECT_TRUE((*partial)["received_at"].is_null());
    EXPECT_EQ(textAt(*partial, "updated_at"), textAt(*partial, "created_at"));
    EXPECT_EQ(textAt(*partial, "supplier_name"), u"Meadow Dairy");
    const MockRow line = db.table(QStringLiteral("purchase_order_lines"))
                             .find(idOf({u"purchase-order:po-1041:line:0"}));
    ASSERT_TRUE(line);
    EXPECT_EQ((*line)["units_per_purchase_unit"].to_number<double>(), 1000);
    EXPECT_EQ((*line)["line_cost"].as_int64(), 270000);
    // Eight receipt lines reach the stock, the returned sleeve of lids going out.
    std::vector<double> received;
    const QString returned = idOf({u"goods-receipt:r-1039-b"});
    db.table(QStringLiteral("stock_movements")).each([&](const json::object &row) {
        // Walked deliveries share the purchase_in type, and only their note tells them apart from
        // the seeded receipts.
        if (textAt(row, "movement_type") == u"purchase_in"
            && textAt(row, "note") != u"Supplier delivery")
            received.push_back(row.at("quantity").to_number<double>());
        if (textAt(row, "source_id") == returned) {
            EXPECT_EQ(textAt(row, "note"), u"Crushed sleeve returned to the driver");
        }
    });
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, (std::vector<double>{-50, 48, 500, 1000, 2000, 8000, 36000}));
    const MockRow receipt = db.table(QStringLiteral("goods_receipts")).find(returned);
    ASSERT_TRUE(receipt);
    const json::object &back = (*receipt)["lines"].as_array().front().as_object();
    // A return is a receipt line with a negative quantity, the same sign as its stock movement,
    // while its unit cost stays positive.
    EXPECT_EQ(back.at("quantity").to_number<double>(), -50);
    EXPECT_EQ(back.at("unit_cost").as_int64(), 60);
    EXPECT_EQ(textAt(*receipt, "received_by_name"), u"Karim Adel");
}

} // namespace
} // namespace velto::mock::inventory
