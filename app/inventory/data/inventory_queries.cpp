/*
 * Reads the inventory area's lists and settings through keyed providers and names the paths that
 * its writes make stale. Each loader passes its path and ref to state::serviceRead and then hands
 * back the client's task, so a path written here and the request beside it have to describe the
 * same read. The stale sets hold the leading segments of those paths. Two small helpers at the end
 * reshape loaded lists without touching the service.
 */
#include "inventory/data/inventory_queries.h"

#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"

#include <QCoroTask>

namespace velto::inventory {

namespace paths {

QString suppliers(const QString &orgId)
{
    return QStringLiteral("/purchasing/orgs/") + orgId + QStringLiteral("/suppliers");
}
QString settings(const QString &orgId)
{
    return QStringLiteral("/inventory/orgs/") + orgId + QStringLiteral("/settings");
}
QString stocktakes(const QString &branchId)
{
    return QStringLiteral("/stocktakes/branches/") + branchId;
}
QString branchStock(const QString &branchId)
{
    return QStringLiteral("/inventory/branches/") + branchId + QStringLiteral("/stock");
}
QString waste(const QString &branchId)
{
    return QStringLiteral("/inventory/branches/") + branchId + QStringLiteral("/waste");
}
QString movements(const QString &branchId)
{
    return QStringLiteral("/inventory/branches/") + branchId + QStringLiteral("/movements");
}

} // namespace paths

// loadBranchStock and loadMovements call this on top of their own path. Without it nothing here
// would link them to "/orders", which neither stale set below lists.
void readsOrderDeductions(const platform::Ref &ref)
{
    state::readsPaths(ref, {QStringLiteral("/orders")});
}

state::StalePaths stale::stock()
{
    // These are roots, not whole paths: "/inventory" begins the settings, stock, waste and
    // movements paths above, and "/purchasing" begins the suppliers path. A new read under another
    // root needs its root added here.
    return {QStringLiteral("/inventory"), QStringLiteral("/stocktakes"),
            QStringLiteral("/purchasing"), QStringLiteral("/reports")};
}

state::StalePaths stale::ingredient()
{
    // Starts from stock(), so a root added there reaches ingredient writes too.
    state::StalePaths paths = stock();
    paths.push_back(QStringLiteral("/costing"));
    paths.push_back(QStringLiteral("/menu-items"));
    paths.push_back(QStringLiteral("/recipes/addons"));
    paths.push_back(QStringLiteral("/recipe-bases"));
    return paths;
}

namespace {

QCoro::Task<QList<api::Supplier>> loadSuppliers(platform::Ref ref, QString orgId)
{
    const auto api = state::serviceRead(ref, paths::suppliers(orgId));
    return api->purchasing().listSuppliers(orgId);
}

QCoro::Task<QList<api::Stocktake>> loadStocktakes(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, paths::stocktakes(branchId));
    return api->stocktakes().listStocktakes(branchId);
}

QCoro::Task<QList<api::BranchStockRow>> loadBranchStock(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, paths::branchStock(branchId));
    readsOrderDeductions(ref);
    return api->inventory().listBranchStock(branchId);
}

QCoro::Task<QList<api::StockMovement>> loadWaste(platform::Ref ref, QString branchId)
{
    // Only the branch is passed, no day or range, so the span of the rows is the service's choice.
    const auto api = state::serviceRead(ref, paths::waste(branchId));
    return api->inventory().listWaste(branchId);
}

QCoro::Task<QList<api::StockMovement>> loadMovements(platform::Ref ref, MovementsKey key)
{
    // The path holds the branch alone. Two ingredients at one branch are separate keys with the
    // same path.
    const auto api = state::serviceRead(ref, paths::movements(key.branchId));
    readsOrderDeductions(ref);
    return api->inventory().listMovements(key.branchId, key.ingredientId);
}

QCoro::Task<api::OrgInventorySettings> loadSettings(platform::Ref ref, QString orgId)
{
    const auto api = state::serviceRead(ref, paths::settings(orgId));
    return api->inventory().getInventorySettings(orgId);
}

} // namespace

// Suppliers and settings are keyed by organisation id, counts, stock and waste by branch id. Both
// are plain QString, so the compiler will not catch one passed for the other.
const InventoryQuery<QList<api::Supplier>> inventorySuppliersProvider{
    "inventorySuppliersProvider", loadSuppliers, platform::kAutoDispose};
const InventoryQuery<QList<api::Stocktake>> stocktakesProvider{"stocktakesProvider", loadStocktakes,
                                                               platform::kAutoDispose};
const InventoryQuery<QList<api::BranchStockRow>> branchStockProvider{
    "branchStockProvider", loadBranchStock, platform::kAutoDispose};
const InventoryQuery<QList<api::StockMovement>> todayWasteProvider{"todayWasteProvider", loadWaste,
                                                                   platform::kAutoDispose};
const InventoryQuery<QList<api::StockMovement>, MovementsKey> ingredientMovementsProvider{
    "ingredientMovementsProvider", loadMovements, platform::kAutoDispose};
const InventoryQuery<api::OrgInventorySettings> inventorySettingsProvider{
    "inventorySettingsProvider", loadSettings, platform::kAutoDispose};

QList<api::Supplier> activeSuppliers(const QList<api::Supplier> &suppliers)
{
    QList<api::Supplier> out;
    for (const api::Supplier &supplier : suppliers) {
        if (supplier.isActive)
            out.append(supplier);
    }
    return out;
}

QHash<QString, api::BranchStockRow> stockByIngredient(const QList<api::BranchStockRow> *rows)
{
    QHash<QString, api::BranchStockRow> out;
    // Null gives an empty hash, the same answer as an empty list, so a caller that must tell the
    // two apart has to test the pointer itself.
    if (!rows)
        return out;
    for (const api::BranchStockRow &row : *rows)
        out.insert(row.orgIngredientId, row);
    return out;
}

} // namespace velto::inventory

std::size_t std::hash<velto::inventory::MovementsKey>::operator()(
    const velto::inventory::MovementsKey &key) const noexcept
{
    // Hashes both fields that operator== compares, so equal keys hash alike. A field added to the
    // key belongs here too.
    return velto::state::hashKey(key.branchId, key.ingredientId);
}
