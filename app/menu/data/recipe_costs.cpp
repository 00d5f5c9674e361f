/*
 * Turns recipe rows into converted cost lines and those into costs, margins and tones, leaving the
 * arithmetic to the catalogue rules passed in. A size estimate looks up each row's ingredient,
 * converts the row, through the cache when one is given, and sums the lines with recipeCostOf. The
 * margin then builds on that estimate. The cache is keyed by row id and has to be trimmed with
 * keep when rows go away.
 */
#include "menu/data/recipe_costs.h"

#include "menu/data/menu_queries.h"

#include "menu/data/price_text.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace velto::menu {

namespace {

// Compares the ingredient fields a conversion depends on, so a change to anything else, such as
// its name, keeps the line. Two missing ingredients match; one missing and one present do not. A
// further field used by the conversion has to be added here, or stale lines would be served.
bool sameIngredient(const std::optional<api::OrgIngredient> &kept,
                    const api::OrgIngredient *ingredient)
{
    if (!kept || !ingredient)
        return !kept && !ingredient;
    return kept->id == ingredient->id && kept->unit == ingredient->unit
           && kept->costPerUnit == ingredient->costPerUnit
           && kept->densityGPerMl == ingredient->densityGPerMl
           && kept->yieldPct == ingredient->yieldPct;
}

} // namespace

state::CostLine RecipeLineCache::line(state::CatalogPort &rules, const RecipeDraftRow &row,
                                      const api::OrgIngredient *ingredient)
{
    // The quantity is compared as typed text, so going from "1" to "1.0" converts the row again
    // although the amount is equal.
    const auto found = m_lines.constFind(row.id);
    if (found != m_lines.constEnd() && found->quantity == row.quantity
        && found->unit == row.ingredientUnit && sameIngredient(found->ingredient, ingredient))
        return found->line;
    const state::CostLine line
        = recipeCostLine(rules, ingredient, row.ingredientUnit, quantityOrNaN(row.quantity));
    // Replaces whatever the row id held before, so a row has one entry at most. The ingredient is
    // copied because the pointer belongs to the caller's lookup and may not outlive this call.
    m_lines.insert(row.id,
                   Kept{ingredient ? std::optional<api::OrgIngredient>(*ingredient) : std::nullopt,
                        row.ingredientUnit, row.quantity, line});
    return line;
}

void RecipeLineCache::keep(const QList<RecipeDraftRow> &rows)
{
    QSet<int> ids;
    for (const RecipeDraftRow &row : rows)
        ids.insert(row.id);
    m_lines.removeIf([&ids](const auto &entry) { return !ids.contains(entry.key()); });
}

std::optional<qint64> recipeLineCost(state::CatalogPort &rules, const state::CostLine &line)
{
    // No cost is kept apart from a cost of zero, which still goes through the rules.
    if (!line.costPerUnit)
        return std::nullopt;
    return rules.lineCost(line.baseQuantity, *line.costPerUnit);
}

std::optional<qint64> recipeLineCost(state::CatalogPort &rules,
                                     const api::OrgIngredient *ingredient, const QString &quantity,
                                     const QString &unit)
{
    return recipeLineCost(rules, recipeCostLine(rules, ingredient, unit, quantityOrNaN(quantity)));
}

std::optional<state::RecipeCost>
recipeSizeEstimate(state::CatalogPort &rules, const QList<RecipeDraftRow> &rows,
                   const IngredientLookup &lookup, const std::optional<QString> &size,
                   RecipeLineCache *cache, const QList<RecipeDraftRow> &extra)
{
    QList<state::CostLine> lines;
    for (const RecipeDraftRow &row : rows) {
        // Without a size every row counts, whatever its label.
        if (size && row.sizeLabel != *size)
            continue;
        const api::OrgIngredient *ingredient = lookup(row.orgIngredientId);
        lines << (cache ? cache->line(rules, row, ingredient)
                        : recipeCostLine(rules, ingredient, row.ingredientUnit,
                                         quantityOrNaN(row.quantity)));
    }
    // These rows bypass the cache: an id shared with a row above would overwrite that row's entry,
    // and both would be converted on every call.
    for (const RecipeDraftRow &row : extra)
        if (!size || row.sizeLabel == *size)
            lines << recipeCostLine(rules, lookup(row.orgIngredientId), row.ingredientUnit,
                                    quantityOrNaN(row.quantity));
    // Gives none rather than an estimate of zero, so a size without rows does not look free.
    if (lines.isEmpty())
        return std::nullopt;
    return recipeCostOf(rules, lines);
}

std::optional<double> recipeMargin(state::CatalogPort &rules,
                                   const std::optional<state::RecipeCost> &estimate,
                                   std::optional<qint64> price)
{
    // An incomplete estimate leaves out some cost, so a margin from it would mislead.
    if (!estimate || !estimate->complete || !price)
        return std::nullopt;
    return rules.margin(*price, estimate->piastres);
}

std::optional<RecipeMarginTone> recipeMarginTone(state::CatalogPort &rules, qint64 cost,
                                                 qint64 price)
{
    // A missing band equals none of the three texts and, like an unknown one, ends as no tone.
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
    // Each row is copied, so the caller's list keeps its stored quantities. Passing the result in
    // again would put the quantities through the yield rule twice.
    for (RecipeRowInit row : rows) {
        // Stays none for a row without an ingredient or with one the catalogue does not hold; the
        // rule is still asked.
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
