// A size column's cost: the saved cost of an untouched column, an estimate from the catalogue once
// its price or recipe changes, the margin only for a complete cost, and estimates kept per lines.
#include "menu/data/studio_costs.h"

#include "state/testing/catalog_port.h"

#include <gtest/gtest.h>

#include <functional>

namespace velto::menu {
namespace {

// Feeds size columns to a cost keeper and checks the kind of cost, the amount, its flags and the
// margin. The keeper is first given its catalogue, as a pointer with a number, and is then asked
// for a column together with a flag that says whether its recipe was edited. Two counters on it,
// for estimates made and for lines converted, show which work was kept from an earlier call.
// Amounts are piastres, while a column's price is text in pounds.
api::OrgIngredient ingredient(const char *id, const char *unit, std::optional<double> cost)
{
    api::OrgIngredient out;
    out.id = QString::fromLatin1(id);
    out.unit = QString::fromLatin1(unit);
    out.costPerUnit = cost;
    out.isActive = true;
    return out;
}

// An unsaved column has no saved id or price but still carries the saved cost of 900 by default,
// so one that wrongly used that cost would fail the new column case. The saved price is 20
// whatever price is typed, so a column made with 30 counts as changed.
SizeBlock column(QList<GridLine> lines, const char *price, bool saved = true,
                 std::optional<SavedCost> savedCost = SavedCost{false, api::Piastres(900)})
{
    const QString p = QString::fromLatin1(price);
    return SizeBlock(QStringLiteral("r"), saved ? std::optional<QString>("r") : std::nullopt,
                     QStringLiteral("Regular"), std::nullopt, std::move(lines), p,
                     QStringLiteral("Regular"), saved ? std::optional<QString>("20") : std::nullopt,
                     savedCost);
}

TEST(StudioCosts, ColumnCostFollowsWhatChanged)
{
    state::testing::LocalCatalogPort rules;
    // Milk costs 0.045 piastres a ml (EGP 45 a litre), beans 1.2 a gram, the cup has no cost.
    const IngredientIndex catalogue
        = indexIngredients({ingredient("milk", "ml", 0.045), ingredient("bean", "g", 1.2),
                            ingredient("cup", "pcs", std::nullopt)});
    ColumnCosts costs;
    costs.setCatalogue(&catalogue, 1);
    using Kind = ColumnCost::Kind;
    // The first line is in litres against an ingredient kept in ml, so it is converted before it
    // is priced. The last one has an empty quantity, which neither adds cost nor makes the
    // estimate incomplete.
    const QList<GridLine> latte{{"milk", "0.2", "l", LineSource::Own},
                                {"bean", "18", "g", LineSource::Base},
                                {"bean", "", "g", LineSource::Own}};
    struct Case
    {
        const char *name;
        SizeBlock block;
        bool recipeDirty;
        ColumnCost expected;
    };
    // The untouched column's margin is (2000 − 900) / 2000 = 0.55. Estimates are rounded to whole
    // piastres before the margin is taken, so 30.6 becomes 31 and a price of 30 gives (3000 − 31)
    // / 3000. A column without lines gets the default result, while one whose lines are all empty
    // costs 0 with a margin of 1.
    const Case cases[] = {
        {"untouched: the saved cost",
         column(latte, "20"),
         false,
         {Kind::Known, api::Piastres(900), false, true, 0.55}},
        {"saved cost unknown",
         column(latte, "20", true, SavedCost{true, std::nullopt}),
         false,
         {Kind::Incomplete, api::Piastres(0), false, false, std::nullopt}},
        // 200 ml × 0.045 + 18 g × 1.2 = 30.6 piastres.
        {"price changed: an estimate",
         column(latte, "30"),
         false,
         {Kind::Known, api::Piastres(31), true, true, (3000.0 - 31) / 3000}},
        {"recipe changed",
         column(latte, "20"),
         true,
         {Kind::Known, api::Piastres(31), true, true, 1 - 31.0 / 2000}},
        {"new column",
         column(latte, "20", false),
         false,
         {Kind::Known, api::Piastres(31), true, true, 1 - 31.0 / 2000}},
        {"no lines", column({}, "20", false), false, {}},
        {"only empty quantities: a cost of 0",
         column({{"bean", " ", "g", LineSource::Own}}, "5", false),
         false,
         {Kind::Known, api::Piastres(0), true, true, 1.0}},
        {"part costed: no margin",
         column({{"bean", "10", "g", LineSource::Own}, {"cup", "1", "pcs", LineSource::Rule}}, "5",
                false),
         false,
         {Kind::Known, api::Piastres(12), true, false, std::nullopt}},
        {"nothing costed",
         column({{"cup", "1", "pcs", LineSource::Rule}}, "5", false),
         false,
         {Kind::Incomplete, api::Piastres(0), true, false, std::nullopt}},
        {"unknown ingredient",
         column({{"gone", "1", "g", LineSource::Own}}, "5", false),
         false,
         {Kind::Incomplete, api::Piastres(0), true, false, std::nullopt}},
        {"units that do not convert",
         column({{"bean", "1", "ml", LineSource::Own}}, "5", false),
         false,
         {Kind::Incomplete, api::Piastres(0), true, false, std::nullopt}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one keeper and the column key r, so a kept estimate must be matched by
        // its lines and not by the key alone.
        const ColumnCost cost = costs.of(rules, c.block, c.recipeDirty);
        EXPECT_EQ(cost.kind, c.expected.kind);
        EXPECT_EQ(cost.piastres, c.expected.piastres);
        EXPECT_EQ(cost.estimated, c.expected.estimated);
        EXPECT_EQ(cost.complete, c.expected.complete);
        // Stops the test on a mismatch, since the expected margin is dereferenced next.
        ASSERT_EQ(cost.marginRatio.has_value(), c.expected.marginRatio.has_value());
        if (cost.marginRatio) {
            EXPECT_NEAR(*cost.marginRatio, *c.expected.marginRatio, 1e-9);
        }
    }

    // Prices that give no margin.
    for (const char *price : {"0", "", "abc"}) {
        SCOPED_TRACE(price);
        // These columns do have a cost; it is the price, zero or not readable, that leaves no
        // margin.
        EXPECT_FALSE(costs.of(rules, column(latte, price, false), false).marginRatio.has_value());
    }
}

TEST(StudioCosts, EstimatesAreKeptPerLinesUntilTheCatalogueMoves)
{
    state::testing::LocalCatalogPort rules;
    IngredientIndex catalogue = indexIngredients({ingredient("bean", "g", 1.2)});
    ColumnCosts costs;
    costs.setCatalogue(&catalogue, 1);
    const QList<GridLine> lines{{"bean", "10", "g", LineSource::Own}};
    EXPECT_EQ(costs.of(rules, column(lines, "20", false), false).piastres, api::Piastres(12));
    // A price keystroke changes no line: nothing is costed again.
    EXPECT_EQ(costs.of(rules, column(lines, "21", false), false).piastres, api::Piastres(12));
    EXPECT_EQ(costs.computed, 1);
    catalogue = indexIngredients({ingredient("bean", "g", 2)});
    // The index was replaced in place and its address is the same as before, so the new number is
    // what marks the move; the same lines now cost 10 × 2 = 20.
    costs.setCatalogue(&catalogue, 2);
    EXPECT_EQ(costs.of(rules, column(lines, "21", false), false).piastres, api::Piastres(20));
    EXPECT_EQ(costs.computed, 2);
}

TEST(StudioCosts, AnEditConvertsOnlyTheLinesItChangedAndCostsAsAFreshEstimate)
{
    state::testing::LocalCatalogPort rules;
    IngredientIndex catalogue = indexIngredients(
        {ingredient("bean", "g", 1.2), ingredient("milk", "g", 0.5), ingredient("cup", "g", 3)});
    ColumnCosts costs;
    costs.setCatalogue(&catalogue, 1);
    QList<GridLine> lines{{"bean", "10", "g", LineSource::Own},
                          {"milk", "200", "g", LineSource::Own},
                          {"cup", "", "g", LineSource::Own}};
    // Costs the current lines without the keeper, so it leaves the converted count alone. The
    // result is dereferenced unchecked, so the lines must always give an estimate.
    const auto fresh
        = [&] { return api::Piastres(estimateLines(rules, catalogue, lines)->piastres); };
    EXPECT_EQ(costs.of(rules, column(lines, "20", false), false).piastres, fresh());
    // Bean and milk; the empty cup line is not converted.
    EXPECT_EQ(costs.converted, 2);
    struct Case
    {
        const char *name;
        std::function<void()> edit;
        int converted;
    };
    // Edits add up from case to case. After the first of four lines is removed, the other three
    // each move up one place, and all three are converted again although their contents are the
    // same.
    const Case cases[] = {
        {"a quantity typed", [&] { lines[1].qty = QStringLiteral("250"); }, 1},
        {"an empty cell filled", [&] { lines[2].qty = QStringLiteral("1"); }, 1},
        {"a cell emptied", [&] { lines[0].qty = QString(); }, 0},
        {"a line added",
         [&] {
             lines << GridLine{"milk", "5", "g", LineSource::Base};
         },
         1},
        {"a line removed before others", [&] { lines.removeFirst(); }, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.edit();
        const int before = costs.converted;
        EXPECT_EQ(costs.of(rules, column(lines, "20", false), false).piastres, fresh());
        EXPECT_EQ(costs.converted - before, c.converted);
    }
}

} // namespace
} // namespace velto::menu
