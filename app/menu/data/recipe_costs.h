// What the recipe builder's rows cost, through the native catalogue rules: the cost of one line
// and of one size's rows, the margin against the size's price and its tone, and stored
// quantities turned into usable ones.
#pragma once

#include "menu/data/recipe_model.h"
#include "menu/data/studio_costs.h"

#include "api/client/inventory_catalog.h"
#include "state/ports/catalog.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace velto::menu {

enum class RecipeMarginTone { Good, Fair, Poor };

using IngredientLookup
    = std::function<const api::OrgIngredient *(const std::optional<QString> &ingredientId)>;

// Each row's line in its ingredient's base unit, converted through the rules once for what it was
// converted from (the ingredient's unit, density, yield and cost, the row's unit and typed
// quantity), so that a keystroke converts only its own row.
class RecipeLineCache
{
public:
    [[nodiscard]] state::CostLine line(state::CatalogPort &rules, const RecipeDraftRow &row,
                                       const api::OrgIngredient *ingredient);
    // Keeps only the rows given (by id).
    void keep(const QList<RecipeDraftRow> &rows);
    [[nodiscard]] qsizetype size() const { return m_lines.size(); }

private:
    struct Kept
    {
        std::optional<api::OrgIngredient> ingredient;
        QString unit;
        QString quantity;
        state::CostLine line;
    };
    QHash<int, Kept> m_lines;
};

// recipeCostLine and recipeCostOf are the studio's (studio_costs.h).
[[nodiscard]] std::optional<qint64> recipeLineCost(state::CatalogPort &rules,
                                                   const api::OrgIngredient *ingredient,
                                                   const QString &quantity, const QString &unit);
// The line's cost from its converted line; none without a cost.
[[nodiscard]] std::optional<qint64> recipeLineCost(state::CatalogPort &rules,
                                                   const state::CostLine &line);
// None without rows (of `size`, when one is given); a blank or unreadable row makes the estimate
// incomplete. With a cache, only the rows it does not hold as they are now are converted. The
// extra rows (a packaging rule's, which no cache keeps) count as well.
[[nodiscard]] std::optional<state::RecipeCost>
recipeSizeEstimate(state::CatalogPort &rules, const QList<RecipeDraftRow> &rows,
                   const IngredientLookup &lookup,
                   const std::optional<QString> &size = std::nullopt,
                   RecipeLineCache *cache = nullptr, const QList<RecipeDraftRow> &extra = {});
// None unless the estimate is complete and the price at least 1.
[[nodiscard]] std::optional<double> recipeMargin(state::CatalogPort &rules,
                                                 const std::optional<state::RecipeCost> &estimate,
                                                 std::optional<qint64> price);
[[nodiscard]] std::optional<RecipeMarginTone> recipeMarginTone(state::CatalogPort &rules,
                                                               qint64 cost, qint64 price);
// The rows with their quantities after each ingredient's yield.
[[nodiscard]] QList<RecipeRowInit> usableRecipeRows(state::CatalogPort &rules,
                                                    const QList<RecipeRowInit> &rows,
                                                    const QList<api::OrgIngredient> &catalogue);

} // namespace velto::menu
