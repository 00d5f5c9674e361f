// The reports' stock seed: price runs, the deliveries derived from the price histories, the
// shared purchase orders and what the branches have on hand, worked out by hand from the seed's
// tables.

#include "mock/reports/report_stock.h"

#include "mock/clock.h"
#include "mock/random.h"
#include "mock/seed_ids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

namespace velto::mock::reports {
namespace {

// 2026-10-07T21:00:00Z: midnight in Cairo (summer time) on the seed's day.
constexpr qint64 kSeedDayStart = utcMillis(2026, 10, 7, 21);

// The percentage is the rise over the unbroken run of increases that ends at the latest price,
// divided by the price the run started from. Espresso went from 128000 to 144000, so 16000 /
// 128000 gives 12.5. If the last step is not a rise there is no run, and the result is 0.
TEST(ReportStockSeed, TheLastRunOfRisesGivesThePricePercent)
{
    const struct
    {
        const char *key;
        double pct;
    } cases[] = {
        {"whole_milk", 500.0 / 3800.0 * 100.0}, // three rises: 13.157…
        {"avocados", 600.0 / 3500.0 * 100.0},   // 17.142…
        {"espresso_beans", 12.5},
        {"oranges", 500.0 / 1800.0 * 100.0},
        {"matcha", 25000.0 / 520000.0 * 100.0}, // one rise
        {"oat_milk", 0.0},                      // its last step falls
        {"decaf_beans", 0.0},                   // flat
        {"halloumi", 0.0},                      // one price
        {"chai", 0.0},                          // none
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // The expected values are quotients in floating point, so they are compared with a
        // tolerance instead of bit for bit.
        EXPECT_NEAR(reportIngredient(c.key).streakPct(), c.pct, 1e-9);
    }
    // The unit cost is the latest price in the history. Chai has no price, so its unitCost() tests
    // false, and callers must check before using it.
    EXPECT_EQ(reportIngredient("lids").unitCost(), 60);
    EXPECT_EQ(reportIngredient("espresso_beans").unitCost(), 144000);
    EXPECT_FALSE(reportIngredient("chai").unitCost());
}

TEST(ReportStockSeed, TablesHoldEighteenIngredientsAndEightSuppliersWithKeyedIds)
{
    ASSERT_EQ(reportIngredients().size(), 18u);
    ASSERT_EQ(reportSuppliers().size(), 8u);
    EXPECT_EQ(reportIngredients().front().key, "espresso_beans");
    EXPECT_EQ(reportIngredients().back().key, "lids");
    std::set<QString> ids;
    // The lookup throws for an unknown key, so a call that does not throw is the proof that the
    // reference between the two tables holds.
    for (const ReportIngredient &ingredient : reportIngredients()) {
        // Every ingredient's supplier and cheaper offer is a seeded supplier.
        EXPECT_NO_THROW((void)reportSupplier(ingredient.supplierKey)) << ingredient.key;
        if (ingredient.alternative) {
            EXPECT_NO_THROW((void)reportSupplier(ingredient.alternative->supplierKey));
        }
        ids.insert(ingredient.id());
    }
    // A set drops duplicates, so 18 entries mean that no two ingredients share an id.
    EXPECT_EQ(ids.size(), 18u);
    // Ids come from the table's prefix and the key alone. They are the same in every run, and
    // renaming a key changes the id for everything that refers to it.
    EXPECT_EQ(reportIngredient("oat_milk").id(),
              mockUuid(QStringLiteral("reports:ingredient:oat_milk")));
    EXPECT_EQ(reportSupplier("metro_pack").id(),
              mockUuid(QStringLiteral("reports:supplier:metro_pack")));
    EXPECT_EQ(reportSupplier("metro_pack").leadDays, 5.0);
    EXPECT_THROW((void)reportIngredient("saffron"), std::invalid_argument);
    EXPECT_THROW((void)reportSupplier("nobody"), std::invalid_argument);
}

TEST(ReportStockSeed, BranchesScaleByTheirSizeAgainstTheMeanOfTheFour)
{
    // The mean of the four sizes is (52 + 63 + 88 + 74) / 4 = 69.25. A branch outside the four, or
    // an empty id, gets the neutral scale of exactly 1.0 instead of an error.
    EXPECT_NEAR(reportBranchScale(SeedIds::heliopolis()), 52 / 69.25, 1e-12);
    EXPECT_NEAR(reportBranchScale(SeedIds::maadi()), 63 / 69.25, 1e-12);
    EXPECT_NEAR(reportBranchScale(SeedIds::newCairo()), 88 / 69.25, 1e-12);
    EXPECT_NEAR(reportBranchScale(SeedIds::zamalek()), 74 / 69.25, 1e-12);
    EXPECT_EQ(reportBranchScale(SeedIds::dokki()), 1.0);
    EXPECT_EQ(reportBranchScale(QString()), 1.0);
}

TEST(ReportStockSeed, DeliveriesAreOneLinePerPriceAndBranchSortedByArrival)
{
    const std::vector<ReportDelivery> &all = reportDeliveries();
    // 39 prices across the ingredients (chai has none), four branches each.
    ASSERT_EQ(all.size(), 156u);
    EXPECT_EQ(&all, &reportDeliveries()); // built once
    std::map<std::string_view, int> perIngredient;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const ReportDelivery &line = all[i];
        if (i > 0) {
            // Equal arrival times are allowed, so the order of lines that arrive in the same
            // minute is not pinned.
            EXPECT_LE(all[i - 1].receivedAt, line.receivedAt);
        }
        ++perIngredient[line.ingredientKey];
        const ReportIngredient &ingredient = reportIngredient(line.ingredientKey);
        EXPECT_EQ(line.supplierKey, ingredient.supplierKey);
        // Ordered in the two hours from 09:00 of a whole day before the seed day.
        const qint64 sinceDay
            = ((line.orderedAt - kSeedDayStart) % kStockDayMs + kStockDayMs) % kStockDayMs;
        // In C++ the remainder of a negative number is negative, and every order lies before the
        // seed day. Adding a day and taking the remainder again fixes that: 23 days back at 09:30
        // first gives -14.5 hours, then 9.5.
        EXPECT_GE(sinceDay, 9 * kStockHourMs);
        EXPECT_LT(sinceDay, 11 * kStockHourMs);
        // Even the newest price is ordered two days back, and before 11:00, so its order still
        // falls short of the last day before the seed.
        EXPECT_LT(line.orderedAt, kSeedDayStart - kStockDayMs);
        const double leadMinutes = double(line.receivedAt - line.orderedAt) / kStockMinuteMs;
        const double lead = reportSupplier(line.supplierKey).leadDays * 24 * 60;
        // The lead time varies by a fifth either way and is rounded to whole minutes, hence floor
        // and ceil. Five days are 7200 minutes, which allows 5760 to 8640.
        EXPECT_GE(leadMinutes, std::floor(lead * 0.8));
        EXPECT_LE(leadMinutes, std::ceil(lead * 1.2));
    }
    // Four prices at four branches make 16 lines, and the single price of lids makes 4. Chai is
    // checked with contains because the index operator would insert it.
    EXPECT_EQ(perIngredient["espresso_beans"], 16);
    EXPECT_EQ(perIngredient["lids"], 4);
    EXPECT_FALSE(perIngredient.contains("chai"));
}

// Espresso beans have four prices: the oldest is ordered 21 + 2 days before the seed day at
// Maadi, 6 × 3 × 63 / 69.25 = 16.38 → 16.4 kg, from the roastery.
TEST(ReportStockSeed, TheOldestEspressoDeliveryToMaadiFollowsItsDraws)
{
    const QString maadi = SeedIds::maadi();
    const ReportDelivery *found = nullptr;
    for (const ReportDelivery &line : reportDeliveries()) {
        // Within one branch the unit cost tells the four espresso deliveries apart, and 128000 is
        // the oldest price.
        if (line.ingredientKey == "espresso_beans" && line.branchId == maadi
            && line.unitCost == 128000)
            found = &line;
    }
    ASSERT_NE(found, nullptr);
    // The same key replays the same sequence of numbers, so the draws must be taken in the seed's
    // order: the minute of the order first, the lead time second. Swapping them, or adding a draw
    // in between, changes both figures. The trailing 0 is the index of the price.
    MockRandom draws(QStringLiteral("reports:po:espresso_beans:") + maadi + QStringLiteral(":0"));
    const qint64 orderDay = kSeedDayStart - 23 * kStockDayMs;
    // The first draw picks one of 120 minutes after 09:00: a draw of 0.5 gives 60 minutes and an
    // order at 10:00.
    const qint64 ordered = orderDay + qint64(std::floor(draws.nextDouble() * 120)) * kStockMinuteMs
                           + 9 * kStockHourMs;
    // The second draw scales the roastery's 2.5 days, or 3600 minutes, by 0.8 to 1.2: a draw of
    // 0.5 gives a factor of 1.0 and a lead of exactly 3600.
    const qint64 lead = qint64(std::round((draws.nextDouble() * 0.4 + 0.8) * 2.5 * 24 * 60));
    EXPECT_EQ(found->orderedAt, ordered);
    EXPECT_EQ(found->receivedAt, ordered + lead * kStockMinuteMs);
    EXPECT_EQ(found->quantity, 16.4);
    EXPECT_EQ(found->supplierKey, "cedar_roastery");
    // The order's id is built from supplier, branch and days back, without the ingredient. That is
    // what lets lines of different ingredients fall on one order.
    EXPECT_EQ(found->poId, mockUuid(QStringLiteral("reports:po:cedar_roastery:") + maadi
                                    + QStringLiteral(":23")));
}

// Decaf's older price (index 0 of 2: 14 days back) and espresso's second (index 1 of 4: 14 days
// back) go on one roastery order per branch; oranges' days (19, 9, 0) never meet another's.
TEST(ReportStockSeed, OneSuppliersLinesOfOneBranchAndDayShareTheirOrder)
{
    std::map<std::pair<std::string_view, QString>, std::set<QString>> orders;
    std::map<QString, std::set<std::string_view>> ingredientsOf;
    for (const ReportDelivery &line : reportDeliveries()) {
        orders[{line.ingredientKey, line.branchId}].insert(line.poId);
        ingredientsOf[line.poId].insert(line.ingredientKey);
    }
    for (const QString &branch : SeedIds::oakrunBranches()) {
        SCOPED_TRACE(branch.toStdString());
        // Fourteen days back plus the two that are added to every order day give the 16 in the
        // key.
        const QString shared = mockUuid(QStringLiteral("reports:po:cedar_roastery:") + branch
                                        + QStringLiteral(":16"));
        EXPECT_TRUE((orders[{"espresso_beans", branch}].contains(shared)));
        EXPECT_TRUE((orders[{"decaf_beans", branch}].contains(shared)));
        EXPECT_EQ(ingredientsOf[shared],
                  (std::set<std::string_view>{"decaf_beans", "espresso_beans"}));
        // Three prices on three different days must give three separate orders. A set of fewer ids
        // would mean that two days had been merged.
        EXPECT_EQ((orders[{"oranges", branch}].size()), 3u);
    }
    // Every order is of one supplier and one branch.
    std::map<QString, std::set<std::pair<std::string_view, QString>>> owners;
    for (const ReportDelivery &line : reportDeliveries())
        owners[line.poId].insert({line.supplierKey, line.branchId});
    for (const auto &[id, owner] : owners)
        EXPECT_EQ(owner.size(), 1u);
}

TEST(ReportStockSeed, OnHandKeepsTheFixedFiguresAndDrawsTheRestInItsBand)
{
    // Fixed figures bypass the draw entirely, so they may be zero or even negative, which a drawn
    // figure here never is.
    EXPECT_EQ(reportOnHand(SeedIds::maadi(), "oat_milk"), -2.0);
    EXPECT_EQ(reportOnHand(SeedIds::zamalek(), "strawberries"), 0.0);
    EXPECT_EQ(reportOnHand(SeedIds::newCairo(), "whole_milk"), 31.0);
    // The fixed figures belong to their branch alone.
    EXPECT_GT(reportOnHand(SeedIds::zamalek(), "oat_milk"), 0.0);
    EXPECT_GT(reportOnHand(SeedIds::maadi(), "strawberries"), 0.0);

    MockRandom draw(QStringLiteral("reports:stock:") + SeedIds::heliopolis()
                    + QStringLiteral(":butter"));
    // Traced for a draw of 0.5: 4.0 × 52 / 69.25 is about 3.004, times 1.85 is 5.557, rounded to
    // one decimal 5.6.
    EXPECT_EQ(reportOnHand(SeedIds::heliopolis(), "butter"),
              std::round(4.0 * 52 / 69.25 * (draw.nextDouble() * 1.5 + 1.1) * 10) / 10);
    for (const QString &branch : {SeedIds::heliopolis(), SeedIds::zamalek(), SeedIds::dokki()}) {
        for (const ReportIngredient &ingredient : reportIngredients()) {
            // This pair has a fixed figure of 0, which lies below the band checked here.
            if (branch == SeedIds::zamalek() && ingredient.key == "strawberries")
                continue;
            const double scaled = ingredient.reorderLevel * reportBranchScale(branch);
            const double onHand = reportOnHand(branch, ingredient.key);
            // The band runs from 1.1 to 2.6 times the scaled reorder level. The extra 0.05 allows
            // for figures rounded to one decimal.
            EXPECT_GE(onHand, reportRound(scaled * 1.1) - 0.05) << ingredient.key;
            EXPECT_LE(onHand, reportRound(scaled * 2.6) + 0.05) << ingredient.key;
            // A second call must give the same figure, so the draws start afresh from the key each
            // time instead of continuing a shared sequence.
            EXPECT_EQ(onHand, reportOnHand(branch, ingredient.key));
        }
    }
}

// The inputs 0.25, 0.125 and 2.5 are exact in binary, so they are true halves. Rounding halves to
// even would give 0.2, 0.12 and -2 instead.
TEST(ReportStockSeed, RoundingTakesHalvesAwayFromZero)
{
    EXPECT_EQ(reportRound(0.25), 0.3);
    EXPECT_EQ(reportRound(-0.25), -0.3);
    EXPECT_EQ(reportRound(0.125, 2), 0.13);
    EXPECT_EQ(reportRound(-2.5, 0), -3.0);
}

} // namespace
} // namespace velto::mock::reports
