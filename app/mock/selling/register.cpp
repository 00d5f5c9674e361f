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

void registerSellMocks(MockServer &server, MockDb &db, std::shared_ptr<SellingRulesPort> rules)
{
    if (!rules)
        throw std::invalid_argument("the selling mocks need the selling rules");
    ensureCoreTables(db);
    loadSellSeed(db, *rules);
    registerOrdersMocks(server, db, *rules);
    registerFloorMocks(server, db);
    registerBookingsMocks(server, db, rules);
    registerTillsMocks(server, db);
    registerCustomersMocks(server, db, std::move(rules));
}

std::function<void(MockServer &, MockDb &)> sellMocks(std::shared_ptr<SellingRulesPort> rules)
{
    if (!rules)
        throw std::invalid_argument("the selling mocks need the selling rules");
    return [rules = std::move(rules)](MockServer &server, MockDb &db) {
        registerSellMocks(server, db, rules);
    };
}

} // namespace velto::mock::selling
