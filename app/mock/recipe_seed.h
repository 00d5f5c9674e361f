// The recipes of the demo menu: ingredient categories and ingredients with their costs, each
// item's own lines per size, the recipe bases, the packaging rules and the ingredients behind the
// milk and extras options. The menu catalogue seeds its tables from these, and what a sold line
// used up is read off the same recipe, so a drink deducts what the menu shows it is made of.
// Costs are piastres per unit.
#pragma once

#include "mock/seed_tables.h"

namespace velto::mock {
class MockDb;
} // namespace velto::mock

#include <QtGlobal>

#include <optional>
#include <span>
#include <vector>

namespace velto::mock::seed {

struct RecipeCategory
{
    Text slug, name;
    bool packaging;
};

struct RecipeIngredient
{
    Text key, name, category, unit;
    std::optional<double> cost;
    bool active = true;
};

struct RecipeLine
{
    Text ingredient;
    double quantity;
};

struct SizeRecipe
{
    Text label; // the size's label, "one_size" for an item of one size
    std::vector<RecipeLine> lines;
};

struct ItemRecipe
{
    Text item;
    std::vector<SizeRecipe> sizes;
};

struct RecipeBaseLine
{
    Text label; // empty: every size
    Text ingredient;
    double quantity;
};

struct RecipeBase
{
    Text key, name, nameAr; // nameAr empty: none
    bool active;
    std::vector<RecipeBaseLine> lines;
    std::vector<Text> items;
};

struct PackagingRule
{
    Text key, name, category, label, item; // category, label, item empty: any
    bool active;
    std::vector<Text> lines; // one of each
};

struct OptionIngredient
{
    Text group, option, ingredient;
    double quantity;
};

[[nodiscard]] std::span<const RecipeCategory> ingredientCategories();
[[nodiscard]] std::span<const RecipeIngredient> ingredients();
[[nodiscard]] const RecipeIngredient *ingredientByKey(Text key);
[[nodiscard]] const RecipeCategory *ingredientCategoryBySlug(Text slug);
[[nodiscard]] std::span<const ItemRecipe> itemRecipes();
[[nodiscard]] std::span<const RecipeBase> recipeBases();
[[nodiscard]] std::span<const PackagingRule> packagingRules();
[[nodiscard]] std::span<const OptionIngredient> optionIngredients();

// The label a size of the item goes by in the recipes: its own, or "one_size" when the item has
// only one.
[[nodiscard]] Text recipeLabel(const SeedItem &item, std::size_t sizeIndex);

enum class RecipeSource {
    Own,
    Base,
    Rule,
};

struct RecipeUse
{
    Text ingredient;
    double quantity;
    RecipeSource source;
};

// What one unit of the item's size uses, derived as the catalogue derives a size's lines: its own
// lines, then its base's lines (a line for the size's label over the base's line for every size),
// then the lines of the best active packaging rule (item over category over label, then table
// order); an ingredient already taken is not taken again. Empty when the item has no recipe.
[[nodiscard]] std::vector<RecipeUse> sizeRecipe(const SeedItem &item, std::size_t sizeIndex);

// One unit's cost of the item's size in piastres, rounded half away from zero: its recipe's lines
// at their ingredients' costs, packaging left out (it is deducted without a cost). None when the
// size has no recipe or a costed line's ingredient has no cost. Sold lines, the margin ledger
// and the margin watch all cost a unit by this.
[[nodiscard]] std::optional<qint64> menuUnitCost(const SeedItem &item, std::size_t sizeIndex);

// The one ingredient catalogue of the demo organisation: its ingredient categories and
// ingredients, as the recipes, packaging rules and order deductions name them. Writes nothing
// when "org_ingredients" holds a row.
void loadIngredientCatalog(MockDb &db);

} // namespace velto::mock::seed
