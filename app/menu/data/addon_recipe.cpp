/*
 * Reads an add-on's ingredient lines, turns them into rows for the recipe builder and writes
 * edited rows back. The save sends the whole list in one request and then marks the catalogue
 * stale, so that later reads see the new recipe.
 */
#include "menu/data/addon_recipe.h"

#include "api/client/menu.h"
#include "state/data/core_providers.h"
#include "state/query/service_read.h"

#include <chrono>

namespace velto::menu {

namespace {

QCoro::Task<QList<api::AddonIngredient>> loadAddonIngredients(platform::Ref ref, QString addonId)
{
    const auto api
        = state::serviceRead(ref, MenuPaths::addonIngredients(addonId), std::chrono::seconds(30));
    return api->recipes().listAddonIngredients(addonId);
}

} // namespace

const MenuQuery<QList<api::AddonIngredient>, QString> addonIngredientsProvider{
    "addonIngredientsProvider", loadAddonIngredients, platform::kAutoDispose};

QList<RecipeRowInit> addonRecipeRows(const QList<api::AddonIngredient> &lines)
{
    QList<RecipeRowInit> rows;
    for (const api::AddonIngredient &line : lines)
        rows << RecipeRowInit{QStringLiteral("one_size"), line.orgIngredientId, line.ingredientName,
                              line.unit, line.usableQuantity};
    return rows;
}

// The container is a reference used again after the request, so it must outlive the task. Rows
// without a catalogue ingredient are skipped; if none remains, the empty list is still sent.
QCoro::Task<void> saveAddonRecipe(platform::ProviderContainer &container, QString addonId,
                                  QList<CleanRow> rows)
{
    QList<api::OptionRecipeLineInput> lines;
    for (const CleanRow &row : rows) {
        if (!row.orgIngredientId)
            continue;
        api::OptionRecipeLineInput line;
        line.ingredientId = *row.orgIngredientId;
        line.quantity = row.quantityUsed;
        line.unit = row.ingredientUnit;
        lines << line;
    }
    (void)co_await container.read(state::apiProvider)->menu().putOptionRecipe(lines, addonId);
    // Reached only when the request has succeeded; an exception from it leaves the cached reads as
    // they were.
    state::markStale(container, stale::catalog());
}

} // namespace velto::menu
