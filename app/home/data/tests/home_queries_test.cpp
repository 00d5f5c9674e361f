/*
 * Checks the pure parts of the home data without any service: key building, branch ranking,
 * payment sums, and the loading and failed states of HomeData. Two helpers build a comparison row
 * and an organisation scope, and the tests vary only the fields they are about.
 */
#include "home/data/home_queries.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::home {
namespace {

namespace json = boost::json;
using platform::AsyncValue;

// Each row has one voided order, and by default no tips and an empty method map. The methods text
// must be valid JSON, since json::parse throws otherwise.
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

// Covers seven days, from which the key test below expects a daily series.
state::Scope orgScope(std::optional<QString> branchId = std::nullopt)
{
    state::Scope scope;
    scope.orgId = QStringLiteral("o1");
    scope.branchId = std::move(branchId);
    scope.range = state::PeriodRange(QStringLiteral("2026-05-01T00:00:00Z"),
                                     QStringLiteral("2026-05-07T23:59:59Z"));
    return scope;
}

TEST(HomeKeysTest, KeysFollowTheScope)
{
    state::Scope none;
    EXPECT_FALSE(HomeKeys::branchRange(none));
    EXPECT_FALSE(HomeKeys::orgRange(none));
    EXPECT_FALSE(HomeKeys::series(none));
    EXPECT_FALSE(HomeKeys::scopeRange(none));

    state::Scope all = orgScope();
    // Only the preset changes and the seven-day range stays, so the hourly granularity expected
    // below comes from the preset.
    all.preset = state::ScopePreset::Yesterday;
    EXPECT_FALSE(HomeKeys::branchRange(all));
    EXPECT_EQ(HomeKeys::series(all)->id, state::kAllBranchesId);
    EXPECT_EQ(HomeKeys::series(all)->granularity, QStringLiteral("hourly"));
    EXPECT_EQ(HomeKeys::scopeRange(all)->id, state::kAllBranchesId);
    EXPECT_EQ(HomeKeys::orgRange(all)->id, QStringLiteral("o1"));

    const state::Scope one = orgScope(QStringLiteral("b1"));
    EXPECT_EQ(HomeKeys::branchRange(one)->id, QStringLiteral("b1"));
    EXPECT_EQ(HomeKeys::series(one)->id, QStringLiteral("b1"));
    EXPECT_EQ(HomeKeys::series(one)->granularity, QStringLiteral("daily"));
    // Equal fields make equal keys, so cards share one request.
    EXPECT_EQ(HomeKeys::orgRange(one), HomeKeys::orgRange(all));
}

TEST(HomeRankingTest, SixHighestEarnersAgainstTheTop)
{
    const auto ranked
        = rankBranches({branch("a", 100), branch("b", 700), branch("c", 300), branch("d", 700),
                        branch("e", 50), branch("f", 400), branch("g", 200)});
    // An assertion rather than an expectation, because the loop below indexes six entries.
    ASSERT_EQ(ranked.size(), 6u);
    // Branch e, with 50, is the seventh and drops out.
    const char *order[] = {"b", "d", "f", "c", "g", "a"}; // equal revenues keep the service's order
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(ranked[i].row.branchId, QString::fromLatin1(order[i]));
    EXPECT_DOUBLE_EQ(ranked[0].pct, 1.0);
    EXPECT_DOUBLE_EQ(ranked[5].pct, 100.0 / 700.0);

    // With nothing earned the top counts as 1, so every bar is 0.
    const auto idle = rankBranches({branch("a", 0), branch("b", 0)});
    EXPECT_DOUBLE_EQ(idle[0].pct, 0.0);
    EXPECT_DOUBLE_EQ(idle[1].pct, 0.0);
}

TEST(HomePaymentsTest, MethodMapsSumRoundAndRank)
{
    // Cash holds a half to round up, refund a negative half, gift a number in quotes and wallet a
    // null; the last two count as 0.
    const json::value first
        = json::parse(R"({"cash":12.5,"card":100,"gift":"7","wallet":null,"refund":-12.5})");
    // 1e400 is beyond the range of a double and adds 0, so cash stays at 13. Card cancels to 0 but
    // keeps its entry, and 0.4 rounds to 0.
    const json::value second = json::parse(R"({"card":-100,"cash":1e400,"wallet":3,"other":0.4})");
    const json::value junk = json::parse(R"([1,2])");
    const auto totals = sumMethodMaps({&first, &junk, &second, nullptr});
    const std::vector<std::pair<QString, qint64>> expected{
        {"cash", 13}, {"card", 0}, {"gift", 0}, {"wallet", 3}, {"refund", -13}, {"other", 0}};
    EXPECT_EQ(totals, expected);
    // Only totals above 0 make slices, highest first.
    const auto slices = paymentSlices({{"a", 5}, {"b", 9}, {"c", 5}, {"d", 0}, {"e", -1}});
    EXPECT_EQ(slices, (std::vector<PaymentSlice>{{"b", 9}, {"a", 5}, {"c", 5}}));
}

TEST(HomeDataTest, AFailureIsFailedOnlyWhenNotRetrying)
{
    auto failedValue = AsyncValue<api::OrgComparisonReport>::error(
        std::make_exception_ptr(std::runtime_error("x")));
    // No branch is selected, so only the comparison decides the state and the branch value can
    // stay empty.
    const HomeData failedData(orgScope(), {}, failedValue);
    EXPECT_TRUE(failedData.kpiFailed());
    EXPECT_FALSE(failedData.kpiLoading());
    // The error is still present here; the retrying flag alone turns the state from failed to
    // loading.
    const HomeData retrying(orgScope(), {}, failedValue.asLoading().withRetrying(true));
    EXPECT_FALSE(retrying.kpiFailed());
    EXPECT_TRUE(retrying.kpiLoading());
}

} // namespace
} // namespace velto::home
