// Recipe costs through the catalogue rules: a line's base quantity after the yield and its cost,
// a size's estimate with blank or unconvertible rows, the margin and its tone at the bands'
// edges, and stored quantities made usable.
#include "menu/data/price_text.h"
#include "menu/data/recipe_costs.h"

#include "state/testing/catalog_port.h"

#include <gtest/gtest.h>

#include <functional>

namespace velto::menu {
namespace {

// Runs the recipe cost functions against the catalogue fake and compares the results with fixed
// numbers. Ingredients and draft rows come from two small builders, and a lookup lambda joins them
// by id, giving a null pointer for a row that links to nothing. The rules object is passed into
// each call, so a subclass of the fake can count conversions and show what the line cache saves.
// Costs are whole numbers, while quantities are doubles in the ingredient's own unit.
api::OrgIngredient ingredient(const QString &id, const QString &unit, std::optional<double> cost,
                              std::optional<double> yield = std::nullopt)
{
    api::OrgIngredient out;
    out.id = id;
    out.name = id;
    out.unit = unit;
    out.costPerUnit = cost;
    out.yieldPct = yield;
    return out;
}

// The ingredient's id doubles as its name. The size is fixed to Regular, so a test with several
// sizes has to change sizeLabel afterwards.
RecipeDraftRow row(int id, const std::optional<QString> &ingredientId, const QString &quantity,
                   const QString &unit = QStringLiteral("g"))
{
    RecipeDraftRow out;
    out.id = id;
    out.sizeLabel = QStringLiteral("Regular");
    out.orgIngredientId = ingredientId;
    out.ingredientName = ingredientId.value_or(QString());
    out.ingredientUnit = unit;
    out.quantity = quantity;
    return out;
}

TEST(RecipeCosts, ALineIsCostedInItsIngredientsUnitAfterTheYield)
{
    state::testing::LocalCatalogPort rules;
    struct Case
    {
        const char *name;
        api::OrgIngredient ingredient;
        QString unit;
        QString quantity;
        // Zero when the units do not convert, while a missing cost per unit still leaves the
        // converted quantity: ice keeps its 150.
        double base;
        std::optional<qint64> cost;
    };
    const Case cases[] = {
        {"half lost to the yield", ingredient("beans", "kg", 8000, 50), "g", "250", 0.5, 4000},
        // 0.3125 kg rounds half away from zero to 0.313.
        {"a yield of 80", ingredient("beans", "kg", 8000, 80), "g", "250", 0.313, 2504},
        {"no yield", ingredient("milk", "l", 3000), "ml", "180", 0.18, 540},
        {"a count against a mass", ingredient("sugar", "g", 2), "pcs", "3", 0, std::nullopt},
        {"no cost per unit", ingredient("ice", "g", std::nullopt), "g", "150", 150, std::nullopt},
        {"Arabic-Indic digits", ingredient("milk", "l", 3000), "ml", "١٨٠", 0.18, 540},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const state::CostLine line
            = recipeCostLine(rules, &c.ingredient, c.unit, quantityOrNaN(c.quantity));
        EXPECT_DOUBLE_EQ(line.baseQuantity, c.base);
        EXPECT_EQ(recipeLineCost(rules, &c.ingredient, c.quantity, c.unit), c.cost);
    }
    EXPECT_EQ(recipeLineCost(rules, nullptr, QStringLiteral("5"), QStringLiteral("g")),
              std::nullopt);
    // A unit typed after the number is no quantity, never its leading part.
    const api::OrgIngredient milk = ingredient("milk", "l", 3000);
    EXPECT_EQ(recipeLineCost(rules, &milk, QStringLiteral("180ml"), QStringLiteral("ml")),
              std::nullopt);
}

TEST(RecipeCosts, ASizeEstimateIsIncompleteWithABlankRowAndNoneWithoutACost)
{
    state::testing::LocalCatalogPort rules;
    const api::OrgIngredient milk = ingredient("milk", "l", 3000);
    const api::OrgIngredient ice = ingredient("ice", "g", std::nullopt);
    const IngredientLookup lookup
        = [&](const std::optional<QString> &id) -> const api::OrgIngredient * {
        // An empty optional equals neither id, so a row without a link falls through to the null
        // pointer.
        if (id == QStringLiteral("milk"))
            return &milk;
        if (id == QStringLiteral("ice"))
            return &ice;
        return nullptr;
    };
    EXPECT_EQ(recipeSizeEstimate(rules, {}, lookup), std::nullopt);
    const auto whole
        = recipeSizeEstimate(rules, {row(1, QStringLiteral("milk"), "180", "ml")}, lookup);
    ASSERT_TRUE(whole);
    EXPECT_EQ(*whole, (state::RecipeCost{540, true}));
    // The margin is a share of the price, not of the cost: (2000 − 540) / 2000 = 0.73.
    EXPECT_EQ(recipeMargin(rules, whole, 2000), 0.73);

    const auto partial = recipeSizeEstimate(
        rules, {row(1, QStringLiteral("milk"), "180", "ml"), row(2, std::nullopt, QString())},
        lookup);
    ASSERT_TRUE(partial);
    // The blank row adds nothing to the 540 but clears the complete flag, and without that flag
    // the margin is withheld.
    EXPECT_EQ(*partial, (state::RecipeCost{540, false}));
    EXPECT_EQ(recipeMargin(rules, partial, 2000), std::nullopt);
    EXPECT_EQ(recipeSizeEstimate(rules, {row(1, QStringLiteral("ice"), "150")}, lookup),
              std::nullopt);

    // Given a size, only that size's rows count; a size without rows has no estimate.
    RecipeDraftRow large = row(3, QStringLiteral("milk"), "240", "ml");
    large.sizeLabel = QStringLiteral("Large");
    const QList<RecipeDraftRow> both{row(1, QStringLiteral("milk"), "180", "ml"), large};
    EXPECT_EQ(recipeSizeEstimate(rules, both, lookup, QStringLiteral("Large")),
              (state::RecipeCost{720, true}));
    EXPECT_EQ(recipeSizeEstimate(rules, both, lookup, QStringLiteral("Small")), std::nullopt);
}

// The fake rules, counting the conversions asked of them.
class CountingRules : public state::testing::LocalCatalogPort
{
public:
    std::optional<double> recipeBaseQty(double quantity, const QString &unit,
                                        const QString &baseUnit, std::optional<double> density,
                                        std::optional<double> yield) override
    {
        // Counted before the call is passed on, so a conversion that returns nothing counts too.
        ++conversions;
        return LocalCatalogPort::recipeBaseQty(quantity, unit, baseUnit, density, yield);
    }
    int conversions = 0;
};

TEST(RecipeCosts, AKeptLineIsConvertedAgainOnlyWhenWhatItCameFromChanged)
{
    CountingRules rules;
    api::OrgIngredient milk = ingredient("milk", "l", 3000);
    const api::OrgIngredient beans = ingredient("beans", "kg", 8000, 50);
    // Hands out the address of the local milk, so both estimates see the cases that change its
    // cost or yield.
    const IngredientLookup lookup
        = [&](const std::optional<QString> &id) -> const api::OrgIngredient * {
        return id == QStringLiteral("milk")    ? &milk
               : id == QStringLiteral("beans") ? &beans
                                               : nullptr;
    };
    QList<RecipeDraftRow> rows{row(1, QStringLiteral("milk"), "180", "ml"),
                               row(2, QStringLiteral("beans"), "250")};
    RecipeLineCache cache;
    // Costs the rows twice, through the cache and without it, and requires equal results: a stale
    // line in the cache shows up here.
    const auto estimate = [&] {
        const auto kept = recipeSizeEstimate(rules, rows, lookup, std::nullopt, &cache);
        EXPECT_EQ(kept, recipeSizeEstimate(rules, rows, lookup));
        return kept;
    };
    // The counter is cleared after the change and before the two estimates. The first run converts
    // 2 rows through the empty cache and 2 without it, so 4 − 2 = 2 is left for the cache.
    const auto conversionsOf = [&](const std::function<void()> &change) {
        change();
        rules.conversions = 0;
        (void)estimate();
        // The uncached estimate beside it converts every row.
        return rules.conversions - int(rows.size());
    };
    EXPECT_EQ(conversionsOf([] {}), 2);
    struct Case
    {
        const char *name;
        std::function<void()> change;
        int conversions;
    };
    // The cases build on each other, since the rows, milk and the cache carry over from one to the
    // next.
    const Case cases[] = {
        {"nothing changed", [] {}, 0},
        {"a quantity typed", [&] { rows[0].quantity = QStringLiteral("200"); }, 1},
        {"a unit changed", [&] { rows[1].ingredientUnit = QStringLiteral("kg"); }, 1},
        {"the ingredient's cost changed", [&] { milk.costPerUnit = 3500; }, 1},
        {"the ingredient's yield changed", [&] { milk.yieldPct = 90; }, 1},
        {"another ingredient picked", [&] { rows[0].orgIngredientId = QStringLiteral("beans"); },
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(conversionsOf(c.change), c.conversions);
    }
    rows.removeFirst();
    // keep is given the rows that remain, and the line of the removed row goes: one of two is
    // left.
    cache.keep(rows);
    EXPECT_EQ(cache.size(), 1);
}

// The bands are measured on the cost as a share of the price: 299 of 1000 is 29.9% and good, 300
// and 400 both fall in the middle band, and 401 is poor.
TEST(RecipeCosts, MarginTonesMeetAtThirtyAndFortyPerCent)
{
    state::testing::LocalCatalogPort rules;
    struct Case
    {
        qint64 cost;
        qint64 price;
        std::optional<RecipeMarginTone> tone;
    };
    for (const Case &c :
         {Case{299, 1000, RecipeMarginTone::Good}, Case{300, 1000, RecipeMarginTone::Fair},
          Case{400, 1000, RecipeMarginTone::Fair}, Case{401, 1000, RecipeMarginTone::Poor},
          Case{10, 0, std::nullopt}}) {
        SCOPED_TRACE(c.cost);
        EXPECT_EQ(recipeMarginTone(rules, c.cost, c.price), c.tone);
    }
    EXPECT_EQ(recipeMargin(rules, state::RecipeCost{100, true}, 0), std::nullopt);
    EXPECT_EQ(recipeMargin(rules, state::RecipeCost{100, true}, std::nullopt), std::nullopt);
}

// Here the yield multiplies, the opposite of costing: 18 g at a yield of 80 is 18 × 0.8 = 14.4 g
// usable, and costing that line would divide it back to 18 g.
TEST(RecipeCosts, UsableRowsTakeTheLinkedIngredientsYield)
{
    state::testing::LocalCatalogPort rules;
    const QList<RecipeRowInit> rows{
        {QStringLiteral("Regular"), QStringLiteral("beans"), QStringLiteral("beans"),
         QStringLiteral("g"), 18},
        {QStringLiteral("Regular"), std::nullopt, QStringLiteral("Syrup"), QStringLiteral("ml"),
         12.34567},
    };
    const QList<RecipeRowInit> usable
        = usableRecipeRows(rules, rows, {ingredient("beans", "kg", 8000, 80)});
    EXPECT_DOUBLE_EQ(usable[0].quantityUsed, 14.4);
    // Without a link only the rounding applies.
    EXPECT_DOUBLE_EQ(usable[1].quantityUsed, 12.346);
    EXPECT_EQ(usable[1].ingredientName, QStringLiteral("Syrup"));
}

} // namespace
} // namespace velto::menu
