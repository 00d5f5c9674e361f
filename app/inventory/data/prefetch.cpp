/*
 * Warms the provider entries for each inventory page from the current scope. Every function tests
 * the optional ids before dereferencing them and skips the reads whose id is absent. The entries
 * are picked by key, so a key built here has to equal the one the page asks with, or the warmed
 * entry is not the one it reads.
 */
#include "inventory/data/prefetch.h"

#include "inventory/data/inventory_queries.h"
#include "inventory/data/purchasing_data.h"
#include "inventory/data/today_data.h"
#include "inventory/data/transfers_data.h"
#include "inventory/data/waste_log.h"

namespace velto::inventory {

void prefetchCounts(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    if (scope.branchId)
        prefetcher.warm(stocktakesProvider(*scope.branchId));
}

void prefetchCountEditor(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    // The two tests are independent: a scope with an organisation but no branch still warms the
    // catalogue.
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

void prefetchPurchasing(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    if (!scope.orgId)
        return;
    // Without a branch the key carries kNoBranchId, since its branch id is not optional. The empty
    // status means no status filter.
    prefetcher.warm(purchaseOrdersProvider(PurchaseOrdersKey{
        scope.branchId.value_or(QString::fromLatin1(kNoBranchId)), std::nullopt}));
    prefetcher.warm(inventorySuppliersProvider(*scope.orgId));
    prefetcher.warm(state::inventoryCatalogProvider(*scope.orgId));
}

void prefetchToday(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    if (!scope.orgId)
        return;
    // The key keeps the branch optional, so stock value and low stock are warmed for the whole
    // organisation too, while the reads in the block below need a real branch.
    const TodayScopeKey key{*scope.orgId, scope.branchId};
    prefetcher.warm(todayValuationProvider(key));
    prefetcher.warm(todayLowStockProvider(key));
    if (scope.branchId) {
        prefetcher.warm(branchStockProvider(*scope.branchId));
        // The page's open counts strip reads them too.
        prefetcher.warm(stocktakesProvider(*scope.branchId));
        prefetcher.warm(todayWasteProvider(*scope.branchId));
    }
    prefetcher.warm(inventorySuppliersProvider(*scope.orgId));
    prefetcher.warm(state::inventoryCatalogProvider(*scope.orgId));
}

void prefetchSettings(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    if (!scope.orgId)
        return;
    prefetcher.warm(inventorySettingsProvider(*scope.orgId));
    prefetcher.warm(state::ingredientCategoriesProvider(*scope.orgId));
}

void prefetchWaste(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    if (!scope.branchId)
        return;
    prefetcher.warm(todayWasteProvider(*scope.branchId));
    // The key comes from wasteRange(scope), not from the branch alone, so another period is
    // another entry.
    prefetcher.warm(wasteReportProvider(wasteRange(scope)));
}

void prefetchTransfers(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    // branchesProvider takes no key; the organisation is only a condition here.
    if (scope.orgId)
        prefetcher.warm(state::branchesProvider);
    if (scope.branchId)
        prefetcher.warm(transfersProvider(transfersKey(scope)));
}

} // namespace velto::inventory
