/*
 * Checks the path from scope and provider answers to the numbers and texts on the home cards.
 * Small builders make branch rows, a comparison answer and a scope; HomeData is built from them
 * directly, and its KPIs go on through homeKpiItems(). The signal, margin and nudge rules are
 * tested on plain values, without a widget.
 */
#include "test_support.h"

#include "home/figures.h"

#include <boost/json/parse.hpp>

#include <limits>

#include <gtest/gtest.h>

namespace velto::home {
namespace {

namespace json = boost::json;
using platform::AsyncValue;

// Every row carries one voided order, so a comparison of two branches counts 2 voids. Tips left
// out are passed on as an empty optional, not as 0.
api::BranchComparison branch(const char *id, qint64 revenue, qint64 orders = 1,
                             std::optional<qint64> tips = std::nullopt, const char *methods = "{}")
{
    api::BranchComparison row;
    row.branchId = QString::fromLatin1(id);
    row.branchName = QStringLiteral("Branch ") + row.branchId;
    row.totalRevenue = api::Piastres(revenue);
    row.totalOrders = orders;
    row.voidedOrders = 1;
    row.totalTips = api::optionalPiastres(tips);
    row.revenueByMethod = json::parse(methods);
    return row;
}

AsyncValue<api::OrgComparisonReport> comparisonOf(QList<api::BranchComparison> rows)
{
    api::OrgComparisonReport report;
    report.branches = std::move(rows);
    return AsyncValue<api::OrgComparisonReport>::data(report);
}

state::Scope orgScope(std::optional<QString> branchId = std::nullopt)
{
    state::Scope scope;
    scope.orgId = QStringLiteral("o1");
    scope.branchId = std::move(branchId);
    scope.range = state::PeriodRange(QStringLiteral("2026-05-01T00:00:00Z"),
                                     QStringLiteral("2026-05-07T23:59:59Z"));
    return scope;
}

struct Strings : ::testing::Test
{
    state::Translator t{test::homeStrings(), QStringLiteral("en")};
};

TEST_F(Strings, NoOrganisationMeansNothingToShow)
{
    const HomeData data(state::Scope{}, {}, {});
    EXPECT_EQ(data.kpis(), HomeKpis{});
    EXPECT_FALSE(data.kpiLoading());
    EXPECT_TRUE(data.payments().empty());
    EXPECT_TRUE(data.rankedBranches().empty());
    EXPECT_EQ(data.branchLabel(t), QStringLiteral("All branches"));
}

// While the branch's own report loads, the strip is marked loading and its figures are the sums
// over both branches: 1000 + 500, 4 + 2 orders, 1 + 1 voids and tips of 100 plus none. Once the
// report is there, its own figures replace them.
TEST_F(Strings, BranchScopeStripLoadsWhileFiguresComeFromTheComparison)
{
    const HomeData data(orgScope(QStringLiteral("b2")),
                        AsyncValue<api::BranchSalesReport>::loading(),
                        comparisonOf({branch("b1", 1000, 4, 100, R"({"cash":1000})"),
                                      branch("b2", 500, 2, std::nullopt, R"({"card":500})")}));
    EXPECT_TRUE(data.kpiLoading());
    EXPECT_EQ(data.kpis(), (HomeKpis{api::Piastres(1500), 6, 2, api::Piastres(100)}));
    EXPECT_TRUE(data.payments().empty()); // the branch report has no value yet
    EXPECT_EQ(data.branchLabel(t), QStringLiteral("Branch b2"));

    api::BranchSalesReport report;
    report.totalRevenue = api::Piastres(700);
    report.totalOrders = 3;
    report.voidedOrders = 0;
    report.revenueByMethod = json::parse(R"({"card":400,"cash":300})");
    const HomeData loaded(orgScope(QStringLiteral("b2")),
                          AsyncValue<api::BranchSalesReport>::data(report),
                          AsyncValue<api::OrgComparisonReport>::loading());
    EXPECT_FALSE(loaded.kpiLoading());
    // The report sets no tips, and 0 is expected for them.
    EXPECT_EQ(loaded.kpis(), (HomeKpis{api::Piastres(700), 3, 0, api::Piastres(0)}));
    // 700 / 3 is 233.33, expected as a whole 233 piastres.
    EXPECT_EQ(loaded.kpis().avgTicket(test::HomeFixture::averageTicket), api::Piastres(233));
    EXPECT_EQ(loaded.payments(), (std::vector<PaymentSlice>{{"card", 400}, {"cash", 300}}));
    EXPECT_EQ(loaded.branchLabel(t), QStringLiteral("Branch")); // not in the (missing) comparison
}

// The second branch adds 1 to the largest 64-bit value, so revenue and tips cannot be summed and
// become unknown instead of wrapping. Orders are still summed, 3 + 2 = 5, and the average of an
// unknown revenue is unknown too.
TEST_F(Strings, BranchesSummedPastSixtyFourBitsLeaveTheMoneyUnknown)
{
    const qint64 most = std::numeric_limits<qint64>::max();
    const HomeData data(orgScope(), {},
                        comparisonOf({branch("b1", most, 3, most), branch("b2", 1, 2, 1)}));
    const HomeKpis kpis = data.kpis();
    EXPECT_EQ(kpis.revenue, std::nullopt);
    EXPECT_EQ(kpis.tips, std::nullopt);
    EXPECT_EQ(kpis.orders, 5);
    EXPECT_EQ(kpis.avgTicket(test::HomeFixture::averageTicket), std::nullopt);

    const auto items = homeKpiItems(kpis, false, false, t, test::HomeFixture::averageTicket);
    ASSERT_EQ(items.size(), 5U) << "unknown tips are not taken for none";
    EXPECT_EQ(items[0].value, std::nullopt);
    EXPECT_EQ(items[1].value, 5.0);
    EXPECT_EQ(items[2].value, std::nullopt);
    EXPECT_EQ(items[4].id, QStringLiteral("tips"));
    EXPECT_EQ(items[4].value, std::nullopt);
}

// The label takes the last part of the zone name and turns underscores into spaces, with two parts
// or three; UTC has no slash and is used whole.
TEST_F(Strings, TimezoneLabels)
{
    EXPECT_EQ(timezoneLabel(QStringLiteral("Africa/Cairo"), t), QStringLiteral("Cairo time"));
    EXPECT_EQ(timezoneLabel(QStringLiteral("Asia/Ho_Chi_Minh"), t),
              QStringLiteral("Ho Chi Minh time"));
    EXPECT_EQ(timezoneLabel(QStringLiteral("America/Argentina/Buenos_Aires"), t),
              QStringLiteral("Buenos Aires time"));
    EXPECT_EQ(timezoneLabel(QStringLiteral("UTC"), t), QStringLiteral("UTC time"));
}

// The rows sit on either side of two limits: tips of 0 against 1 piastre, which adds the fifth
// item, and voids of 0 against 1, which turns the tone to a warning. Revenue of 500 with no orders
// expects an average of 0 rather than unknown.
TEST_F(Strings, KpiItemsFollowTipsAndVoids)
{
    struct Row
    {
        const char *name;
        HomeKpis kpis;
        std::size_t items;
        design::DashTone voidedTone;
        double avg;
    } rows[] = {
        {"no tips",
         {api::Piastres(1000), 4, 0, api::Piastres(0)},
         4,
         design::DashTone::Neutral,
         250},
        {"one piastre of tips",
         {api::Piastres(1000), 4, 1, api::Piastres(1)},
         5,
         design::DashTone::Warning,
         250},
        {"revenue without orders",
         {api::Piastres(500), 0, 0, api::Piastres(0)},
         4,
         design::DashTone::Neutral,
         0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto items
            = homeKpiItems(row.kpis, false, false, t, test::HomeFixture::averageTicket);
        // Stops the test on a wrong count, before the lines below index into the list.
        ASSERT_EQ(items.size(), row.items);
        EXPECT_EQ(items[3].id, QStringLiteral("voided"));
        EXPECT_EQ(items[3].tone, row.voidedTone);
        EXPECT_EQ(items[2].value, row.avg);
        EXPECT_EQ(items[0].format, kit::DashStatFormat::Money);
        EXPECT_EQ(items[1].format, kit::DashStatFormat::Number);
    }
}

// The table covers numbers given as text and as JSON, the adaptive note, the three price
// sentences, a caution given as text and an unknown kind. The cost_spike row has no ingredient, so
// its sentence begins with the space that follows the empty name; its 12.25 expects 12.3, a tie
// rounded up.
TEST_F(Strings, SignalSentences)
{
    const state::DashFormat format(QStringLiteral("en"), "Africa/Cairo", nullptr);
    struct Row
    {
        const char *kind;
        const char *params;
        QString sentence;
    } rows[] = {
        {"below_target", R"({"margin_pct":"58.34","target_pct":60})",
         "Margin 58.3% is below the 60.0% target"},
        {"below_target", R"({"margin_pct":58.3,"target_pct":60,"adaptive_bar":2})",
         "Margin 58.3% is below the 60.0% target (target raised 2.0 points for this item)"},
        {"price_candidate", R"({"suggested_price":6500,"elasticity":null})",
         "Try a price of " + format.fmtMoney(state::Piastres(6500))},
        {"price_candidate",
         R"({"suggested_price":6500,"elasticity":0.8,"expected_margin_per_day_delta":-5})",
         "A price of " + format.fmtMoney(state::Piastres(6500)) + " could add "
             + format.fmtMoney(state::Piastres(0)) + " a day"},
        {"price_candidate", R"({"caution":true,"last_margin_per_day_delta":-1200})",
         "The last price change cost " + format.fmtMoney(state::Piastres(1200))
             + " a day; change with care"},
        {"price_candidate", R"({"caution":"true","suggested_price":100})",
         "Try a price of " + format.fmtMoney(state::Piastres(100))},
        {"cost_spike", R"({"pct":12.25})", " cost rose 12.3%"},
        {"mystery_kind", R"({})", "mystery_kind"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.kind);
        api::Signal signal;
        signal.kind = QString::fromLatin1(row.kind);
        // as_object() throws on anything but an object, so each params text must be one.
        signal.params = json::parse(row.params).as_object();
        EXPECT_EQ(signalReason(t, format, signal), row.sentence);
    }
}

// A previous margin of 0 gives no change. The smallest amount over the largest is about -1, so the
// change comes to -2 where a subtraction would overflow.
TEST(HomeFiguresTest, MarginChangeBarsAndNudge)
{
    EXPECT_FALSE(marginChange(state::Piastres(1000), state::Piastres(0)));
    EXPECT_DOUBLE_EQ(*marginChange(state::Piastres(1000), state::Piastres(1250)), -0.2);
    EXPECT_DOUBLE_EQ(*marginChange(state::Piastres(1000), state::Piastres(1000)), 0.0);
    // Margins far apart (their difference past 64 bits) still give the change.
    EXPECT_DOUBLE_EQ(*marginChange(state::Piastres::min(), state::Piastres::max()), -2.0);
    EXPECT_DOUBLE_EQ(branchBarValue(0.005), 2.0);
    EXPECT_DOUBLE_EQ(branchBarValue(0.5), 50.0);

    api::OnboardingStatus status;
    for (int i = 0; i < 10; ++i) {
        api::OnboardingStep step;
        // The first nine steps are done and the tenth is open, which makes the expected pair 9 of
        // 10.
        step.done = i < 9;
        status.steps.append(step);
    }
    const NudgeFacts may{true, true, false};
    EXPECT_EQ(nudgeProgress(may, &status), std::make_pair(9, 10));
    // The same unfinished status is used here, so it is the missing right, or the dismissal
    // further down, that hides the nudge.
    EXPECT_FALSE(nudgeProgress(NudgeFacts{true, false, false}, &status));
    EXPECT_FALSE(nudgeNeedsStatus(NudgeFacts{true, false, false}));
    EXPECT_FALSE(nudgeProgress(NudgeFacts{true, true, true}, &status));
    status.steps[9].done = true;
    EXPECT_FALSE(nudgeProgress(may, &status));
    status.steps.clear();
    EXPECT_FALSE(nudgeProgress(may, &status));
}

} // namespace
} // namespace velto::home
