// The demo menu catalogue of the first demo tenant (a coffee shop): ingredient categories and
// ingredients with their costs, the sizes of the forty demo items with their own recipe lines,
// three recipe bases, six packaging rules, the ingredients behind the milk and extras options,
// branch price overrides, recipe step presets and steps; then every item's base and packaging
// lines derived through CatalogMenuData. Runs once per database.
#pragma once

#include "mock/db.h"
#include "state/ports/catalog.h"

#include <QString>

#include <optional>
#include <span>

namespace velto::mock::menu {

using state::CatalogPort;

namespace CatalogMenuSeed {

struct Override
{
    const QString &(*branch)();
    const char *channel; // nullptr: every channel
    const char *key;     // item or group key
    const char *target;  // size label or option key
    std::optional<qint64> price;
    std::optional<bool> available;
};

[[nodiscard]] std::span<const Override> sizeOverrides();
[[nodiscard]] std::span<const Override> optionOverrides();
// The base unit of a seeded ingredient; empty for an unknown key.
[[nodiscard]] QString unitOf(const QString &ingredientKey);

// Stops when "size_recipe_lines" already holds a row; a missing core size row ends it with the
// table's not-found error, keeping what was written. The ingredient catalogue it names is the
// inventory's (seed::loadIngredientCatalog), loaded first.
void loadInto(MockDb &db, CatalogPort &selling);

} // namespace CatalogMenuSeed

} // namespace velto::mock::menu
