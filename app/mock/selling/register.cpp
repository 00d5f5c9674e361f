/*
 * Describes the five selling areas as registrars and can also run them directly on one server and
 * database. A registrar pairs an area id and its table names with a callback that makes sure the
 * core tables exist and then registers the area's handlers, for floor and bookings after loading
 * their seed. The list order is the running order, so moving an entry changes which seeds are
 * ready for the next one.
 */
#include "mock/selling/register.h"

#include "mock/selling/bookings_mock.h"
#include "mock/selling/core_tables.h"
#include "mock/selling/customers_mock.h"
#include "mock/selling/floor_mock.h"
#include "mock/selling/orders_mock.h"
#include "mock/selling/rules.h"
#include "mock/selling/seed.h"
#include "mock/selling/staff_drinks_seed.h"
#include "mock/selling/tills_mock.h"
#include "mock/server.h"

#include <stdexcept>

namespace velto::mock::selling {

namespace {

// Wraps an area's callback so that ensureCoreTables runs before it on whichever path the registrar
// is called. The callback is moved into the wrapper, which keeps it alive as long as the
// registrar.
MockRegistrar registrarOf(const char *id, std::vector<QString> tables,
                          std::function<void(MockServer &, MockDb &)> answers)
{
    MockRegistrar registrar;
    registrar.areaId = QString::fromLatin1(id);
    registrar.tables = std::move(tables);
    // Each area declares the shared core tables it claims, lazily, before its own seed runs.
    registrar.answers = [answers = std::move(answers)](MockServer &server, MockDb &db) {
        ensureCoreTables(db);
        answers(server, db);
    };
    return registrar;
}

} // namespace

std::vector<MockRegistrar> sellingDemos(SellingRules rules)
{
    // Checked here, before any callback exists, because later code such as the bookings seed
    // dereferences the ports without testing them.
    if (!rules.till || !rules.catalog)
        throw std::invalid_argument("the selling mocks need the till and catalogue rules");
    std::vector<MockRegistrar> out;
    out.push_back(registrarOf("floor",
                              {QStringLiteral("floor_sections"), QStringLiteral("floor_tables"),
                               QStringLiteral("floor_transfers"), QStringLiteral("open_tickets")},
                              [](MockServer &server, MockDb &db) {
                                  loadFloorSeed(db);
                                  registerFloorMocks(server, db);
                              }));
    // The rules are captured by value, since the callback runs after this function has returned;
    // the copied shared pointers keep both ports alive.
    out.push_back(registrarOf("bookings",
                              {QStringLiteral("booking_settings"), QStringLiteral("bookings")},
                              [rules](MockServer &server, MockDb &db) {
                                  loadBookingsSeed(db, rules);
                                  registerBookingsMocks(server, db, rules);
                              }));
    out.push_back(registrarOf(
        "customers",
        {QStringLiteral("customer_addresses"), QStringLiteral("customers"),
         QStringLiteral("customers_erased"), QStringLiteral("customers_merged"),
         QStringLiteral("export_hits"), QStringLiteral("loyalty_earning_items"),
         QStringLiteral("loyalty_ledger"), QStringLiteral("loyalty_members"),
         QStringLiteral("loyalty_reward_items"), QStringLiteral("loyalty_settings")},
        [rules](MockServer &server, MockDb &db) { registerCustomersMocks(server, db, rules); }));
    // This entry has to be the latest one when warmUp is set below, as out.back() picks it by
    // position. Another push in between would attach the warm-up to the wrong area.
    out.push_back(registrarOf(
        "orders",
        {QStringLiteral("delivery_orders"), QStringLiteral("order_details"),
         QStringLiteral("orders"), QStringLiteral("staff_drinks")},
        [rules](MockServer &server, MockDb &db) { registerOrdersMocks(server, db, rules); }));
    // The staff drinks' orders are drawn once for the process, and the orders wait for them:
    // drawn while the areas before register.
    out.back().warmUp = [] { (void)staffDrinksRows(); };
    out.push_back(
        registrarOf("tills",
                    {QStringLiteral("_sell_tills_scenario"), QStringLiteral("tills"),
                     QStringLiteral("till_cash_movements"), QStringLiteral("till_reconciliations"),
                     QStringLiteral("till_spot_views")},
                    [](MockServer &server, MockDb &db) { registerTillsMocks(server, db); }));
    return out;
}

void registerSellMocks(MockServer &server, MockDb &db, SellingRules rules)
{
    const std::vector<MockRegistrar> registrars = sellingDemos(std::move(rules));
    // Two passes, so that the answers of all areas are registered before the first fallback is.
    // Running both in one loop would put an early area's fallbacks ahead of a later area's
    // answers.
    for (const MockRegistrar &registrar : registrars)
        registrar.answers(server, db);
    for (const MockRegistrar &registrar : registrars) {
        // The callback is optional, and calling an empty std::function throws.
        if (registrar.fallbacks)
            registrar.fallbacks(server, db);
    }
}

} // namespace velto::mock::selling
