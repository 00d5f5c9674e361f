// What each sold order line used up and what it cost: a recipe per seed menu category (with a
// few per-item rules) over fifteen costed ingredients. Every line the orders mock hands out
// passes through withDeductions; the same ingredient table feeds the orders export's ingredient
// costs and the fallback ingredient catalogue.
#pragma once

#include <QString>

#include <boost/json/object.hpp>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace velto::mock::selling {

struct SellIngredient
{
    std::string_view key, name, category, unit;
    std::optional<double> costPerUnit; // piastres per unit
};

struct RecipeEntry
{
    std::string_view ingredient;
    double perUnit;
    bool packaging;
};

// The fifteen ingredients in table order.
[[nodiscard]] std::span<const SellIngredient> sellIngredients();
[[nodiscard]] const SellIngredient *sellIngredient(std::string_view key);
// One unit's recipe of a seed item; a size index above 0 is "large".
[[nodiscard]] std::vector<RecipeEntry> sellRecipe(std::string_view itemKey,
                                                  std::string_view category, int sizeIndex);
// The line with "deductions_snapshot", "cost_missing", "line_cost" and "unit_cost"; unchanged
// for a combo header, a line that already has deductions and a line of an unknown item.
[[nodiscard]] boost::json::object withDeductions(const boost::json::object &line);

} // namespace velto::mock::selling
