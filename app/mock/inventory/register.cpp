#include "mock/inventory/register.h"

#include "mock/inventory/counts.h"
#include "mock/inventory/handlers.h"
#include "mock/inventory/seed.h"

namespace velto::mock::inventory {

void registerInventoryMocks(MockServer &server, MockDb &db,
                            std::shared_ptr<state::CatalogPort> rules)
{
    InventorySeed::loadInto(db);
    registerInventoryReads(server, db);
    registerCountsMocks(server, db, std::move(rules));
    registerInventorySettings(server, db);
}

MockRegistrar inventoryDemo(std::shared_ptr<state::CatalogPort> rules)
{
    MockRegistrar registrar;
    registrar.areaId = QStringLiteral("inventory");
    registrar.tables = {
        QStringLiteral("branch_stock"),    QStringLiteral("inventory_settings"),
        QStringLiteral("stock_movements"), QStringLiteral("stocktake_items"),
        QStringLiteral("stocktakes"),      QStringLiteral("suppliers"),
    };
    registrar.answers
        = [rules](MockServer &server, MockDb &db) { registerInventoryMocks(server, db, rules); };
    return registrar;
}

} // namespace velto::mock::inventory
