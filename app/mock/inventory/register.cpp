#include "mock/inventory/register.h"

#include "mock/inventory/handlers.h"
#include "mock/inventory/seed.h"

namespace velto::mock::inventory {

void registerInventoryMocks(MockServer &server, MockDb &db)
{
    InventorySeed::loadInto(db);
    registerInventoryReads(server, db);
    registerInventorySettings(server, db);
}

MockRegistrar inventoryDemo()
{
    MockRegistrar registrar;
    registrar.areaId = QStringLiteral("inventory");
    registrar.tables = {
        QStringLiteral("branch_stock"),    QStringLiteral("inventory_settings"),
        QStringLiteral("stock_movements"), QStringLiteral("stocktake_items"),
        QStringLiteral("stocktakes"),      QStringLiteral("suppliers"),
    };
    registrar.answers = [](MockServer &server, MockDb &db) { registerInventoryMocks(server, db); };
    return registrar;
}

} // namespace velto::mock::inventory
