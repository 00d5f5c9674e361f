#include "menu/data/recipe_costs.h"

#include "menu/data/menu_queries.h"

#include <algorithm>
#include <cmath>

namespace velto::menu {

std::optional<qint64> recipeLineCost(state::CatalogPort &rules,
                                     const api::OrgIngredient *ingredient, const QString &quantity,
                                     const QString &unit)
{
    const state::CostLine line
        = recipeCostLine(rules, ingredient, unit, state::jsParseFloat(quantity));
    if (!line.costPerUnit)
        return std::nullopt;
    return rules.lineCost(line.baseQuantity, *line.costPerUnit);
}

std::optional<state::RecipeCost> recipeSizeEstimate(state::CatalogPort &rules,
                                                    const QList<RecipeDraftRow> &rows,
                                                    const IngredientLookup &lookup,
                                                    const std::optional<QString> &size)
{
    QList<state::CostLine> lines;
    for (const RecipeDraftRow &row : rows) {
        if (size && row.sizeLabel != *size)
            continue;
        lines << recipeCostLine(rules, lookup(row.orgIngredientId), row.ingredientUnit,
                                state::jsParseFloat(row.quantity));
    }
    if (lines.isEmpty())
        return std::nullopt;
    return recipeCostOf(rules, lines);
}

std::optional<double> recipeMargin(state::CatalogPort &rules,
                                   const std::optional<state::RecipeCost> &estimate,
                                   std::optional<qint64> price)
{
    if (!estimate || !estimate->complete || !price)
        return std::nullopt;
    return rules.margin(*price, estimate->piastres);
}

std::optional<RecipeMarginTone> recipeMarginTone(state::CatalogPort &rules, qint64 cost,
                                                 qint64 price)
{
    const std::optional<QString> band = rules.foodCostBand(cost, price);
    if (band == QStringLiteral("good"))
        return RecipeMarginTone::Good;
    if (band == QStringLiteral("fair"))
        return RecipeMarginTone::Fair;
    if (band == QStringLiteral("poor"))
        return RecipeMarginTone::Poor;
    return std::nullopt;
}

QList<RecipeRowInit> usableRecipeRows(state::CatalogPort &rules, const QList<RecipeRowInit> &rows,
                                      const QList<api::OrgIngredient> &catalogue)
{
    const auto byId = ingredientsById(catalogue);
    QList<RecipeRowInit> out;
    for (RecipeRowInit row : rows) {
        std::optional<double> yield;
        if (row.orgIngredientId) {
            for (const auto &[id, ingredient] : byId) {
                if (id == *row.orgIngredientId)
                    yield = ingredient.yieldPct;
            }
        }
        row.quantityUsed = rules.usableQty(row.quantityUsed, yield);
        out << row;
    }
    return out;
}

} // namespace velto::menu
