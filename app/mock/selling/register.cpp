#include "mock/selling/register.h"

#include "mock/selling/bookings_mock.h"
#include "mock/selling/core_tables.h"
#include "mock/selling/customers_mock.h"
#include "mock/selling/floor_mock.h"
#include "mock/selling/orders_mock.h"
#include "mock/selling/rules.h"
#include "mock/selling/seed.h"
#include "mock/selling/tills_mock.h"
#include "mock/server.h"

#include <stdexcept>

namespace velto::mock::selling {

void registerSellMocks(MockServer &server, MockDb &db, SellingRules rules)
{
    if (!rules.till || !rules.catalog)
        throw std::invalid_argument("the selling mocks need the till and catalogue rules");
    ensureCoreTables(db);
    loadSellSeed(db, rules);
    registerOrdersMocks(server, db, rules);
    registerFloorMocks(server, db);
    registerBookingsMocks(server, db, rules);
    registerTillsMocks(server, db);
    registerCustomersMocks(server, db, std::move(rules));
}

MockRegistrar sellDemo(SellingRules rules)
{
    if (!rules.till || !rules.catalog)
        throw std::invalid_argument("the selling mocks need the till and catalogue rules");
    MockRegistrar registrar;
    registrar.areaId = QStringLiteral("sell");
    registrar.tables = {
        QStringLiteral("_sell_tills_scenario"),
        QStringLiteral("booking_settings"),
        QStringLiteral("bookings"),
        QStringLiteral("customer_addresses"),
        QStringLiteral("customers"),
        QStringLiteral("customers_erased"),
        QStringLiteral("customers_merged"),
        QStringLiteral("delivery_orders"),
        QStringLiteral("export_hits"),
        QStringLiteral("floor_sections"),
        QStringLiteral("floor_tables"),
        QStringLiteral("floor_transfers"),
        QStringLiteral("loyalty_ledger"),
        QStringLiteral("loyalty_members"),
        QStringLiteral("loyalty_settings"),
        QStringLiteral("open_tickets"),
        QStringLiteral("order_details"),
        QStringLiteral("orders"),
        QStringLiteral("payment_methods"),
        QStringLiteral("till_cash_movements"),
        QStringLiteral("till_reconciliations"),
        QStringLiteral("till_spot_views"),
        QStringLiteral("tills"),
    };
    registrar.answers = [rules = std::move(rules)](MockServer &server, MockDb &db) {
        registerSellMocks(server, db, rules);
    };
    return registrar;
}

} // namespace velto::mock::selling
