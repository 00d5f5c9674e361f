// An add-on's recipe: its ingredient lines as a cached read, the rows the recipe builder starts
// from, and the save that replaces the stored recipe in one request.
#pragma once

#include "menu/data/menu_queries.h"
#include "menu/data/recipe_model.h"

#include "api/client/recipes.h"
#include "platform/provider_container.h"

#include <QCoroTask>

#include <QList>
#include <QString>

namespace velto::menu {

// Keyed by the add-on's id; reloads when "/recipes/addons/<id>" is announced.
extern const MenuQuery<QList<api::AddonIngredient>, QString> addonIngredientsProvider;

// One "one_size" row per line, in usable quantities.
[[nodiscard]] QList<RecipeRowInit> addonRecipeRows(const QList<api::AddonIngredient> &lines);
// Replaces the add-on's recipe with the rows that name a catalogue ingredient, then makes the
// catalogue's reads out of date.
[[nodiscard]] QCoro::Task<void> saveAddonRecipe(platform::ProviderContainer &container,
                                                QString addonId, QList<CleanRow> rows);

} // namespace velto::menu
