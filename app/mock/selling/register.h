// The selling areas' demo answers, one registrar per area, in the order their seeds need: floor,
// bookings, customers (whose loyalty and order sheet routes yield to any owner), orders (whose
// seed reads the customers) and tills (whose scenario reads the tills of the core history and the
// counter tills of the orders seed). Each fills only the tables it claims.
#pragma once

#include "mock/registrar.h"

#include <vector>

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::selling {

struct SellingRules;

// The entries "floor", "bookings", "customers", "orders" and "tills", in that order, over the
// rules their seeds and handlers use; throws std::invalid_argument without them.
[[nodiscard]] std::vector<MockRegistrar> sellingDemos(SellingRules rules);
// Every selling entry's answers then its fallbacks, without claiming tables, for a service of
// the selling areas alone; throws std::invalid_argument without the rules.
void registerSellMocks(MockServer &server, MockDb &db, SellingRules rules);

} // namespace velto::mock::selling
