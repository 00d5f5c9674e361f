// The inventory reports of the demo service over the reports' stock seed: each report's branch and
// organisation scope, figures worked out by hand from the seed, period bounds, and refusals.

#include "mock/reports/inventory.h"

#include "mock/reports/report_stock.h"

#include "mock/home/handlers.h"
#include "mock/persona.h"
#include "mock/reports/tests/test_support.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/tests/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace velto::mock::reports {
namespace {

namespace json = boost::json;
using testing::jsonOf;

constexpr qint64 kInvDay = kStockDayMs;
// 2026-09-10T00:00:00Z.
constexpr qint64 kInvSept10 = 1'789'084'800'000;
// Midnight in Cairo on the seed's day.
constexpr qint64 kInvSeedDay = utcMillis(2026, 10, 7, 21);

struct InventoryReportsMock : ReportsService
{
    void SetUp() override
    {
        ReportsService::SetUp();
        registerInventoryReportsMocks(server);
        home::seedHomeTables(context->db());
    }

    MockResponse period(Persona persona, const QString &path, InvBound from, InvBound to)
    {
        api::ApiQuery query;
        if (from)
            query.set(QStringLiteral("from"), {isoMillis(*from)});
        if (to)
            query.set(QStringLiteral("to"), {isoMillis(*to)});
        return ask(persona, path, std::move(query));
    }

    json::value answer(Persona persona, const QString &path, InvBound from = {}, InvBound to = {})
    {
        const MockResponse response = period(persona, path, from, to);
        EXPECT_EQ(response.status, 200) << response.body.toStdString();
        return response.status == 200 ? jsonOf(response.body) : json::value();
    }

    static QString branchPath(const QString &branch, const char *report)
    {
        return QStringLiteral("/reports/branches/") + branch + u'/' + QLatin1String(report);
    }

    static QString orgPath(const char *report, const QString &org = SeedIds::oakrunOrg())
    {
        return QStringLiteral("/reports/orgs/") + org + u'/' + QLatin1String(report);
    }
};

const std::vector<QString> &allFour()
{
    return SeedIds::oakrunBranches();
}

// Each report's branch form covers the branch in the path and its organisation form every branch
// of the organisation, whoever asks; the purchasing reads keep to a manager's own branches.
TEST_F(InventoryReportsMock, EachReportAnswersForItsScope)
{
    using Build = std::function<json::value(const std::vector<QString> &, InvBound, InvBound)>;
    MockDb &db = context->db();
    const struct
    {
        const char *report;
        Build build;
        bool managerKeepsOwnBranches;
    } cases[] = {
        {"consumption",
         [](auto &b, auto f, auto t) { return json::value(inventoryConsumption(b, f, t)); }, false},
        {"shrinkage",
         [](auto &b, auto f, auto t) { return json::value(inventoryShrinkageReport(b, f, t)); },
         false},
        {"waste-report",
         [](auto &b, auto f, auto t) { return json::value(inventoryWasteReport(b, f, t)); }, false},
        {"low-stock", [&db](auto &b, auto, auto) { return json::value(inventoryLowStock(db, b)); },
         false},
        {"po-lead-time",
         [](auto &b, auto f, auto t) { return json::value(inventoryPoLeadTime(b, f, t)); }, true},
        {"supplier-spend",
         [](auto &b, auto f, auto t) { return json::value(inventorySupplierSpend(b, f, t)); },
         true},
        {"material-cost-trend",
         [](auto &b, auto f, auto t) { return json::value(inventoryMaterialCostTrend(b, f, t)); },
         true},
    };
    const InvBound from = kInvSeedDay - 27 * kInvDay;
    const InvBound to = MockSeed::nowMs();
    const std::vector<QString> maadi{SeedIds::maadi()}, zamalek{SeedIds::zamalek()};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.report);
        // As the answer reads after its trip through the text.
        const auto sent = [](const json::value &value) {
            return jsonOf(QByteArray::fromStdString(json::serialize(value)));
        };
        const json::value org = sent(c.build(allFour(), from, to));
        EXPECT_FALSE(org.is_array() ? org.as_array().empty()
                                    : org.at("by_supplier").as_array().empty());
        EXPECT_EQ(answer(Persona::Owner, orgPath(c.report), from, to), org);
        EXPECT_EQ(answer(Persona::Owner, branchPath(SeedIds::maadi(), c.report), from, to),
                  sent(c.build(maadi, from, to)));
        EXPECT_EQ(answer(Persona::Owner, branchPath(home::kAllBranches, c.report), from, to), org);
        // Karim runs Zamalek only.
        EXPECT_EQ(answer(Persona::Manager, orgPath(c.report), from, to),
                  c.managerKeepsOwnBranches ? sent(c.build(zamalek, from, to)) : org);
    }
}

// What the answers refuse, the same for every report and its two forms.
TEST_F(InventoryReportsMock, EveryReportRefusesAReversedRangeAnotherOrgAndAnUnseenBranch)
{
    const qint64 at = kInvSept10;
    for (const char *report : {"consumption", "shrinkage", "waste-report", "po-lead-time",
                               "supplier-spend", "material-cost-trend", "low-stock"}) {
        SCOPED_TRACE(report);
        if (std::string_view(report) != "low-stock") {
            EXPECT_EQ(
                period(Persona::Owner, branchPath(SeedIds::zamalek(), report), at, at - 1).status,
                400);
            EXPECT_EQ(period(Persona::Owner, orgPath(report), at, at - 1).status, 400);
            EXPECT_EQ(period(Persona::Owner, branchPath(SeedIds::zamalek(), report), {}, {}).status,
                      200);
        }
        EXPECT_EQ(period(Persona::Owner, orgPath(report, mockUuid(QStringLiteral("org:other"))),
                         at - kInvDay, at)
                      .status,
                  403);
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

// Maadi scales by 63 / 69.25: oranges 68.2 kg at 1800, 2000 and 2300; strawberries 16.4 kg at
// 6000 and 6500; avocados 54.6 at 3500, 3600, 3800 and 4100, each line rounded: 416020 +
// 205000 + 819000.
TEST(InventoryStockReports, SupplierSpendAddsTheBranchsDeliveriesByHand)
{
    const json::array rows = inventorySupplierSpend({SeedIds::maadi()}, {}, {});
    // The cheaper offers' suppliers never deliver.
    ASSERT_EQ(rows.size(), 6u);
    qint64 previous = std::numeric_limits<qint64>::max();
    const json::object *harbor = nullptr;
    for (const json::value &row : rows) {
        EXPECT_LE(row.at("total_spend").as_int64(), previous);
        previous = row.at("total_spend").as_int64();
        if (row.at("supplier_name") == "Harbor Fresh Produce")
            harbor = &row.as_object();
    }
    ASSERT_NE(harbor, nullptr);
    EXPECT_EQ(harbor->at("total_spend").as_int64(), 1'440'020);
    // Order days (back from the seed day): oranges 21, 11, 2; strawberries 16, 2; avocados 23,
    // 16, 9, 2.
    EXPECT_EQ(harbor->at("orders").as_int64(), 6);
    EXPECT_EQ(harbor->at("supplier_id").as_string(),
              mockUuid(QStringLiteral("reports:supplier:harbor_produce")).toStdString());
    EXPECT_TRUE(inventorySupplierSpend({}, {}, {}).empty());
    EXPECT_TRUE(
        inventorySupplierSpend(allFour(), reportDeliveries().back().receivedAt + 1, {}).empty());
}

TEST(InventoryStockReports, TheCostTrendListsTheThreeIngredientsRisingThreeTimesRunning)
{
    const json::array rows = inventoryMaterialCostTrend(allFour(), {}, {});
    ASSERT_EQ(rows.size(), 3u);
    const struct
    {
        const char *name;
        qint64 base, current;
        double pct;
        const char *cheaper;
        qint64 cheaperCost;
    } expected[] = {
        {"Avocados", 3500, 4100, 17.1, nullptr, 0},
        {"Whole milk", 3800, 4300, 13.2, "Willow Grove Farms", 3900},
        {"Espresso beans (house blend)", 128000, 144000, 12.5, "Summit Coffee Traders", 136000},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const json::object &row = rows[i].as_object();
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(row.at("ingredient_name"), expected[i].name);
        EXPECT_EQ(row.at("base_cost").as_int64(), expected[i].base);
        EXPECT_EQ(row.at("current_cost").as_int64(), expected[i].current);
        EXPECT_EQ(row.at("pct_increase").as_double(), expected[i].pct);
        EXPECT_EQ(row.at("streak_length").as_int64(), 3);
        EXPECT_EQ(row.contains("cheaper_supplier_name"), expected[i].cheaper != nullptr);
        if (expected[i].cheaper) {
            EXPECT_EQ(row.at("cheaper_supplier_name"), expected[i].cheaper);
            EXPECT_EQ(row.at("cheaper_cost").as_int64(), expected[i].cheaperCost);
        }
    }
    EXPECT_EQ(rows[0].at("current_supplier_name"), "Harbor Fresh Produce");
    // From 16 days back the oldest purchase cycle is gone: three costs are two rises.
    EXPECT_TRUE(inventoryMaterialCostTrend(allFour(), kInvSeedDay - 16 * kInvDay, {}).empty());
    EXPECT_EQ(inventoryMaterialCostTrend({SeedIds::heliopolis()}, {}, {}).size(), 3u);
    EXPECT_TRUE(inventoryMaterialCostTrend({SeedIds::dokki()}, {}, {}).empty());
}

// Whole milk delivered to one branch at the hours given: a delivery within 48 whole hours of the
// last cost taken is the same purchase cycle.
json::array milkTrend(std::initializer_list<std::pair<qint64, qint64>> hoursAndCosts)
{
    std::vector<ReportDelivery> lines;
    for (const auto &[minutes, cost] : hoursAndCosts) {
        ReportDelivery line;
        line.poId = QString::number(minutes);
        line.ingredientKey = "whole_milk";
        line.supplierKey = "meadow_dairy";
        line.branchId = SeedIds::maadi();
        line.receivedAt = kInvSept10 + minutes * kStockMinuteMs;
        line.quantity = 1;
        line.unitCost = cost;
        lines.push_back(line);
    }
    return materialCostTrendOf(lines, {SeedIds::maadi()}, {}, {});
}

TEST(InventoryStockReports, TheCostTrendTakesOneCostPerCycleAndNeedsThreeRises)
{
    constexpr qint64 h = 60;
    // 47 h after the first the dearer one is skipped, 48 h 59 min too; 49 h is a new cycle.
    const json::array kept = milkTrend({{0, 3800},
                                        {47 * h, 9999},
                                        {96 * h, 3950},
                                        {96 * h + 48 * h + 59, 1},
                                        {96 * h + 49 * h, 4100},
                                        {96 * h + 98 * h, 4300}});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].at("base_cost").as_int64(), 3800);
    EXPECT_EQ(kept[0].at("streak_length").as_int64(), 3);
    EXPECT_EQ(kept[0].at("pct_increase").as_double(), 13.2);
    EXPECT_EQ(kept[0].at("cheaper_cost").as_int64(), 3900);
    const struct
    {
        const char *what;
        json::array rows;
    } left[] = {
        // A flat step ends the run: two rises.
        {"flat",
         milkTrend({{0, 3800}, {49 * h, 3950}, {98 * h, 3950}, {147 * h, 4100}, {196 * h, 4300}})},
        // Three rises earlier do not count once the run ends with two.
        {"earlier run", milkTrend({{0, 3000},
                                   {49 * h, 3100},
                                   {98 * h, 3200},
                                   {147 * h, 3300},
                                   {196 * h, 3200},
                                   {245 * h, 3950},
                                   {294 * h, 4100}})},
        {"three costs", milkTrend({{0, 3950}, {49 * h, 4100}, {98 * h, 4300}})},
    };
    for (const auto &c : left)
        EXPECT_TRUE(c.rows.empty()) << c.what;
    // An offer at the current cost is no cheaper.
    const json::array even
        = milkTrend({{0, 3000}, {49 * h, 3100}, {98 * h, 3200}, {147 * h, 3900}});
    ASSERT_EQ(even.size(), 1u);
    EXPECT_FALSE(even[0].as_object().contains("cheaper_cost"));
    EXPECT_FALSE(even[0].as_object().contains("cheaper_supplier_id"));
}

TEST(InventoryStockReports, LeadTimeAveragesTheReceivedOrdersBySupplier)
{
    const json::object report = inventoryPoLeadTime(allFour(), {}, {});
    const json::array &rows = report.at("by_supplier").as_array();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].at("supplier_name"), "Metro Packaging Supply");
    // Cups on days 16 and 2, lids with the cups of day 2: two orders per branch.
    EXPECT_EQ(rows[0].at("orders_received").as_int64(), 8);
    double days = 0;
    qint64 orders = 0;
    for (const json::value &row : rows) {
        const double average = row.at("avg_lead_time_days").as_double();
        const double lead = [&] {
            for (const ReportSupplier &supplier : reportSuppliers())
                if (row.at("supplier_name").as_string() == supplier.name)
                    return supplier.leadDays;
            return 0.0;
        }();
        EXPECT_GE(average, lead * 0.8) << row.at("supplier_name");
        // An order's lines can arrive up to the supplier's spread plus two hours apart.
        EXPECT_LE(average, lead * 1.2 + 2.0 / 24) << row.at("supplier_name");
        days += average * double(row.at("orders_received").as_int64());
        orders += row.at("orders_received").as_int64();
    }
    EXPECT_NEAR(report.at("overall_avg_days").as_double(), days / double(orders), 1e-9);
    EXPECT_FALSE(report.contains("from"));
}

// Oranges' oldest order (day 21 back) carries one line, so it is received with that line.
TEST(InventoryStockReports, AnOrderReceivedExactlyAtEitherBoundCounts)
{
    const QString maadi = SeedIds::maadi();
    qint64 received = 0;
    for (const ReportDelivery &line : reportDeliveries())
        if (line.ingredientKey == "oranges" && line.branchId == maadi && line.unitCost == 1800)
            received = line.receivedAt;
    ASSERT_GT(received, 0);
    const auto orders = [&](InvBound from, InvBound to) {
        qint64 total = 0;
        const json::object report = inventoryPoLeadTime({maadi}, from, to);
        for (const json::value &row : report.at("by_supplier").as_array())
            total += row.at("orders_received").as_int64();
        return total;
    };
    EXPECT_EQ(orders(received, received), 1);
    EXPECT_EQ(orders(received + 1, received + kStockMinuteMs), 0);
    EXPECT_EQ(orders(received - kStockMinuteMs, received - 1), 0);
    const json::object empty = inventoryPoLeadTime({}, kInvSept10, kInvSept10 + 1);
    EXPECT_TRUE(empty.at("by_supplier").as_array().empty());
    EXPECT_EQ(empty.at("overall_avg_days").as_double(), 0.0);
    EXPECT_EQ(empty.at("from").as_string(), isoMillis(kInvSept10).toStdString());
}

TEST_F(InventoryReportsMock, AnotherOrganisationsLeadTimeIsEmptyWithItsPeriodEchoed)
{
    const json::value report
        = answer(Persona::SulvaneOnly, orgPath("po-lead-time", SeedIds::quarrowOrg()), kInvSept10,
                 kInvSept10 + kInvDay);
    EXPECT_TRUE(report.at("by_supplier").as_array().empty());
    EXPECT_EQ(report.at("overall_avg_days").as_double(), 0.0);
    EXPECT_EQ(report.at("to").as_string(), isoMillis(kInvSept10 + kInvDay).toStdString());
}

// Only the three fixed figures are at or under the branch's minimum: the drawn stock starts 10 %
// above it. A negative stock raises the suggestion by its size.
TEST_F(InventoryReportsMock, LowStockListsTheFixedShortagesByBranchName)
{
    const json::array rows = answer(Persona::Owner, orgPath("low-stock")).as_array();
    ASSERT_EQ(rows.size(), 3u);
    const struct
    {
        const char *branch, *ingredient;
        double onHand, parMin, parMax, suggested;
        const char *supplier;
    } expected[] = {
        {"Maadi", "Oat milk", -2.0, 7.3, 21.8, 23.8, "Meadow Dairy Co."},
        {"New Cairo", "Whole milk", 31.0, 50.8, 152.5, 121.5, "Meadow Dairy Co."},
        {"Zamalek", "Strawberries", 0.0, 6.4, 19.2, 19.2, "Harbor Fresh Produce"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const json::object &row = rows[i].as_object();
        SCOPED_TRACE(expected[i].ingredient);
        EXPECT_EQ(row.at("branch_name"), expected[i].branch);
        EXPECT_EQ(row.at("ingredient_name"), expected[i].ingredient);
        EXPECT_EQ(row.at("on_hand").as_double(), expected[i].onHand);
        EXPECT_EQ(row.at("par_min").as_double(), expected[i].parMin);
        EXPECT_EQ(row.at("par_max").as_double(), expected[i].parMax);
        EXPECT_EQ(row.at("suggested_qty").as_double(), expected[i].suggested);
        EXPECT_EQ(row.at("supplier_name"), expected[i].supplier);
    }
    EXPECT_TRUE(
        answer(Persona::Owner, branchPath(SeedIds::heliopolis(), "low-stock")).as_array().empty());
}

// Each waste template gives one to three events per branch in the 27 days before the seed day,
// between 08:00 and 20:00, at 0.6 to 1.4 of its scaled quantity; counts are at 22:00 of days 3,
// 10, 17 and 24 back, a loss at 0.5 to 1.5 of its scaled quantity.
TEST(InventoryStockReports, SeededLossesKeepToTheirTemplatesBands)
{
    std::map<std::pair<QString, std::string_view>, int> events;
    for (const StockLoss &loss : inventoryWaste()) {
        ++events[{loss.branchId, loss.ingredientKey}];
        ASSERT_TRUE(loss.reason);
        EXPECT_GE(loss.at, kInvSeedDay - 27 * kInvDay + 8 * kStockHourMs);
        EXPECT_LT(loss.at, kInvSeedDay - kInvDay + 20 * kStockHourMs);
        EXPECT_GT(loss.quantity, 0.0);
    }
    // Ten templates, four branches, each once to three times.
    EXPECT_EQ(events.size(), 40u);
    for (const auto &[key, count] : events) {
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 3);
    }
    EXPECT_EQ(&inventoryWaste(), &inventoryWaste());
    ASSERT_FALSE(inventoryShrinkage().empty());
    for (const StockLoss &loss : inventoryShrinkage()) {
        const qint64 back = (kInvSeedDay + 22 * kStockHourMs - loss.at) / kInvDay;
        EXPECT_EQ((kInvSeedDay + 22 * kStockHourMs - loss.at) % kInvDay, 0);
        EXPECT_TRUE(back == 3 || back == 10 || back == 17 || back == 24) << back;
        EXPECT_EQ(loss.reason.has_value(),
                  loss.ingredientKey != "vanilla_syrup" && loss.ingredientKey != "chai");
    }
    const double scale = reportBranchScale(SeedIds::newCairo());
    for (const StockLoss &loss : inventoryWaste()) {
        if (loss.branchId == SeedIds::newCairo() && loss.ingredientKey == "cups_12oz") {
            EXPECT_EQ(*loss.reason, u"damaged");
            EXPECT_GE(loss.quantity, std::floor(12.0 * scale * 0.6 * 100) / 100);
            EXPECT_LE(loss.quantity, std::ceil(12.0 * scale * 1.4 * 100) / 100);
        }
    }
}

TEST(InventoryStockReports, LossReportsGroupByReasonAndPriceWithTheLastPrice)
{
    const json::array waste = inventoryWasteReport(allFour(), {}, {});
    ASSERT_EQ(waste.size(), 10u); // one group per template
    double previous = std::numeric_limits<double>::max();
    for (const json::value &row : waste) {
        const double quantity = row.at("waste_qty").as_double();
        EXPECT_LE(quantity, previous);
        previous = quantity;
        if (row.at("ingredient_name") == "Chai concentrate") {
            EXPECT_EQ(row.at("reason"), "expired");
            EXPECT_FALSE(row.as_object().contains("waste_value"));
        } else if (row.at("ingredient_name") == "Whole milk") {
            EXPECT_EQ(row.at("reason"), "expired");
            EXPECT_NEAR(double(row.at("waste_value").as_int64()), quantity * 4300,
                        4300 * 0.005 + 1);
        }
    }
    bool unexplainedChai = false;
    for (const json::value &row : inventoryShrinkageReport(allFour(), {}, {})) {
        const bool unpriced = row.at("ingredient_name") == "Chai concentrate";
        if (unpriced || row.at("ingredient_name") == "Vanilla syrup") {
            EXPECT_EQ(row.at("reason"), "unexplained");
        }
        unexplainedChai = unexplainedChai || unpriced;
        EXPECT_EQ(row.as_object().contains("shrinkage_value"), !unpriced);
    }
    EXPECT_TRUE(unexplainedChai);
    // Only the four seeded branches lose stock; no branch, no rows.
    for (const std::vector<QString> &branches :
         {std::vector<QString>{SeedIds::dokki()}, std::vector<QString>{}}) {
        EXPECT_TRUE(inventoryWasteReport(branches, {}, {}).empty());
        EXPECT_TRUE(inventoryShrinkageReport(branches, {}, {}).empty());
    }
    EXPECT_TRUE(inventoryConsumption({}, {}, {}).empty());
}

// A branch outside the seed loses nothing and scales by 1: each ingredient's daily use over the
// selling days of the last 30, priced at its last price.
TEST(InventoryStockReports, ConsumptionIsTheDailyUseOverTheSellingDaysPlusTheWaste)
{
    const auto consumed = [](InvBound from, InvBound to) {
        std::map<std::string, std::pair<double, std::optional<qint64>>> out;
        for (const json::value &row : inventoryConsumption({SeedIds::dokki()}, from, to)) {
            const json::value *value = row.as_object().if_contains("consumed_value");
            out[std::string(row.at("ingredient_name").as_string())]
                = {row.at("consumed_qty").as_double(),
                   value ? std::optional<qint64>(value->as_int64()) : std::nullopt};
        }
        return out;
    };
    const qint64 now = MockSeed::nowMs();
    auto month = consumed({}, {});
    ASSERT_EQ(month.size(), 18u);
    EXPECT_EQ(month["Espresso beans (house blend)"].first, 72.0);
    EXPECT_EQ(month["Espresso beans (house blend)"].second, 144000 * 72);
    EXPECT_EQ(month["Chai concentrate"].first, 15.0);
    EXPECT_FALSE(month["Chai concentrate"].second);
    EXPECT_EQ(inventoryConsumption({SeedIds::dokki()}, {}, {})[0].at("consumed_qty").as_double(),
              2100.0);
    // An earlier start does not lengthen the 30 days; ten days are ten.
    EXPECT_EQ(consumed(now - 90 * kInvDay, {}), month);
    EXPECT_EQ(consumed(now - 10 * kInvDay, now)["Espresso beans (house blend)"].first, 24.0);
    EXPECT_TRUE(consumed(now + 1, {}).empty());
    EXPECT_TRUE(consumed({}, now - 30 * kInvDay).empty());

    // On a seeded branch a window of no selling time is the waste in it alone.
    const StockLoss &loss = inventoryWaste().front();
    const json::array rows = inventoryConsumption({loss.branchId}, loss.at, loss.at);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("org_ingredient_id").as_string(),
              reportIngredient(loss.ingredientKey).id().toStdString());
    EXPECT_EQ(rows[0].at("consumed_qty").as_double(), loss.quantity);
}

} // namespace
} // namespace velto::mock::reports
