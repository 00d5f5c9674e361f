// The seed's stock history: every stocked pair's movements walk back from what it holds now, each
// balance the one after it less its change, with counts booked and deliveries where stock rose.
#include "mock/inventory/register.h"
#include "mock/inventory/seed.h"
#include "mock/inventory/tests/inventory_service.h"

#include "mock/admin/register.h"
#include "mock/menu/register.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "state/testing/catalog_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace velto::mock::inventory {
namespace {

namespace json = boost::json;
using selling::textAt;

std::shared_ptr<MockServer> walkedDemo()
{
    return testing::InventoryDemoService().server;
}

TEST(InventoryStockWalk, EveryPairsStockEndsItsMovementWalk)
{
    const auto server = walkedDemo();
    MockDb &db = server->context().db();
    std::map<QString, std::vector<MockRow>> byPair;
    for (const MockRow &row : db.table(QStringLiteral("stock_movements")).rows())
        byPair[textAt(*row, "branch_stock_id")].push_back(row);
    std::size_t walked = 0;
    for (const MockRow &stock : db.table(QStringLiteral("branch_stock")).rows()) {
        const QString id = textAt(*stock, "id");
        SCOPED_TRACE(id.toStdString());
        std::vector<MockRow> rows = byPair[id];
        ASSERT_FALSE(rows.empty());
        // Newest first; within one instant the table keeps the walk's order, newest first.
        std::stable_sort(rows.begin(), rows.end(), [](const MockRow &a, const MockRow &b) {
            return textAt(*a, "created_at") > textAt(*b, "created_at");
        });
        EXPECT_EQ((*rows.front())["balance_after"].to_number<double>(),
                  (*stock)["on_hand"].to_number<double>());
        EXPECT_EQ(textAt(*rows.front(), "created_at"), textAt(*stock, "last_movement_at"));
        for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
            const double newer = (*rows[i])["balance_after"].to_number<double>();
            const double change = (*rows[i])["quantity"].to_number<double>();
            EXPECT_NEAR((*rows[i + 1])["balance_after"].to_number<double>(), newer - change, 1e-6)
                << textAt(*rows[i], "id").toStdString();
            EXPECT_EQ((*rows[i])["below_zero"].as_bool(), newer < 0);
        }
        ++walked;
    }
    EXPECT_GT(walked, 60u);
    // Oat milk at Zamalek is oversold: its newest movement leaves it below zero.
    const MockRow oat = db.table(QStringLiteral("branch_stock"))
                            .find(InvIds::branchStock(u"zamalek", u"oat_milk"));
    ASSERT_TRUE(oat);
    EXPECT_EQ((*oat)["on_hand"].to_number<double>(), -350);
}

// The walk's thousands of movements are held packed, oldest first as the service books them (the
// walk above reads one instant's rows in the table's order).
TEST(InventoryStockWalk, MovementsAreHeldPackedOldestFirst)
{
    const auto server = walkedDemo();
    MockTable &movements = server->context().db().table(QStringLiteral("stock_movements"));
    const std::size_t rows = movements.length();
    EXPECT_GT(rows, 1000u);
    EXPECT_EQ(movements.packedRows().first, rows);
    QString before;
    movements.each([&](const json::object &row) {
        const QString at = textAt(row, "created_at");
        EXPECT_LE(before, at) << textAt(row, "id").toStdString();
        before = at;
    });
    EXPECT_EQ(movements.packedRows().first, rows);
}

TEST(InventoryStockWalk, CountsBookTheirVarianceAndDeliveriesExplainRises)
{
    const auto server = walkedDemo();
    MockDb &db = server->context().db();
    std::size_t deliveries = 0;
    std::size_t counts = 0;
    for (const MockRow &row : db.table(QStringLiteral("stock_movements")).rows()) {
        const QString type = textAt(*row, "movement_type");
        if (type == u"purchase_in") {
            EXPECT_EQ(textAt(*row, "source_type"), u"goods_receipt");
            // Every delivery is a received order's receipt: Zamalek's almond milk came in with
            // no order behind it, and its supplier's spend left it out.
            const MockRow receipt
                = db.table(QStringLiteral("goods_receipts")).find(textAt(*row, "source_id"));
            ASSERT_TRUE(receipt) << textAt(*row, "id").toStdString();
            const MockRow order = db.table(QStringLiteral("purchase_orders"))
                                      .find(textAt(*receipt, "purchase_order_id"));
            ASSERT_TRUE(order);
            EXPECT_EQ(textAt(*order, "branch_id"), textAt(*row, "branch_id"));
            if (textAt(*row, "note") != u"Supplier delivery")
                continue;
            ++deliveries;
            EXPECT_GT((*row)["quantity"].to_number<double>(), 0);
            EXPECT_EQ(textAt(*order, "status"), u"received");
            EXPECT_EQ(textAt(*receipt, "received_at"), textAt(*row, "created_at"));
            const json::array &lines = (*receipt)["lines"].as_array();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].at("quantity"), (*row)["quantity"]);
            EXPECT_EQ(lines[0].at("org_ingredient_id"), (*row)["org_ingredient_id"]);
        } else if (type == u"waste" || type.startsWith(u"transfer_")) {
            continue;
        } else if (type == u"stock_count") {
            ++counts;
            EXPECT_EQ(textAt(*row, "source_type"), u"stocktake");
            EXPECT_FALSE(textAt(*row, "created_by").isEmpty());
        } else {
            EXPECT_EQ(type, u"sale");
            EXPECT_LT((*row)["quantity"].to_number<double>(), 0);
        }
    }
    EXPECT_GT(deliveries, 0u);
    EXPECT_GT(counts, 0u);
    // A finalized count's line is its book before the variance and the count the walk holds.
    for (const MockRow &item : db.table(QStringLiteral("stocktake_items")).rows()) {
        const json::value &book = (*item)["book_qty"];
        const json::value &counted = (*item)["counted_qty"];
        if (!book.is_number() || !counted.is_number())
            continue;
        EXPECT_NEAR((*item)["variance"].to_number<double>(),
                    counted.to_number<double>() - book.to_number<double>(), 1e-6);
    }
}

// The seeded counts once held a drawn few percent on every line and no reasons, so no report
// showed the spoilage or the theft its count recorded.
TEST(InventoryStockWalk, SeededCountsHoldTheirLinesVariancesAndReasons)
{
    const testing::InventoryDemoService s;
    const auto reportRow = [&](const char *count, const char *ingredient) -> json::object {
        const json::value report = s.answer(
            "GET", QStringLiteral("/stocktakes/") + InvIds::stocktake(QString::fromLatin1(count))
                       + QStringLiteral("/variance-report"));
        for (const json::value &row : report.at("rows").as_array()) {
            if (textAt(row.as_object(), "org_ingredient_id")
                == MenuSeedIds::ingredient(QString::fromLatin1(ingredient)))
                return row.as_object();
        }
        ADD_FAILURE() << count << " has no line of " << ingredient;
        return {};
    };
    struct Line
    {
        const char *count, *ingredient;
        double fraction; // counted against book
        const char *reason;
    };
    const Line lines[] = {
        {"zamalek-0920", "oat_milk", -0.08, "spoilage"},
        {"zamalek-0920", "matcha", -0.12, "theft"},
        {"zamalek-0920", "croissant_dough", -0.07, "miscount"},
        {"zamalek-0920", "sugar", 0.02, nullptr},
        {"zamalek-0920", "ethiopia", 0, nullptr},
        {"zamalek-1004", "full_milk", -0.06, "spoilage"},
        {"maadi-0902", "heavy_cream", 0, nullptr},
        {"maadi-0930", "cocoa", 0.06, "miscount"},
        {"new-cairo-0912", "sugar", -0.1, "breakage"},
    };
    for (const Line &line : lines) {
        SCOPED_TRACE(std::string(line.count) + " " + line.ingredient);
        const json::object row = reportRow(line.count, line.ingredient);
        if (row.empty())
            continue;
        const double book = row.at("book_qty").to_number<double>();
        const double counted = row.at("counted_qty").to_number<double>();
        // Within one step of the unit's rounding.
        const double step = textAt(row, "unit") == u"pcs" ? 1 : 10;
        EXPECT_NEAR(counted - book, line.fraction * book, step);
        if (line.fraction == 0) {
            EXPECT_EQ(counted, book);
        }
        EXPECT_EQ(textAt(row, "variance_reason"),
                  line.reason ? QString::fromLatin1(line.reason) : QString());
    }
    // The movement a finalized count booked carries its line's reason.
    bool booked = false;
    for (const MockRow &row : s.db().table(QStringLiteral("stock_movements")).rows()) {
        if (textAt(*row, "source_id") == InvIds::stocktake(u"zamalek-0920")
            && textAt(*row, "org_ingredient_id") == MenuSeedIds::ingredient(u"matcha")) {
            EXPECT_EQ(textAt(*row, "reason"), u"theft");
            booked = true;
        }
    }
    EXPECT_TRUE(booked);

    // The open count holds the lines counted so far, off the present stock by their variance.
    const json::value open
        = s.answer("GET", QStringLiteral("/stocktakes/") + InvIds::stocktake(u"new-cairo-1008"));
    std::map<QString, const json::object *> items;
    for (const json::value &item : open.at("items").as_array())
        items[textAt(item.as_object(), "org_ingredient_id")] = &item.as_object();
    const json::object *blend = items[MenuSeedIds::ingredient(u"house_blend")];
    const json::object *lid = items[MenuSeedIds::ingredient(u"hot_lid")];
    const json::object *ice = items[MenuSeedIds::ingredient(u"ice")];
    const json::object *hibiscus = items[MenuSeedIds::ingredient(u"hibiscus")];
    ASSERT_TRUE(blend && lid && ice && hibiscus);
    EXPECT_EQ(blend->at("counted_qty").to_number<double>(), 2100); // 2400 less 12.5 %
    EXPECT_EQ(textAt(*blend, "variance_reason"), u"miscount");
    EXPECT_TRUE(lid->at("counted_qty").is_number());
    EXPECT_TRUE(ice->at("counted_qty").is_null());
    // New Cairo stocks no hibiscus: a new line, not counted.
    EXPECT_TRUE(hibiscus->at("is_new").as_bool());
    EXPECT_TRUE(hibiscus->at("counted_qty").is_null());
}

} // namespace
} // namespace velto::mock::inventory

namespace velto::mock::inventory {
namespace {

// The present quantity the walk starts from: the set figure of a pair, else a draw between the
// branch's scaled pars (or days of use), never the old two to eight days of use.
TEST(InventoryStockWalk, PresentQuantitiesAreSetFiguresOrADrawBetweenThePars)
{
    struct Row
    {
        const char *name;
        const char *branch;
        double scale;
        const char *ingredient;
        const char *unit;
        std::optional<double> parMin, parMax;
        double daily;
        double low, high; // the figure lies within, both included
    };
    const Row rows[] = {
        {"below zero, set", "zamalek", 1.0, "oat_milk", "ml", 4000, 9000, 1800, -350, -350},
        {"empty, set", "zamalek", 1.0, "croissant_dough", "pcs", 30, 96, 22, 0, 0},
        {"set at New Cairo", "new-cairo", 1.2, "house_blend", "g", 3000, 7000, 1400, 2400, 2400},
        // 3000 × 1.3 to 7000 × 0.9.
        {"drawn between the pars", "zamalek", 1.0, "house_blend", "g", 3000, 7000, 1400, 3900,
         6300},
        // No pars: 1.2 and 4 days of 9000 g at scale 1.2, × 1.3 and × 0.9.
        {"drawn from days of use", "new-cairo", 1.2, "ice", "g", std::nullopt, std::nullopt, 9000,
         16850, 38880},
        {"a scaled piece count", "maadi", 0.9, "croissant_dough", "pcs", 30, 96, 22, 35, 78},
        // Keys the listed stock shares with ours draw its own figures.
        {"the listed Ethiopia at Zamalek", "zamalek", 1.0, "ethiopia", "g", 500, 1500, 250, 1130,
         1130},
        {"the listed ice at New Cairo", "new-cairo", 1.2, "ice", "g", std::nullopt, std::nullopt,
         9000, 22470, 22470},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const double figure = presentQuantity(
            QString::fromLatin1(row.branch), row.scale, QString::fromLatin1(row.ingredient),
            QString::fromLatin1(row.unit), row.parMin, row.parMax, row.daily);
        EXPECT_GE(figure, row.low);
        EXPECT_LE(figure, row.high);
        EXPECT_EQ(figure, roundToUnit(QString::fromLatin1(row.unit), figure));
    }
    // The seed stores what the rule gives.
    const auto server = walkedDemo();
    const MockRow stock = server->context()
                              .db()
                              .table(QStringLiteral("branch_stock"))
                              .find(InvIds::branchStock(u"maadi", u"hot_lid"));
    ASSERT_TRUE(stock);
    EXPECT_EQ(stock->at("on_hand").to_number<double>(), 90);
}

} // namespace
} // namespace velto::mock::inventory
