#include "inventory/data/prefetch.h"

#include "inventory/data/inventory_queries.h"

namespace velto::inventory {

void prefetchCounts(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    if (scope.branchId)
        prefetcher.warm(stocktakesProvider(*scope.branchId));
}

void prefetchCountEditor(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    if (scope.orgId)
        prefetcher.warm(state::inventoryCatalogProvider(*scope.orgId));
    if (scope.branchId)
        prefetcher.warm(stocktakesProvider(*scope.branchId));
}

void prefetchIngredients(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    if (!scope.orgId)
        return;
    prefetcher.warm(state::inventoryCatalogProvider(*scope.orgId));
    prefetcher.warm(state::branchesProvider);
    if (scope.branchId)
        prefetcher.warm(branchStockProvider(*scope.branchId));
}

void prefetchSettings(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    if (!scope.orgId)
        return;
    prefetcher.warm(inventorySettingsProvider(*scope.orgId));
    prefetcher.warm(state::ingredientCategoriesProvider(*scope.orgId));
}

} // namespace velto::inventory
