// The bundles report's own rules: a rate as the wire sends it, the strip's margin, the mix's
// order and shares, and the export's file name.

#include "reports/data/bundles.h"

#include "state/testing/time_port.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::reports {
namespace {

// The cases are JSON texts, so a quoted entry arrives as a JSON string and a bare one as a number,
// null or an array. Blanks around a text and an exponent are accepted ("1e-2" reads as 0.01),
// while a percent sign, a decimal comma, "inf" and "nan" read as none, never as 0.
TEST(BundlesRates, ReadOnlyPlainDecimalsAndFiniteNumbers)
{
    const struct
    {
        const char *wire;
        std::optional<double> rate;
    } cases[] = {
        {R"("0.2315")", 0.2315},
        {R"(" -0.5 ")", -0.5},
        {R"("1e-2")", 0.01},
        {R"("23%")", std::nullopt},
        {R"("1,5")", std::nullopt},
        {R"("")", std::nullopt},
        {R"("abc")", std::nullopt},
        {R"("inf")", std::nullopt},
        {R"("nan")", std::nullopt},
        {"null", std::nullopt},
        {"0.25", 0.25},
        {"[1]", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.wire);
        EXPECT_EQ(rateOfWire(boost::json::parse(c.wire)), c.rate);
    }
    EXPECT_EQ(rateOfWire(std::optional<QString>()), std::nullopt);
    const state::DashFormat format(QStringLiteral("en"), "Africa/Cairo",
                                   std::make_shared<state::testing::TzTimePort>());
    EXPECT_EQ(fmtRateWire(format, QStringLiteral("23%")), QStringLiteral("—"));
    // 0.2315 is 23.15 %, shown to one decimal as 23.2; contains() leaves the text around the
    // digits unchecked.
    EXPECT_TRUE(fmtRateWire(format, QStringLiteral("0.2315")).contains(QStringLiteral("23.2")));
}

TEST(BundlesStrip, MarginNeedsRevenueAndEveryCost)
{
    api::BundlesTotals totals;
    totals.revenue = api::Piastres(200000);
    totals.cost = api::Piastres(150000);
    api::BundlesRow costed;
    api::BundlesRow missing;
    missing.costMissing = true;
    // (200000 - 150000) / 200000 = 0.25, a value a double holds exactly, so plain equality is
    // enough.
    EXPECT_EQ(bundlesStripMargin(totals, {costed}), 0.25);
    // One row without a cost withholds the margin, though the totals still carry a cost figure.
    EXPECT_EQ(bundlesStripMargin(totals, {costed, missing}), std::nullopt);
    EXPECT_EQ(bundlesStripMargin(std::nullopt, {}), std::nullopt);
    // Zero revenue would be the divisor, so the answer is none and not an infinity.
    totals.revenue = api::Piastres(0);
    EXPECT_EQ(bundlesStripMargin(totals, {costed}), std::nullopt);
}

TEST(BundlesMix, PicksByCountKeepTiesInOrderAndSharesOfNothingAreZero)
{
    QList<api::MixPick> picks(3);
    picks[0].name = QStringLiteral("a");
    picks[0].count = 5;
    picks[1].name = QStringLiteral("b");
    picks[1].count = 9;
    picks[2].name = QStringLiteral("c");
    picks[2].count = 5;
    const QList<api::MixPick> sorted = mixSortedPicks(picks);
    // b leads with 9; a and c tie at 5 and must keep their given order, which an unstable sort
    // would not promise.
    EXPECT_EQ(sorted[0].name, QStringLiteral("b"));
    EXPECT_EQ(sorted[1].name, QStringLiteral("a"));
    EXPECT_EQ(sorted[2].name, QStringLiteral("c"));
    EXPECT_DOUBLE_EQ(mixShare(9, 19), 9.0 / 19.0);
    // 0 of 0 has to be caught before dividing, or the share would be NaN.
    EXPECT_EQ(mixShare(0, 0), 0.0);
}

TEST(BundlesExport, TheStemNamesTheKind)
{
    EXPECT_EQ(bundlesFileStem(QStringLiteral("combo")), QStringLiteral("Velto-Bundles-Combos"));
    EXPECT_EQ(bundlesFileStem(QStringLiteral("deal")), QStringLiteral("Velto-Bundles-Deals"));
}

} // namespace
} // namespace velto::reports
