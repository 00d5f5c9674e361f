// The inventory area's reads: the organisation's suppliers and settings, a branch's counts, stock
// and waste, an ingredient's movements at a branch; the paths they read and what the area's
// writes make stale. Each list is the service's, in its order. A failed read's words are every
// area's: state::requestErrorText, shown once no retry is pending (state::failedFirst).
#pragma once

#include "api/client/inventory.h"
#include "api/client/inventory_stock.h"
#include "api/client/purchasing.h"
#include "api/client/stocktakes.h"
#include "state/catalog/ingredients.h"
#include "state/data/stale_paths.h"

#include "platform/provider_async.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace velto::inventory {

// Stands in for a branch in a key or path while none is chosen: the service then answers for
// the whole organisation.
inline constexpr const char *kNoBranchId = "00000000-0000-0000-0000-000000000000";

namespace paths {
[[nodiscard]] QString suppliers(const QString &orgId);
[[nodiscard]] QString settings(const QString &orgId);
[[nodiscard]] QString stocktakes(const QString &branchId);
[[nodiscard]] QString branchStock(const QString &branchId);
[[nodiscard]] QString waste(const QString &branchId);
[[nodiscard]] QString movements(const QString &branchId);
} // namespace paths

// Ties a read of stock to the orders: a sale deducts its recipe and a void may put it back.
void readsOrderDeductions(const platform::Ref &ref);

namespace stale {
// Every inventory list, count, purchasing view and inventory report: what any stock write makes
// stale. It covers the catalogue and categories of state/catalog too.
[[nodiscard]] state::StalePaths stock();
// stock() and the menu's costed reads and recipes: an ingredient's cost is in every recipe cost
// and margin, its name and yield on every add-on and base recipe line that uses it.
[[nodiscard]] state::StalePaths ingredient();
} // namespace stale

struct MovementsKey
{
    QString branchId;
    QString ingredientId;
    bool operator==(const MovementsKey &) const = default;
};

} // namespace velto::inventory

template<> struct std::hash<velto::inventory::MovementsKey>
{
    std::size_t operator()(const velto::inventory::MovementsKey &key) const noexcept;
};

namespace velto::inventory {

template<typename T, typename Key = QString>
using InventoryQuery = platform::Family<platform::FutureProvider<T>, Key>;

extern const InventoryQuery<QList<api::Supplier>> inventorySuppliersProvider;
extern const InventoryQuery<QList<api::Stocktake>> stocktakesProvider;
extern const InventoryQuery<QList<api::BranchStockRow>> branchStockProvider;
extern const InventoryQuery<QList<api::StockMovement>> todayWasteProvider;
// The latest 50 movements of the ingredient at the branch.
extern const InventoryQuery<QList<api::StockMovement>, MovementsKey> ingredientMovementsProvider;
extern const InventoryQuery<api::OrgInventorySettings> inventorySettingsProvider;

// The suppliers still active, in order.
[[nodiscard]] QList<api::Supplier> activeSuppliers(const QList<api::Supplier> &suppliers);
// Each ingredient's stock row; a later row of one ingredient replaces an earlier one.
[[nodiscard]] QHash<QString, api::BranchStockRow>
stockByIngredient(const QList<api::BranchStockRow> *rows);

} // namespace velto::inventory
