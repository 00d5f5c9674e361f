#include "mock/selling/register.h"

#include "mock/selling/bookings_mock.h"
#include "mock/selling/core_tables.h"
#include "mock/selling/customers_mock.h"
#include "mock/selling/floor_mock.h"
#include "mock/selling/orders_mock.h"
#include "mock/selling/seed.h"
#include "mock/selling/tills_mock.h"
#include "mock/server.h"

namespace velto::mock::selling {

void registerSellMocks(MockServer &server, MockDb &db)
{
    ensureCoreTables(db);
    loadSellSeed(db);
    registerOrdersMocks(server, db);
    registerFloorMocks(server, db);
    registerBookingsMocks(server, db);
    registerTillsMocks(server, db);
    registerCustomersMocks(server, db);
}

} // namespace velto::mock::selling
