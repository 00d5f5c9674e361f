// The inventory reports of the demo service over the inventory demo's own tables: shrinkage from
// the finalised counts' shortfalls, lead time, supplier spend and the cost trend from the purchase
// orders received, consumption from the sales and waste off the stock, with their bounds, scopes
// and refusals; and the demo's reports against the inventory pages' own answers.

#include "mock/reports/inventory.h"

#include "mock/inventory/tests/inventory_service.h"

#include "mock/home/handlers.h"
#include "mock/persona.h"
#include "mock/reports/tests/test_support.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"
#include "mock/tests/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace velto::mock::reports {
namespace {

namespace json = boost::json;
using testing::jsonOf;

// The tests' times are offsets in milliseconds from one fixed instant, so a period or a lead time
// reads as a number of days and never hangs on the clock.
constexpr qint64 kInvDay = kStockDayMs;
// 2026-09-10T00:00:00Z.
constexpr qint64 kInvSept10 = 1'789'084'800'000;

// The branch forms and the organisation forms share the report names, so one name such as
// "shrinkage" can be asked for in both ways.
QString branchReportPath(const QString &branch, const char *report)
{
    return QStringLiteral("/reports/branches/") + branch + u'/' + QLatin1String(report);
}

QString orgReportPath(const char *report, const QString &org = SeedIds::oakrunOrg())
{
    return QStringLiteral("/reports/orgs/") + org + u'/' + QLatin1String(report);
}

// An empty bound leaves its parameter out of the query altogether instead of sending an empty one,
// which is how the tests ask for a report with no period.
api::ApiQuery periodQuery(InvBound from, InvBound to)
{
    api::ApiQuery query;
    if (from)
        query.set(QStringLiteral("from"), {isoMillis(*from)});
    if (to)
        query.set(QStringLiteral("to"), {isoMillis(*to)});
    return query;
}

// The reports alone over tables the test fills.
struct InventoryReportsMock : ReportsService
{
    // The base set-up runs first, because the routes and the home tables are added to the server
    // and the context of that fixture.
    void SetUp() override
    {
        ReportsService::SetUp();
        registerInventoryReportsMocks(server);
        home::seedHomeTables(context->db());
    }

    // finalized_at is written whatever the status is, so a count still "in_progress" also has a
    // time inside the period. It can then be left out only for its status, not for want of a date.
    void count(const char *id, const QString &branch, const char *status, qint64 finalizedAt)
    {
        context->db()
            .table(QStringLiteral("stocktakes"))
            .insert(json::object{{"id", id},
                                 {"branch_id", jsonString(branch)},
                                 {"status", status},
                                 {"finalized_at", jsonString(isoMillis(finalizedAt))}});
    }

    // A negative variance is a shortfall and a positive one is found stock. The line has no branch
    // of its own: it is tied to one through its count. A null reason is stored as JSON null, and
    // the default cost of 100 makes a value 100 times its quantity.
    void line(const char *count, const char *ingredient, double variance, const char *reason,
              std::optional<qint64> unitCost = 100)
    {
        json::object row{{"id", jsonString(QString::number(++m_next))},
                         {"stocktake_id", count},
                         {"org_ingredient_id", ingredient},
                         {"ingredient_name", ingredient},
                         {"unit", "g"},
                         {"variance", variance},
                         {"variance_reason", reason ? json::value(reason) : json::value(nullptr)}};
        // An unknown cost is stored as an explicit null, so the key is present on each row.
        row["unit_cost"] = unitCost ? json::value(*unitCost) : json::value(nullptr);
        context->db().table(QStringLiteral("stocktake_items")).insert(std::move(row));
    }

    // received_at is filled in for an order of any status, so a "submitted" order differs from a
    // received one by its status alone.
    void order(const char *id, const QString &branch, const char *supplier, const char *status,
               qint64 createdAt, qint64 receivedAt)
    {
        json::object row{{"id", id},
                         {"branch_id", jsonString(branch)},
                         {"supplier_name", supplier},
                         {"status", status},
                         {"created_at", jsonString(isoMillis(createdAt))},
                         {"received_at", jsonString(isoMillis(receivedAt))}};
        // A name that begins with 'X' stands for a supplier without an id, and its row has no
        // supplier_id key. Other names get "sup-" and the name, so "Beans" becomes "sup-Beans",
        // the same form that delivery() writes.
        if (*supplier != 'X')
            row["supplier_id"] = jsonString(QStringLiteral("sup-") + QLatin1String(supplier));
        context->db().table(QStringLiteral("purchase_orders")).insert(std::move(row));
    }

    // A goods receipt of one line, priced on its order line at unitCost.
    void delivery(const char *id, const QString &branch, const char *order, const char *supplier,
                  const char *ingredient, qint64 receivedAt, double quantity, qint64 lineCost,
                  qint64 unitCost)
    {
        // The order line takes its id from the receipt, so two receipts of one purchase order
        // still have a line and a unit cost each. Receipt ids must therefore differ within a test.
        // No purchase_orders row is written here.
        const std::string line = std::string(id) + "-line";
        context->db()
            .table(QStringLiteral("purchase_order_lines"))
            .insert(json::object{{"id", line}, {"unit_cost", unitCost}});
        // The sign of the quantity alone marks a return. The line cost is stored as given, so the
        // caller has to pass that as negative too: r4 below passes -2000 and -9000.
        json::object row{{"id", id},
                         {"branch_id", jsonString(branch)},
                         {"purchase_order_id", order},
                         {"supplier_id", std::string("sup-") + supplier},
                         {"supplier_name", supplier},
                         {"received_at", jsonString(isoMillis(receivedAt))},
                         {"is_return", quantity < 0}};
        row["lines"] = json::array{json::object{{"purchase_order_line_id", line},
                                                {"org_ingredient_id", ingredient},
                                                {"ingredient_name", ingredient},
                                                {"quantity", quantity},
                                                {"line_cost", lineCost}}};
        context->db().table(QStringLiteral("goods_receipts")).insert(std::move(row));
    }

    // A movement off a branch's stock, at the branch's cost per unit when `stockCost` is given.
    void movement(const char *type, const QString &branch, const char *ingredient, double used,
                  qint64 at, std::optional<double> stockCost = std::nullopt,
                  std::optional<qint64> unitCost = 4)
    {
        // The stock id joins branch and ingredient, so the same ingredient has its own cost at
        // each branch.
        const QString stockId = branch + u':' + QLatin1String(ingredient);
        // Several movements of one ingredient write the same stock row, hence put and not insert.
        // Without stockCost no row is written here, and one from an earlier call stays as it was.
        if (stockCost)
            context->db()
                .table(QStringLiteral("branch_stock"))
                .put(json::object{{"id", jsonString(stockId)}, {"cost_per_unit", *stockCost}});
        // The stored quantity is the negative of `used`: a sale of 1800 is kept as -1800, and a
        // delivery is passed as -5000 to be kept as 5000.
        json::object row{{"id", jsonString(QString::number(++m_next))},
                         {"branch_id", jsonString(branch)},
                         {"branch_stock_id", jsonString(stockId)},
                         {"movement_type", type},
                         {"org_ingredient_id", ingredient},
                         {"ingredient_name", ingredient},
                         {"unit", "ml"},
                         {"quantity", -used},
                         {"created_at", jsonString(isoMillis(at))}};
        // The movement's own cost is in whole units and defaults to 4, while the consumption test
        // sets the stock's cost to 4.2, so a value shows which of the two was used.
        row["unit_cost"] = unitCost ? json::value(*unitCost) : json::value(nullptr);
        context->db().table(QStringLiteral("stock_movements")).insert(std::move(row));
    }

    MockResponse period(Persona persona, const QString &path, InvBound from, InvBound to)
    {
        return ask(persona, path, periodQuery(from, to));
    }

private:
    // Count lines and movements draw their ids from this one counter, which starts at 0 for each
    // test because each test gets a new fixture.
    int m_next = 0;
};

TEST_F(InventoryReportsMock, ShrinkageSumsTheShortfallsOfFinalisedCountsByReasonAndIngredient)
{
    const qint64 at = kInvSept10;
    // c1 is finalised exactly at `from` and c2 exactly at the first request's `to`, so both ends
    // of the period are tried.
    count("c1", SeedIds::zamalek(), "finalized", at);
    count("c2", SeedIds::zamalek(), "finalized", at + 2 * kInvDay);
    count("open", SeedIds::zamalek(), "in_progress", at);
    count("maadi", SeedIds::maadi(), "finalized", at);
    line("c1", "milk", -1.5, "spoilage");
    line("c2", "milk", -0.25, "spoilage");
    // Without a reason the line is reported under "unexplained", as the third row below expects.
    line("c1", "beans", -0.2, nullptr);
    // Found stock is no shrinkage; an open count and another branch's count are not read.
    line("c1", "cups", 4, "miscount");
    line("open", "milk", -9, "spoilage");
    line("maadi", "milk", -7, "spoilage");
    // One line without a cost leaves its group without a value.
    line("c2", "syrup", -0.5, "theft", std::nullopt);
    // Both syrup lines have the same reason and so share a group: 0.5 without a cost and 0.5 at
    // 100.
    line("c1", "syrup", -0.5, "theft");

    const MockResponse response = period(
        Persona::Owner, branchReportPath(SeedIds::zamalek(), "shrinkage"), at, at + 2 * kInvDay);
    ASSERT_EQ(response.status, 200);
    const json::array rows = jsonOf(response.body).as_array();
    // Milk, syrup and beans remain. The cups line, with its variance of +4, gives no row at all,
    // not even one of zero.
    ASSERT_EQ(rows.size(), 3u);
    // The rows come with the largest shortfall first: milk 1.75, syrup 1.0, beans 0.2.
    EXPECT_EQ(rows[0].at("org_ingredient_id").as_string(), "milk");
    EXPECT_EQ(rows[0].at("reason").as_string(), "spoilage");
    // The two spoilage lines add up as positive amounts, 1.5 + 0.25 = 1.75, and at 100 each unit
    // the value is 175.
    EXPECT_DOUBLE_EQ(rows[0].at("shrinkage_qty").as_double(), 1.75);
    EXPECT_EQ(rows[0].at("shrinkage_value").as_int64(), 175);
    EXPECT_EQ(rows[1].at("org_ingredient_id").as_string(), "syrup");
    // The key is missing, not null, and the value is not the 50 that the one priced syrup line
    // would give. A partial sum would look like the whole loss.
    EXPECT_FALSE(rows[1].as_object().contains("shrinkage_value"));
    EXPECT_EQ(rows[2].at("reason").as_string(), "unexplained");

    // A count finalised just after `to` is left out; the bound itself counts.
    const MockResponse first
        = period(Persona::Owner, branchReportPath(SeedIds::zamalek(), "shrinkage"), at,
                 at + 2 * kInvDay - 1);
    const json::array early = jsonOf(first.body).as_array();
    // The check comes before early[0], since indexing an empty array is not allowed.
    ASSERT_FALSE(early.empty());
    // One millisecond less on `to` drops c2 and its 0.25, which leaves the 1.5 of c1.
    EXPECT_DOUBLE_EQ(early[0].at("shrinkage_qty").as_double(), 1.5);

    // The organisation reads every branch's counts.
    const MockResponse org
        = period(Persona::Owner, orgReportPath("shrinkage"), at, at + 2 * kInvDay);
    const json::array all = jsonOf(org.body).as_array();
    ASSERT_FALSE(all.empty());
    // Maadi's 7 joins Zamalek's 1.75 in one row for milk and spoilage. The open count's 9 stays
    // out here as well, or the sum would be 17.75.
    EXPECT_DOUBLE_EQ(all[0].at("shrinkage_qty").as_double(), 8.75);
}

TEST_F(InventoryReportsMock, LeadTimeAveragesReceivedOrdersBySupplierSlowestFirst)
{
    const qint64 at = kInvSept10;
    // The lead time runs from created_at to received_at: 2 days for p1 and 5 for p2, a mean of 3.5
    // for Beans. p2 arrives exactly at the period's `to` and still counts.
    order("p1", SeedIds::zamalek(), "Beans", "received", at - 2 * kInvDay, at);
    order("p2", SeedIds::zamalek(), "Beans", "received", at - 4 * kInvDay, at + kInvDay);
    order("p3", SeedIds::zamalek(), "Dairy", "received", at - kInvDay / 2, at);
    // No supplier id: grouped by its name and written without one.
    order("p4", SeedIds::zamalek(), "X-market", "received", at - 6 * kInvDay, at);
    // Not received, received before `from`, or on another branch: left out.
    order("p5", SeedIds::zamalek(), "Dairy", "submitted", at - kInvDay, at);
    // p6 was received 20 days before `at`, while the period starts 10 days before it. The period
    // goes by the day of receipt: p7 and p4 differ from it in being received at `at`.
    order("p6", SeedIds::zamalek(), "Dairy", "received", at - 40 * kInvDay, at - 20 * kInvDay);
    order("p7", SeedIds::maadi(), "Dairy", "received", at - 9 * kInvDay, at);

    const MockResponse response
        = period(Persona::Owner, branchReportPath(SeedIds::zamalek(), "po-lead-time"),
                 at - 10 * kInvDay, at + kInvDay);
    ASSERT_EQ(response.status, 200);
    const json::object report = jsonOf(response.body).as_object();
    const json::array rows = report.at("by_supplier").as_array();
    ASSERT_EQ(rows.size(), 3u);
    // The slowest supplier leads: 6 days, then 3.5, then 0.5.
    EXPECT_EQ(rows[0].at("supplier_name").as_string(), "X-market");
    EXPECT_FALSE(rows[0].as_object().contains("supplier_id"));
    EXPECT_EQ(rows[1].at("supplier_id").as_string(), "sup-Beans");
    EXPECT_EQ(rows[1].at("orders_received").as_int64(), 2);
    EXPECT_DOUBLE_EQ(rows[1].at("avg_lead_time_days").as_double(), 3.5);
    EXPECT_DOUBLE_EQ(rows[2].at("avg_lead_time_days").as_double(), 0.5);
    // The overall mean is taken over the four orders, not over the three suppliers: 13.5 / 4 =
    // 3.375, where the mean of the suppliers' means would be 10 / 3, about 3.33.
    EXPECT_DOUBLE_EQ(report.at("overall_avg_days").as_double(), (2 + 5 + 0.5 + 6) / 4.0);
    EXPECT_TRUE(report.contains("from"));

    // Nothing received in the window: no rows and a mean of 0.
    const MockResponse none
        = period(Persona::Owner, branchReportPath(SeedIds::zamalek(), "po-lead-time"),
                 at + 5 * kInvDay, at + 6 * kInvDay);
    const json::object empty = jsonOf(none.body).as_object();
    EXPECT_TRUE(empty.at("by_supplier").as_array().empty());
    // With no orders the mean is a plain 0 and not the result of a division by zero, which JSON
    // could not carry as a number.
    EXPECT_DOUBLE_EQ(empty.at("overall_avg_days").as_double(), 0.0);

    // A manager's organisation lead time keeps to the branch they run.
    const MockResponse managed
        = period(Persona::Manager, orgReportPath("po-lead-time"), at - 10 * kInvDay, at + kInvDay);
    ASSERT_EQ(managed.status, 200);
    EXPECT_EQ(jsonOf(managed.body).at("by_supplier").as_array().size(), 3u);
}

// Spend is what the receipts delivered, a return taking its cost off, counted once per purchase
// order; the period and the branch bound the receipts.
TEST_F(InventoryReportsMock, SupplierSpendAddsUpTheDeliveriesReceived)
{
    const qint64 at = kInvSept10;
    const QString zamalek = SeedIds::zamalek();
    // The line costs fit the unit costs per thousand for beans, decaf and milk (5000 at 90000 is
    // 450000) and per piece for cups (500 at 180 is 90000). Spend adds up the line costs, so it
    // needs neither the unit nor the unit cost.
    delivery("r1", zamalek, "po1", "Beans", "beans", at, 5000, 450000, 90000);
    delivery("r2", zamalek, "po1", "Beans", "decaf", at + kInvDay, 1000, 110000, 110000);
    delivery("r3", zamalek, "po2", "Dairy", "milk", at, 36000, 162000, 4500);
    delivery("r4", zamalek, "po2", "Dairy", "milk", at + kInvDay, -2000, -9000, 4500);
    delivery("r5", zamalek, "po3", "Cups", "cups", at, 500, 90000, 180);
    // Before the period, and on another branch: left out.
    delivery("r6", zamalek, "po4", "Cups", "cups", at - 30 * kInvDay, 500, 90000, 180);
    delivery("r7", SeedIds::maadi(), "po5", "Beans", "beans", at, 1000, 90000, 90000);

    const MockResponse response
        = period(Persona::Owner, branchReportPath(zamalek, "supplier-spend"), at - kInvDay,
                 at + 2 * kInvDay);
    ASSERT_EQ(response.status, 200) << response.body.toStdString();
    const json::array rows = jsonOf(response.body).as_array();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("supplier_name").as_string(), "Beans");
    EXPECT_EQ(rows[0].at("supplier_id").as_string(), "sup-Beans");
    // r1 and r2 give 450000 + 110000 = 560000. Both belong to po1, so two receipts still make one
    // order.
    EXPECT_EQ(rows[0].at("total_spend").as_int64(), 560000);
    EXPECT_EQ(rows[0].at("orders").as_int64(), 1);
    EXPECT_EQ(rows[1].at("supplier_name").as_string(), "Dairy");
    // The return's line cost is negative and simply adds in: 162000 - 9000 = 153000.
    EXPECT_EQ(rows[1].at("total_spend").as_int64(), 153000);
    // Only r5 counts. With r6, from 30 days earlier, the spend would be 180000.
    EXPECT_EQ(rows[2].at("total_spend").as_int64(), 90000);

    // The organisation's adds the other branch; nothing in an empty window.
    const MockResponse org
        = period(Persona::Owner, orgReportPath("supplier-spend"), at - kInvDay, at + 2 * kInvDay);
    ASSERT_EQ(org.status, 200);
    // Maadi's r7 adds 90000 to the 560000 of Beans, and its po5 is a second order beside po1. Both
    // branches share one row for the supplier.
    EXPECT_EQ(jsonOf(org.body).at(0).at("total_spend").as_int64(), 650000);
    EXPECT_EQ(jsonOf(org.body).at(0).at("orders").as_int64(), 2);
    EXPECT_TRUE(jsonOf(period(Persona::Owner, orgReportPath("supplier-spend"), at + 5 * kInvDay,
                              at + 6 * kInvDay)
                           .body)
                    .as_array()
                    .empty());
}

// A cost counts once per purchase cycle (48 whole hours), and only three rises running list it.
TEST_F(InventoryReportsMock, TheCostTrendListsThreeRisesRunningFromTheDeliveredCosts)
{
    const qint64 hour = kStockHourMs;
    const qint64 at = kInvSept10;
    const QString zamalek = SeedIds::zamalek();
    // Beans: 100, (110 within 48 h: skipped), 120, 130, 150 — three rises from 100.
    delivery("b1", zamalek, "p1", "Beans", "beans", at, 1, 100, 100);
    // b2 comes 48 hours and 59 minutes after b1, which is still 48 whole hours. b3, one minute
    // later, is 49 whole hours after b1. If both 110 and 120 counted, the streak would be four
    // rises and not three.
    delivery("b2", zamalek, "p2", "Beans", "beans", at + 48 * hour + 59 * 60'000, 1, 110, 110);
    delivery("b3", zamalek, "p3", "Beans", "beans", at + 49 * hour, 1, 120, 120);
    delivery("b4", zamalek, "p4", "Beans", "beans", at + 100 * hour, 1, 130, 130);
    delivery("b5", zamalek, "p5", "Beans", "beans", at + 150 * hour, 1, 150, 150);
    // A return is no price paid.
    delivery("b6", zamalek, "p5", "Beans", "beans", at + 200 * hour, -1, -10, 10);
    // Milk: 10, 12, 12, 13, 14 — the flat step ends the streak at two rises.
    const qint64 milk[] = {10, 12, 12, 13, 14};
    // Deliveries 72 hours apart are in separate purchase cycles, so each price counts. The string
    // made for the id lives until the call returns, which is long enough for c_str().
    for (int i = 0; i < 5; ++i)
        delivery(("m" + std::to_string(i)).c_str(), zamalek, "pm", "Dairy", "milk",
                 at + i * 72 * hour, 1, milk[i], milk[i]);
    // Cups: 5, 6, 7, 9 — rises steeper than the beans'.
    const qint64 cups[] = {5, 6, 7, 9};
    for (int i = 0; i < 4; ++i)
        delivery(("c" + std::to_string(i)).c_str(), zamalek, "pc", "Cups", "cups",
                 at + i * 72 * hour, 1, cups[i], cups[i]);

    // Neither bound is sent, so the whole run of deliveries, more than eight days long for beans,
    // can be read.
    const MockResponse response
        = period(Persona::Owner, branchReportPath(zamalek, "material-cost-trend"), std::nullopt,
                 std::nullopt);
    ASSERT_EQ(response.status, 200) << response.body.toStdString();
    const json::array rows = jsonOf(response.body).as_array();
    ASSERT_EQ(rows.size(), 2u) << response.body.toStdString();
    EXPECT_EQ(rows[0].at("org_ingredient_id").as_string(), "cups");
    // From 5 to 9 is a rise of 4 / 5, or 80 percent. The steepest rise comes first, so cups stand
    // before beans although their prices are far lower.
    EXPECT_DOUBLE_EQ(rows[0].at("pct_increase").as_double(), 80.0);
    EXPECT_EQ(rows[1].at("org_ingredient_id").as_string(), "beans");
    // The base is the cost just before the first rise of the streak, and the increase is measured
    // from it to the current cost: (150 - 100) / 100 is 50 percent.
    EXPECT_EQ(rows[1].at("base_cost").as_int64(), 100);
    EXPECT_EQ(rows[1].at("current_cost").as_int64(), 150);
    EXPECT_EQ(rows[1].at("streak_length").as_int64(), 3);
    EXPECT_DOUBLE_EQ(rows[1].at("pct_increase").as_double(), 50.0);
    EXPECT_EQ(rows[1].at("current_supplier_id").as_string(), "sup-Beans");
    EXPECT_EQ(rows[1].at("current_supplier_name").as_string(), "Beans");
}

// What was sold and wasted off the stock: the branch's exact cost per unit values it (a movement
// keeps whole piastres), a movement of unknown cost leaves the value out, and a delivery, a count
// or another branch's movement is no use.
TEST_F(InventoryReportsMock, ConsumptionIsWhatWasSoldAndWastedOffTheStock)
{
    const qint64 at = kInvSept10;
    const QString zamalek = SeedIds::zamalek();
    movement("sale", zamalek, "milk", 1800, at, 4.2);
    movement("sale", zamalek, "milk", 600, at + kInvDay, 4.2);
    movement("waste", zamalek, "milk", 250, at + kInvDay, 4.2);
    movement("purchase_in", zamalek, "milk", -5000, at);
    // This count takes 40 off the stock, just as a sale would. It is left out because of its type,
    // so the sign of a quantity is not enough to tell consumption.
    movement("stock_count", zamalek, "milk", 40, at);
    movement("sale", SeedIds::maadi(), "milk", 999, at, 4.2);
    // Syrup has no cost in either place: no stock row is written for it, and the movement's own
    // cost is null.
    movement("sale", zamalek, "syrup", 30, at, std::nullopt, std::nullopt);
    // After the period: left out.
    movement("sale", zamalek, "milk", 70, at + 3 * kInvDay, 4.2);

    const MockResponse response
        = period(Persona::Owner, branchReportPath(zamalek, "consumption"), at, at + 2 * kInvDay);
    ASSERT_EQ(response.status, 200) << response.body.toStdString();
    const json::array rows = jsonOf(response.body).as_array();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("org_ingredient_id").as_string(), "milk");
    // Two sales and one waste make 1800 + 600 + 250 = 2650.
    EXPECT_DOUBLE_EQ(rows[0].at("consumed_qty").as_double(), 2650);
    // 2650 at the stock's 4.2 is 11130. The movement's rounded cost of 4 would give 10600.
    EXPECT_EQ(rows[0].at("consumed_value").as_int64(), 11130);
    EXPECT_EQ(rows[0].at("unit").as_string(), "ml");
    EXPECT_EQ(rows[1].at("org_ingredient_id").as_string(), "syrup");
    EXPECT_FALSE(rows[1].as_object().contains("consumed_value"));
}

TEST_F(InventoryReportsMock, TheOrganisationsWasteIsEveryBranchsWasteLog)
{
    const qint64 at = kInvSept10;
    // No stock cost is set here, so the movements' own cost of 40 is the one there is to value
    // them with.
    movement("waste", SeedIds::zamalek(), "milk", 1.5, at, std::nullopt, 40);
    movement("waste", SeedIds::maadi(), "milk", 0.5, at, std::nullopt, 40);
    movement("waste", SeedIds::maadi(), "milk", 9, at - 40 * kInvDay, std::nullopt, 40);
    const MockResponse response
        = period(Persona::Owner, orgReportPath("waste-report"), at - kInvDay, at + kInvDay);
    ASSERT_EQ(response.status, 200);
    const json::array rows = jsonOf(response.body).as_array();
    // Both branches' waste falls into one row, for 1.5 + 0.5 = 2.0 and 2.0 x 40 = 80. The third
    // movement, 40 days old, would add 9 if the period did not bound it.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].at("waste_qty").as_double(), 2.0);
    EXPECT_EQ(rows[0].at("waste_value").as_int64(), 80);
}

// The organisation's forms cover every branch it has had, a deleted one too, and whichever branch
// the persona runs.
TEST_F(InventoryReportsMock, TheOrganisationsFormsKeepADeletedBranch)
{
    const qint64 at = kInvSept10;
    movement("waste", SeedIds::zamalek(), "milk", 1.5, at, std::nullopt, 40);
    movement("waste", SeedIds::maadi(), "milk", 0.5, at, std::nullopt, 40);
    // Deleting a branch here means a time in deleted_at. Its row and its movements stay in the
    // tables, so the report still has them to add.
    context->db()
        .table(QStringLiteral("branches"))
        .update(SeedIds::maadi(), json::object{{"deleted_at", jsonString(isoMillis(at))}});
    // The manager gets 2.0 as the owner does. Waste of Zamalek alone would be 1.5.
    for (const Persona persona : {Persona::Owner, Persona::Manager}) {
        SCOPED_TRACE(personaName(persona).toStdString());
        const MockResponse response
            = period(persona, orgReportPath("waste-report"), at - kInvDay, at + kInvDay);
        ASSERT_EQ(response.status, 200) << response.text().toStdString();
        const json::array rows = jsonOf(response.body).as_array();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_DOUBLE_EQ(rows[0].at("waste_qty").as_double(), 2.0);
    }
}

// What the answers refuse, the same for every report and its two forms.
TEST_F(InventoryReportsMock, EveryReportRefusesAReversedRangeAnotherOrgAndAnUnseenBranch)
{
    const qint64 at = kInvSept10;
    for (const char *report : {"consumption", "shrinkage", "waste-report", "po-lead-time",
                               "supplier-spend", "material-cost-trend"}) {
        SCOPED_TRACE(report);
        // `to` lies one millisecond before `from`, the smallest reversed range there is.
        EXPECT_EQ(
            period(Persona::Owner, branchReportPath(SeedIds::zamalek(), report), at, at - 1).status,
            400);
        EXPECT_EQ(period(Persona::Owner, orgReportPath(report), at, at - 1).status, 400);
        // Empty braces are two missing bounds. A missing period is accepted, unlike a reversed
        // one.
        EXPECT_EQ(
            period(Persona::Owner, branchReportPath(SeedIds::zamalek(), report), {}, {}).status,
            200);
        // Being an owner does not help outside one's own organisation: the id of another is
        // answered with 403.
        EXPECT_EQ(period(Persona::Owner,
                         orgReportPath(report, mockUuid(QStringLiteral("org:other"))), at - kInvDay,
                         at)
                      .status,
                  403);
        // Karim runs Zamalek only; the all-branches id is his one branch.
        EXPECT_EQ(
            period(Persona::Manager, branchReportPath(SeedIds::maadi(), report), at - kInvDay, at)
                .status,
            403);
        EXPECT_EQ(
            period(Persona::Manager, branchReportPath(home::kAllBranches, report), at - kInvDay, at)
                .status,
            200);
        // A branch that does not exist is 404, while one that exists but that the persona does not
        // run is 403, as Maadi is for the manager above.
        EXPECT_EQ(period(Persona::Owner,
                         branchReportPath(mockUuid(QStringLiteral("branch:none")), report),
                         at - kInvDay, at)
                      .status,
                  404);
    }
}

// The demo as it runs: the inventory demo beside the reports.
struct InventoryReportsDemo : ::testing::Test
{
    inventory::testing::InventoryDemoService s;

    // The report routes join the inventory demo's own server, so a test can put the same demo data
    // to both sets of answers and compare them.
    void SetUp() override { registerInventoryReportsMocks(*s.server); }

    // EXPECT is used because ASSERT returns without a value and so works only in void functions.
    // After a refusal the body is not parsed and the caller gets a null value.
    [[nodiscard]] json::value report(const QString &path, InvBound from, InvBound to) const
    {
        const MockResponse response = s.send("GET", path, std::nullopt, periodQuery(from, to));
        EXPECT_EQ(response.status, 200) << response.body.toStdString();
        return response.status == 200 ? jsonOf(response.body) : json::value();
    }
};

// Supplier spend, consumption, waste and material costs named a second, made-up business:
// suppliers and ingredients the inventory pages do not have, in fractional pieces. Every row of
// every stock report names an ingredient of the catalogue as the catalogue does, in its unit, and
// a supplier of the organisation; a count of pieces is whole.
TEST_F(InventoryReportsDemo, EveryReportNamesTheCataloguesIngredientsAndTheOrganisationsSuppliers)
{
    // This maps an ingredient's id to its name and unit, read straight from the table so that the
    // reports are held against the source and not against another answer.
    std::map<std::string, std::pair<std::string, std::string>> catalogue;
    for (const MockRow &row : s.db().table(QStringLiteral("org_ingredients")).rows())
        catalogue[std::string(row->at("id").as_string())]
            = {std::string(row->at("name").as_string()), std::string(row->at("unit").as_string())};
    std::map<std::string, std::string> suppliers;
    for (const MockRow &row : s.db().table(QStringLiteral("suppliers")).rows())
        suppliers[std::string(row->at("id").as_string())]
            = std::string(row->at("name").as_string());
    const InvBound from = MockSeed::nowMs() - 30 * kInvDay;
    const InvBound to = MockSeed::nowMs();
    struct Report
    {
        const char *name;
        // Null where the rows have no quantity to check for whole pieces.
        const char *quantity;
        bool named; // rows of ingredients, not of suppliers
    };
    const Report reports[] = {
        {"consumption", "consumed_qty", true}, {"waste-report", "waste_qty", true},
        {"shrinkage", "shrinkage_qty", true},  {"supplier-spend", nullptr, false},
        {"po-lead-time", nullptr, false},      {"material-cost-trend", nullptr, true},
    };
    for (const Report &r : reports) {
        SCOPED_TRACE(r.name);
        json::value answer = report(orgReportPath(r.name), from, to);
        // Lead time answers with an object that holds its rows under by_supplier, while the other
        // reports answer with the bare array.
        const json::array rows
            = answer.is_object() ? answer.at("by_supplier").as_array() : answer.as_array();
        // The cost trend lists only ingredients whose price kept rising: none here.
        if (std::string_view(r.name) != "material-cost-trend") {
            EXPECT_FALSE(rows.empty());
        }
        for (const json::value &value : rows) {
            const json::object &row = value.as_object();
            if (r.named) {
                const std::string id(row.at("org_ingredient_id").as_string());
                // The id is checked before catalogue[id] is used, because operator[] on a map adds
                // an empty entry for an unknown key instead of failing.
                ASSERT_TRUE(catalogue.contains(id)) << json::serialize(row);
                EXPECT_EQ(row.at("ingredient_name").as_string(), catalogue[id].first);
                if (row.contains("unit")) {
                    EXPECT_EQ(row.at("unit").as_string(), catalogue[id].second);
                }
                // The null test comes first, so r.quantity is used as a key only for reports that
                // name one. Millilitres and grams may be fractional; pieces may not.
                if (r.quantity && catalogue[id].second == "pcs") {
                    // to_number reads the value whether the JSON holds it as an integer or as a
                    // double.
                    const double quantity = row.at(r.quantity).to_number<double>();
                    EXPECT_EQ(quantity, std::round(quantity)) << json::serialize(row);
                }
            } else {
                // Each supplier row must carry an id here, since at() throws on a missing key.
                const std::string id(row.at("supplier_id").as_string());
                ASSERT_TRUE(suppliers.contains(id)) << json::serialize(row);
                EXPECT_EQ(row.at("supplier_name").as_string(), suppliers[id]);
            }
        }
    }
}

// The demo's supplier spend is what /inventory/purchasing shows received: each supplier's
// receipts of the organisation's orders, added up, with the orders they delivered.
TEST_F(InventoryReportsDemo, SupplierSpendAgreesWithThePurchaseOrdersReceipts)
{
    const QString org = SeedIds::oakrunOrg();
    const json::value orders
        = s.answer("GET", QStringLiteral("/purchasing/orgs/") + org + QStringLiteral("/orders"));
    // By supplier name, the spend and the ids of the orders delivered. The ids are a set, so an
    // order with several receipts or lines counts once, as the report counts it.
    std::map<std::string, std::pair<qint64, std::set<std::string>>> expected;
    for (const json::value &order : orders.as_array()) {
        const std::string id(order.at("id").as_string());
        const json::value receipts
            = s.answer("GET", QStringLiteral("/purchasing/orders/") + QString::fromStdString(id)
                                  + QStringLiteral("/receipts"));
        for (const json::value &receipt : receipts.as_array())
            for (const json::value &line : receipt.at("lines").as_array()) {
                // The first line of a supplier creates its entry with a spend of 0 and no orders.
                // The reference then updates the entry in place.
                auto &[spend, ids] = expected[std::string(receipt.at("supplier_name").as_string())];
                spend += line.at("line_cost").to_number<qint64>();
                ids.insert(id);
            }
    }
    // With at least three suppliers the comparison below cannot pass on empty or near-empty data.
    ASSERT_GE(expected.size(), 3u);
    // No bounds are given, because the expected sums take in each receipt whatever its date.
    const json::array rows = report(orgReportPath("supplier-spend"), {}, {}).as_array();
    ASSERT_EQ(rows.size(), expected.size());
    // The highest possible value lets the first row pass the order check. After that each spend
    // may equal the one before it but not exceed it.
    qint64 previous = std::numeric_limits<qint64>::max();
    for (const json::value &row : rows) {
        const std::string name(row.at("supplier_name").as_string());
        SCOPED_TRACE(name);
        ASSERT_TRUE(expected.contains(name));
        EXPECT_EQ(row.at("total_spend").as_int64(), expected[name].first);
        EXPECT_EQ(row.at("orders").as_int64(), qint64(expected[name].second.size()));
        EXPECT_LE(row.at("total_spend").as_int64(), previous);
        previous = row.at("total_spend").as_int64();
    }
}

// The Waste page's branch report and the ingredient's stock history, read through the inventory
// demo's own answers, are what the reports count: the organisation's waste is the branches'
// together, and a branch's consumption of an ingredient the sales and waste its history lists.
// A waste recorded now shows in both at once.
TEST_F(InventoryReportsDemo, WasteAndConsumptionAgreeWithTheWastePageAndTheStockHistory)
{
    const QString zamalek = SeedIds::zamalek();
    const QString milk = MenuSeedIds::ingredient(u"full_milk");
    const InvBound from = MockSeed::nowMs() - 2 * kInvDay;
    // Each call asks for the report afresh, with no upper bound, so the same lambda gives the
    // state before and after the waste is recorded. The key is reason and ingredient, because one
    // ingredient can be wasted for several reasons.
    const auto wasted = [&] {
        std::map<std::pair<std::string, std::string>, double> sums;
        const json::value org = report(orgReportPath("waste-report"), from, {});
        for (const json::value &row : org.as_array())
            sums[{std::string(row.at("reason").as_string()),
                  std::string(row.at("org_ingredient_id").as_string())}]
                = row.at("waste_qty").to_number<double>();
        return sums;
    };
    const std::pair<std::string, std::string> spoiledMilk{"spoiled", milk.toStdString()};
    // This has to be read before the waste is posted. If no spoiled milk is there yet, the map
    // gives 0, and the check of +250 still holds.
    const double before = wasted()[spoiledMilk];
    const auto recorded = s.respond(
        "POST", QStringLiteral("/inventory/branches/") + zamalek + QStringLiteral("/waste"),
        json::object{
            {"org_ingredient_id", jsonString(milk)}, {"quantity", 250}, {"reason", "spoiled"}});
    ASSERT_LT(recorded.status, 300) << recorded.body.toStdString();
    // The upper bound is taken after the waste was recorded, so that the new movement falls inside
    // it. The branch reports, the history and the consumption then all use this one value.
    const InvBound to = parseIsoMillis(s.db().nowIso());

    std::map<std::pair<std::string, std::string>, double> branchesWaste;
    for (const QString &branch : SeedIds::oakrunBranches()) {
        const json::value page = report(branchReportPath(branch, "waste-report"), from, to);
        // The branches' rows are added up, since the same reason and ingredient can appear at more
        // than one branch.
        for (const json::value &row : page.as_array())
            branchesWaste[{std::string(row.at("reason").as_string()),
                           std::string(row.at("org_ingredient_id").as_string())}]
                += row.at("waste_qty").to_number<double>();
    }
    const auto orgWaste = wasted();
    // Comparing the maps also compares their keys, so a pair that only one side lists fails as
    // well as a differing quantity.
    EXPECT_EQ(orgWaste, branchesWaste);
    // at() is needed because orgWaste is const, and operator[] may insert.
    EXPECT_DOUBLE_EQ(orgWaste.at(spoiledMilk), before + 250);

    api::ApiQuery ofMilk;
    ofMilk.set(QStringLiteral("org_ingredient_id"), {milk});
    const MockResponse history = s.send(
        "GET", QStringLiteral("/inventory/branches/") + zamalek + QStringLiteral("/movements"),
        std::nullopt, ofMilk);
    ASSERT_EQ(history.status, 200);
    double used = 0;
    const json::value movements = jsonOf(history.body);
    for (const json::value &row : movements.as_array()) {
        const std::string type(row.at("movement_type").as_string());
        const auto at = parseIsoMillis(std::string_view(row.at("created_at").as_string()));
        // The request for the history gives no period, so the bounds are applied here, both
        // inclusive. `at` is tested before it is dereferenced, as a time that does not parse has
        // no value.
        if ((type == "sale" || type == "waste") && at && *at >= *from && *at <= *to)
            used -= row.at("quantity").to_number<double>();
    }
    // More than the 250 just recorded must be there, so the comparison also covers older sales or
    // waste.
    ASSERT_GT(used, 250);
    // If the report does not list milk, this stays 0 and the last check fails, since `used` is
    // above 250.
    double consumed = 0;
    const json::value consumption = report(branchReportPath(zamalek, "consumption"), from, to);
    for (const json::value &row : consumption.as_array())
        if (row.at("org_ingredient_id").as_string() == milk.toStdString())
            consumed = row.at("consumed_qty").to_number<double>();
    EXPECT_DOUBLE_EQ(consumed, used);
}

} // namespace
} // namespace velto::mock::reports
