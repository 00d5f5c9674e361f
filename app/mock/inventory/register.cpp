/*
 * Starts the inventory area of the mock server in two stages. The ingredient catalogue and its
 * stock facts are in place before registration ends, while the long stock history is handed to the
 * server as a deferred job. The transfer conversion runs after the stock fill on either path. The
 * registrar at the end packages this start-up with the tables it fills, for the caller to run
 * later.
 */
#include "mock/inventory/register.h"

#include "mock/inventory/counts.h"
#include "mock/inventory/handlers.h"
#include "mock/inventory/ingredients.h"
#include "mock/inventory/purchasing.h"
#include "mock/inventory/seed.h"
#include "mock/inventory/shared_reads.h"
#include "mock/inventory/today.h"
#include "mock/inventory/transfers.h"
#include "mock/inventory/waste.h"
#include "mock/recipe_seed.h"
#include "mock/routes.h"

namespace velto::mock::inventory {

namespace {

std::vector<QString> inventoryTables()
{
    return {
        QStringLiteral("branch_stock"),
        QStringLiteral("goods_receipts"),
        QStringLiteral("ingredient_categories"),
        QStringLiteral("inventory_settings"),
        QStringLiteral("org_ingredients"),
        QStringLiteral("purchase_order_lines"),
        QStringLiteral("purchase_orders"),
        QStringLiteral("stock_movements"),
        QStringLiteral("stock_transfers"),
        QStringLiteral("stocktake_items"),
        QStringLiteral("stocktakes"),
        QStringLiteral("suppliers"),
    };
}

} // namespace

void registerInventoryMocks(MockServer &server, MockDb &db,
                            std::shared_ptr<state::CatalogPort> rules)
{
    seed::loadIngredientCatalog(db);
    // The stock, its history and its counts are the longest fill of any area, and the first
    // screen reads none of them: they are made once its answers are out, or when asked.
    if (std::function<void()> stock = InventorySeed::addStockFactsTo(db)) {
        // The job holds db by reference, so the database must outlive it, and holds its own share
        // of rules. Conversion sits in the same job because it needs the transfers that stock()
        // has just made.
        server.fillLater(InventorySeed::stockTables(), [stock = std::move(stock), &db, rules] {
            stock();
            convertSeedTransfers(db, *rules);
        });
    } else {
        convertSeedTransfers(db, *rules);
    }
    registerInventorySharedReads(server, db);
    registerTodayMocks(server, db);
    registerInventoryReads(server, db);
    registerIngredientsMocks(server, db);
    registerPurchasingMocks(server, db, rules);
    registerCountsMocks(server, db, rules);
    registerWasteMocks(server, db);
    // The last use of rules here, so it can be moved; the deferred job above already has its own
    // copy.
    registerTransfersMocks(server, db, std::move(rules));
    registerInventorySettings(server, db);
}

MockRegistrar inventoryDemo(std::shared_ptr<state::CatalogPort> rules)
{
    MockRegistrar registrar;
    registrar.areaId = QStringLiteral("inventory");
    registrar.tables = inventoryTables();
    // The closure passes a copy of rules on each call, so running it does not use up the pointer.
    registrar.answers
        = [rules](MockServer &server, MockDb &db) { registerInventoryMocks(server, db, rules); };
    return registrar;
}

} // namespace velto::mock::inventory
