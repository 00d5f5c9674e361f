// The inventory reports of the demo service: shrinkage from the finalised counts' shortfalls,
// lead time from the received purchase orders, consumption from the sold orders' recipes, with
// their bounds, scopes and refusals.

#include "mock/reports/inventory.h"

#include "mock/inventory/tests/inventory_service.h"

#include "mock/home/handlers.h"
#include "mock/persona.h"
#include "mock/reports/tests/test_support.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"
#include "mock/tests/test_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>

namespace velto::mock::reports {
namespace {

namespace json = boost::json;
using testing::jsonOf;

constexpr qint64 kInvDay = 86'400'000;
// 2026-09-10T00:00:00Z.
constexpr qint64 kInvSept10 = 1'789'084'800'000;

struct InventoryReportsMock : ReportsService
{
    void SetUp() override
    {
        ReportsService::SetUp();
        registerInventoryReportsMocks(server);
        home::seedHomeTables(context->db());
    }

    void count(const char *id, const QString &branch, const char *status, qint64 finalizedAt)
    {
        context->db()
            .table(QStringLiteral("stocktakes"))
            .insert(json::object{{"id", id},
                                 {"branch_id", jsonString(branch)},
                                 {"status", status},
                                 {"finalized_at", jsonString(isoMillis(finalizedAt))}});
    }

    void line(const char *count, const char *ingredient, double variance, const char *reason,
              std::optional<qint64> unitCost = 100)
    {
        json::object row{{"id", jsonString(QString::number(++m_next))},
                         {"stocktake_id", count},
                         {"org_ingredient_id", ingredient},
                         {"ingredient_name", ingredient},
                         {"unit", "kg"},
                         {"variance", variance},
                         {"variance_reason", reason ? json::value(reason) : json::value(nullptr)}};
        row["unit_cost"] = unitCost ? json::value(*unitCost) : json::value(nullptr);
        context->db().table(QStringLiteral("stocktake_items")).insert(std::move(row));
    }

    void order(const char *id, const QString &branch, const char *supplier, const char *status,
               qint64 createdAt, qint64 receivedAt)
    {
        json::object row{{"id", id},
                         {"branch_id", jsonString(branch)},
                         {"supplier_name", supplier},
                         {"status", status},
                         {"created_at", jsonString(isoMillis(createdAt))},
                         {"received_at", jsonString(isoMillis(receivedAt))}};
        if (*supplier != 'X')
            row["supplier_id"] = jsonString(QStringLiteral("sup-") + QLatin1String(supplier));
        context->db().table(QStringLiteral("purchase_orders")).insert(std::move(row));
    }

    // A goods receipt of one line, priced on its order line at unitCost.
    void delivery(const char *id, const QString &branch, const char *order, const char *supplier,
                  const char *ingredient, qint64 receivedAt, double quantity, qint64 lineCost,
                  qint64 unitCost)
    {
        const std::string line = std::string(id) + "-line";
        context->db()
            .table(QStringLiteral("purchase_order_lines"))
            .insert(json::object{{"id", line}, {"unit_cost", unitCost}});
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

    MockResponse period(Persona persona, const QString &path, std::optional<qint64> from,
                        std::optional<qint64> to)
    {
        api::ApiQuery query;
        if (from)
            query.set(QStringLiteral("from"), {isoMillis(*from)});
        if (to)
            query.set(QStringLiteral("to"), {isoMillis(*to)});
        return ask(persona, path, std::move(query));
    }

    static QString branchPath(const QString &branch, const char *report)
    {
        return QStringLiteral("/reports/branches/") + branch + u'/' + QLatin1String(report);
    }

    static QString orgPath(const char *report)
    {
        return QStringLiteral("/reports/orgs/") + SeedIds::oakrunOrg() + u'/'
               + QLatin1String(report);
    }

private:
    int m_next = 0;
};

TEST_F(InventoryReportsMock, ShrinkageSumsTheShortfallsOfFinalisedCountsByReasonAndIngredient)
{
    const qint64 at = kInvSept10;
    count("c1", SeedIds::zamalek(), "finalized", at);
    count("c2", SeedIds::zamalek(), "finalized", at + 2 * kInvDay);
    count("open", SeedIds::zamalek(), "in_progress", at);
    count("maadi", SeedIds::maadi(), "finalized", at);
    line("c1", "milk", -1.5, "spoilage");
    line("c2", "milk", -0.25, "spoilage");
    line("c1", "beans", -0.2, nullptr);
    // Found stock is no shrinkage; an open count and another branch's count are not read.
    line("c1", "cups", 4, "miscount");
    line("open", "milk", -9, "spoilage");
    line("maadi", "milk", -7, "spoilage");
    // One line without a cost leaves its group without a value.
    line("c2", "syrup", -0.5, "theft", std::nullopt);
    line("c1", "syrup", -0.5, "theft");

    const MockResponse response
        = period(Persona::Owner, branchPath(SeedIds::zamalek(), "shrinkage"), at, at + 2 * kInvDay);
    ASSERT_EQ(response.status, 200);
    const json::array rows = jsonOf(response.body).as_array();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("org_ingredient_id").as_string(), "milk");
    EXPECT_EQ(rows[0].at("reason").as_string(), "spoilage");
    EXPECT_DOUBLE_EQ(rows[0].at("shrinkage_qty").as_double(), 1.75);
    EXPECT_EQ(rows[0].at("shrinkage_value").as_int64(), 175);
    EXPECT_EQ(rows[1].at("org_ingredient_id").as_string(), "syrup");
    EXPECT_FALSE(rows[1].as_object().contains("shrinkage_value"));
    EXPECT_EQ(rows[2].at("reason").as_string(), "unexplained");

    // A count finalised just after `to` is left out; the bound itself counts.
    const MockResponse first = period(Persona::Owner, branchPath(SeedIds::zamalek(), "shrinkage"),
                                      at, at + 2 * kInvDay - 1);
    const json::array early = jsonOf(first.body).as_array();
    ASSERT_FALSE(early.empty());
    EXPECT_DOUBLE_EQ(early[0].at("shrinkage_qty").as_double(), 1.5);

    // The organisation reads every branch's counts.
    const MockResponse org = period(Persona::Owner, orgPath("shrinkage"), at, at + 2 * kInvDay);
    const json::array all = jsonOf(org.body).as_array();
    ASSERT_FALSE(all.empty());
    EXPECT_DOUBLE_EQ(all[0].at("shrinkage_qty").as_double(), 8.75);
}

TEST_F(InventoryReportsMock, LeadTimeAveragesReceivedOrdersBySupplierSlowestFirst)
{
    const qint64 at = kInvSept10;
    order("p1", SeedIds::zamalek(), "Beans", "received", at - 2 * kInvDay, at);
    order("p2", SeedIds::zamalek(), "Beans", "received", at - 4 * kInvDay, at + kInvDay);
    order("p3", SeedIds::zamalek(), "Dairy", "received", at - kInvDay / 2, at);
    // No supplier id: grouped by its name and written without one.
    order("p4", SeedIds::zamalek(), "X-market", "received", at - 6 * kInvDay, at);
    // Not received, received before `from`, or on another branch: left out.
    order("p5", SeedIds::zamalek(), "Dairy", "submitted", at - kInvDay, at);
    order("p6", SeedIds::zamalek(), "Dairy", "received", at - 40 * kInvDay, at - 20 * kInvDay);
    order("p7", SeedIds::maadi(), "Dairy", "received", at - 9 * kInvDay, at);

    const MockResponse response
        = period(Persona::Owner, branchPath(SeedIds::zamalek(), "po-lead-time"), at - 10 * kInvDay,
                 at + kInvDay);
    ASSERT_EQ(response.status, 200);
    const json::object report = jsonOf(response.body).as_object();
    const json::array rows = report.at("by_supplier").as_array();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("supplier_name").as_string(), "X-market");
    EXPECT_FALSE(rows[0].as_object().contains("supplier_id"));
    EXPECT_EQ(rows[1].at("supplier_id").as_string(), "sup-Beans");
    EXPECT_EQ(rows[1].at("orders_received").as_int64(), 2);
    EXPECT_DOUBLE_EQ(rows[1].at("avg_lead_time_days").as_double(), 3.5);
    EXPECT_DOUBLE_EQ(rows[2].at("avg_lead_time_days").as_double(), 0.5);
    EXPECT_DOUBLE_EQ(report.at("overall_avg_days").as_double(), (2 + 5 + 0.5 + 6) / 4.0);
    EXPECT_TRUE(report.contains("from"));

    // Nothing received in the window: no rows and a mean of 0.
    const MockResponse none = period(Persona::Owner, branchPath(SeedIds::zamalek(), "po-lead-time"),
                                     at + 5 * kInvDay, at + 6 * kInvDay);
    const json::object empty = jsonOf(none.body).as_object();
    EXPECT_TRUE(empty.at("by_supplier").as_array().empty());
    EXPECT_DOUBLE_EQ(empty.at("overall_avg_days").as_double(), 0.0);

    // A manager's organisation lead time keeps to the branch they run.
    const MockResponse managed
        = period(Persona::Manager, orgPath("po-lead-time"), at - 10 * kInvDay, at + kInvDay);
    ASSERT_EQ(managed.status, 200);
    EXPECT_EQ(jsonOf(managed.body).at("by_supplier").as_array().size(), 3u);
}

// Spend is what the receipts delivered, a return taking its cost off, counted once per purchase
// order; the period and the branch bound the receipts.
TEST_F(InventoryReportsMock, SupplierSpendAddsUpTheDeliveriesReceived)
{
    const qint64 at = kInvSept10;
    const QString zamalek = SeedIds::zamalek();
    delivery("r1", zamalek, "po1", "Beans", "beans", at, 5000, 450000, 90000);
    delivery("r2", zamalek, "po1", "Beans", "decaf", at + kInvDay, 1000, 110000, 110000);
    delivery("r3", zamalek, "po2", "Dairy", "milk", at, 36000, 162000, 4500);
    delivery("r4", zamalek, "po2", "Dairy", "milk", at + kInvDay, -2000, -9000, 4500);
    delivery("r5", zamalek, "po3", "Cups", "cups", at, 500, 90000, 180);
    // Before the period, and on another branch: left out.
    delivery("r6", zamalek, "po4", "Cups", "cups", at - 30 * kInvDay, 500, 90000, 180);
    delivery("r7", SeedIds::maadi(), "po5", "Beans", "beans", at, 1000, 90000, 90000);

    const MockResponse response = period(Persona::Owner, branchPath(zamalek, "supplier-spend"),
                                         at - kInvDay, at + 2 * kInvDay);
    ASSERT_EQ(response.status, 200) << response.body.toStdString();
    const json::array rows = jsonOf(response.body).as_array();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("supplier_name").as_string(), "Beans");
    EXPECT_EQ(rows[0].at("supplier_id").as_string(), "sup-Beans");
    EXPECT_EQ(rows[0].at("total_spend").as_int64(), 560000);
    EXPECT_EQ(rows[0].at("orders").as_int64(), 1);
    EXPECT_EQ(rows[1].at("supplier_name").as_string(), "Dairy");
    EXPECT_EQ(rows[1].at("total_spend").as_int64(), 153000);
    EXPECT_EQ(rows[2].at("total_spend").as_int64(), 90000);

    // The organisation's adds the other branch; nothing in an empty window.
    const MockResponse org
        = period(Persona::Owner, orgPath("supplier-spend"), at - kInvDay, at + 2 * kInvDay);
    ASSERT_EQ(org.status, 200);
    EXPECT_EQ(jsonOf(org.body).at(0).at("total_spend").as_int64(), 650000);
    EXPECT_EQ(jsonOf(org.body).at(0).at("orders").as_int64(), 2);
    EXPECT_TRUE(
        jsonOf(period(Persona::Owner, orgPath("supplier-spend"), at + 5 * kInvDay, at + 6 * kInvDay)
                   .body)
            .as_array()
            .empty());
}

// A cost counts once per purchase cycle (48 whole hours), and only three rises running list it.
TEST_F(InventoryReportsMock, TheCostTrendListsThreeRisesRunningFromTheDeliveredCosts)
{
    const qint64 hour = 3'600'000;
    const qint64 at = kInvSept10;
    const QString zamalek = SeedIds::zamalek();
    // Beans: 100, (110 within 48 h: skipped), 120, 130, 150 — three rises from 100.
    delivery("b1", zamalek, "p1", "Beans", "beans", at, 1, 100, 100);
    delivery("b2", zamalek, "p2", "Beans", "beans", at + 48 * hour + 59 * 60'000, 1, 110, 110);
    delivery("b3", zamalek, "p3", "Beans", "beans", at + 49 * hour, 1, 120, 120);
    delivery("b4", zamalek, "p4", "Beans", "beans", at + 100 * hour, 1, 130, 130);
    delivery("b5", zamalek, "p5", "Beans", "beans", at + 150 * hour, 1, 150, 150);
    // A return is no price paid.
    delivery("b6", zamalek, "p5", "Beans", "beans", at + 200 * hour, -1, -10, 10);
    // Milk: 10, 12, 12, 13, 14 — the flat step ends the streak at two rises.
    const qint64 milk[] = {10, 12, 12, 13, 14};
    for (int i = 0; i < 5; ++i)
        delivery(("m" + std::to_string(i)).c_str(), zamalek, "pm", "Dairy", "milk",
                 at + i * 72 * hour, 1, milk[i], milk[i]);
    // Cups: 5, 6, 7, 9 — rises steeper than the beans'.
    const qint64 cups[] = {5, 6, 7, 9};
    for (int i = 0; i < 4; ++i)
        delivery(("c" + std::to_string(i)).c_str(), zamalek, "pc", "Cups", "cups",
                 at + i * 72 * hour, 1, cups[i], cups[i]);

    const MockResponse response = period(Persona::Owner, branchPath(zamalek, "material-cost-trend"),
                                         std::nullopt, std::nullopt);
    ASSERT_EQ(response.status, 200) << response.body.toStdString();
    const json::array rows = jsonOf(response.body).as_array();
    ASSERT_EQ(rows.size(), 2u) << response.body.toStdString();
    EXPECT_EQ(rows[0].at("org_ingredient_id").as_string(), "cups");
    EXPECT_DOUBLE_EQ(rows[0].at("pct_increase").as_double(), 80.0);
    EXPECT_EQ(rows[1].at("org_ingredient_id").as_string(), "beans");
    EXPECT_EQ(rows[1].at("base_cost").as_int64(), 100);
    EXPECT_EQ(rows[1].at("current_cost").as_int64(), 150);
    EXPECT_EQ(rows[1].at("streak_length").as_int64(), 3);
    EXPECT_DOUBLE_EQ(rows[1].at("pct_increase").as_double(), 50.0);
    EXPECT_EQ(rows[1].at("current_supplier_id").as_string(), "sup-Beans");
    EXPECT_EQ(rows[1].at("current_supplier_name").as_string(), "Beans");
}

TEST_F(InventoryReportsMock, TheOrganisationsWasteIsEveryBranchsWasteLog)
{
    const qint64 at = kInvSept10;
    const auto waste = [&](const QString &branch, double quantity, qint64 when) {
        context->db()
            .table(QStringLiteral("stock_movements"))
            .insert(json::object{{"id", jsonString(QString::number(quantity) + branch)},
                                 {"branch_id", jsonString(branch)},
                                 {"movement_type", "waste"},
                                 {"org_ingredient_id", "milk"},
                                 {"ingredient_name", "Milk"},
                                 {"unit", "l"},
                                 {"reason", "expired"},
                                 {"quantity", -quantity},
                                 {"unit_cost", 40},
                                 {"created_at", jsonString(isoMillis(when))}});
    };
    waste(SeedIds::zamalek(), 1.5, at);
    waste(SeedIds::maadi(), 0.5, at);
    waste(SeedIds::maadi(), 9, at - 40 * kInvDay);
    const MockResponse response
        = period(Persona::Owner, orgPath("waste-report"), at - kInvDay, at + kInvDay);
    ASSERT_EQ(response.status, 200);
    const json::array rows = jsonOf(response.body).as_array();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].at("waste_qty").as_double(), 2.0);
    EXPECT_EQ(rows[0].at("waste_value").as_int64(), 80);
}

// What the answers refuse, the same for every report and its two forms.
TEST_F(InventoryReportsMock, EveryReportRefusesAReversedRangeAnotherOrgAndAnUnseenBranch)
{
    const qint64 at = kInvSept10;
    for (const char *report : {"consumption", "shrinkage", "waste-report", "po-lead-time"}) {
        SCOPED_TRACE(report);
        EXPECT_EQ(period(Persona::Owner, branchPath(SeedIds::zamalek(), report), at, at - 1).status,
                  400);
        EXPECT_EQ(period(Persona::Owner, orgPath(report), at, at - 1).status, 400);
        EXPECT_EQ(period(Persona::Owner,
                         QStringLiteral("/reports/orgs/") + mockUuid(QStringLiteral("org:other"))
                             + u'/' + QLatin1String(report),
                         at - kInvDay, at)
                      .status,
                  403);
        // Karim runs Zamalek only.
        EXPECT_EQ(
            period(Persona::Manager, branchPath(SeedIds::maadi(), report), at - kInvDay, at).status,
            403);
        EXPECT_EQ(period(Persona::Owner,
                         branchPath(mockUuid(QStringLiteral("branch:none")), report), at - kInvDay,
                         at)
                      .status,
                  404);
    }
}

TEST_F(InventoryReportsMock, ConsumptionAddsUpTheRecipesOfTheOrdersSoldInThePeriod)
{
    const qint64 now = context->clock().nowMs();
    const auto rows = [&](const QString &path, qint64 from, qint64 to) {
        const MockResponse response = period(Persona::Owner, path, from, to);
        EXPECT_EQ(response.status, 200);
        std::map<std::string, double> out;
        const json::value answer = jsonOf(response.body);
        for (const json::value &row : answer.as_array())
            out[std::string(row.at("org_ingredient_id").as_string())]
                = row.at("consumed_qty").as_double();
        return out;
    };
    const auto month = rows(branchPath(home::kAllBranches, "consumption"), now - 30 * kInvDay, now);
    ASSERT_FALSE(month.empty());
    // The whole organisation is the sum of its branches.
    std::map<std::string, double> summed;
    for (const MockRow &branch : context->db().table(QStringLiteral("branches")).rows()) {
        if (selling::textAt(*branch, "org_id") != SeedIds::oakrunOrg())
            continue;
        const QString path = branchPath(selling::textAt(*branch, "id"), "consumption");
        for (const auto &[id, quantity] : rows(path, now - 30 * kInvDay, now))
            summed[id] += quantity;
    }
    const auto org = rows(orgPath("consumption"), now - 30 * kInvDay, now);
    ASSERT_FALSE(org.empty());
    for (const auto &[id, quantity] : org) {
        ASSERT_TRUE(summed.count(id)) << id;
        EXPECT_NEAR(summed[id], quantity, 0.05) << id;
    }
    // A shorter window uses less, and one before any order uses nothing.
    const auto week = rows(branchPath(home::kAllBranches, "consumption"), now - 7 * kInvDay, now);
    for (const auto &[id, quantity] : week) {
        ASSERT_TRUE(month.count(id)) << id;
        EXPECT_LE(quantity, month.at(id)) << id;
    }
    EXPECT_TRUE(rows(branchPath(home::kAllBranches, "consumption"), 0, kInvDay).empty());
}

// Oat milk is in no recipe: only a chosen milk in place of the recipe's uses it.
TEST_F(InventoryReportsMock, ConsumptionCountsTheMilkChosenInPlaceOfTheRecipes)
{
    const qint64 now = context->clock().nowMs();
    const MockResponse response
        = period(Persona::Owner, orgPath("consumption"), now - 30 * kInvDay, now);
    const json::value answer = jsonOf(response.body);
    const QString oat = MenuSeedIds::ingredient(QStringLiteral("oat_milk"));
    bool found = false;
    for (const json::value &row : answer.as_array()) {
        if (row.at("org_ingredient_id").as_string() != oat.toStdString())
            continue;
        found = true;
        EXPECT_GT(row.at("consumed_qty").as_double(), 0);
        EXPECT_TRUE(row.as_object().contains("consumed_value"));
    }
    EXPECT_TRUE(found);
}

TEST_F(InventoryReportsMock, ConsumptionRowsAreSortedLargestFirstAndPriced)
{
    const qint64 now = context->clock().nowMs();
    const MockResponse response
        = period(Persona::Owner, orgPath("consumption"), now - 30 * kInvDay, now);
    const json::array rows = jsonOf(response.body).as_array();
    ASSERT_GT(rows.size(), 1u);
    bool priced = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_GT(rows[i].at("consumed_qty").as_double(), 0);
        if (i > 0) {
            EXPECT_GE(rows[i - 1].at("consumed_qty").as_double(),
                      rows[i].at("consumed_qty").as_double());
        }
        priced = priced || rows[i].as_object().contains("consumed_value");
    }
    EXPECT_TRUE(priced);
}

// The demo's supplier spend is what /inventory/purchasing shows received: each supplier's
// receipts of the organisation's orders, added up, with the orders they delivered.
TEST(InventoryReportsDemo, SupplierSpendAgreesWithThePurchaseOrdersReceipts)
{
    const inventory::testing::InventoryDemoService s;
    registerInventoryReportsMocks(*s.server);
    const QString org = SeedIds::oakrunOrg();
    const json::value orders
        = s.answer("GET", QStringLiteral("/purchasing/orgs/") + org + QStringLiteral("/orders"));
    std::map<std::string, std::pair<qint64, std::set<std::string>>> expected;
    for (const json::value &order : orders.as_array()) {
        const std::string id(order.at("id").as_string());
        const json::value receipts
            = s.answer("GET", QStringLiteral("/purchasing/orders/") + QString::fromStdString(id)
                                  + QStringLiteral("/receipts"));
        for (const json::value &receipt : receipts.as_array())
            for (const json::value &line : receipt.at("lines").as_array()) {
                auto &[spend, ids] = expected[std::string(receipt.at("supplier_name").as_string())];
                spend += line.at("line_cost").to_number<qint64>();
                ids.insert(id);
            }
    }
    ASSERT_GE(expected.size(), 3u);
    const MockResponse response = s.respond("GET", QStringLiteral("/reports/orgs/") + org
                                                       + QStringLiteral("/supplier-spend"));
    ASSERT_EQ(response.status, 200) << response.body.toStdString();
    const json::array rows = jsonOf(response.body).as_array();
    ASSERT_EQ(rows.size(), expected.size());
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

} // namespace
} // namespace velto::mock::reports
