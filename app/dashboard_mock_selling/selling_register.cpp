/*
 * Sets up selling on one server and database: core tables first, then the selling seed, and last
 * the order and till handlers.
 */
#include "dashboard_mock_selling/selling_register.h"

#include "dashboard_mock/mock_server.h"
#include "dashboard_mock_selling/selling_core_tables.h"
#include "dashboard_mock_selling/selling_orders_mock.h"
#include "dashboard_mock_selling/selling_seed.h"
#include "dashboard_mock_selling/selling_tills_mock.h"

namespace velto::mock::selling {

void registerSellMocks(MockServer &server, MockDb &db)
{
    ensureCoreTables(db);
    loadSellSeed(db);
    registerOrdersMocks(server, db);
    registerTillsMocks(server, db);
}

} // namespace velto::mock::selling
