// The organisation's ingredient catalogue and its ingredient categories: one read of each for
// the menu's recipe and packaging pages and the inventory's pages alike. A write of either area
// marks both stale (ingredientsStale).
#pragma once

#include "api/client/inventory.h"
#include "api/client/inventory_catalog.h"
#include "state/data/stale_paths.h"

#include "platform/provider_async.h"

#include <QList>
#include <QString>

namespace velto::state {

// "/inventory/orgs/<org>/catalog" and "/inventory/orgs/<org>/categories".
[[nodiscard]] QString ingredientCatalogPath(const QString &orgId);
[[nodiscard]] QString ingredientCategoriesPath(const QString &orgId);

// Both reads of the organisation: what an ingredient or category write of either area makes
// stale.
[[nodiscard]] StalePaths ingredientsStale(const QString &orgId);

template<typename T>
using CatalogQuery = platform::Family<platform::FutureProvider<QList<T>>, QString>;

// Keyed by organisation, in the service's order.
extern const CatalogQuery<api::OrgIngredient> inventoryCatalogProvider;
extern const CatalogQuery<api::IngredientCategory> ingredientCategoriesProvider;

} // namespace velto::state
