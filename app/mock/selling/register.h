// The selling area's mock registrar: the demo service's selling seed and routes, in the order
// their registrars need: orders, floor, bookings (whose own floor reads yield to the floor's),
// tills (whose scenario reads the tills the core history and the orders seed put in place),
// customers (whose loyalty and order sheet routes yield to any registered before them).
#pragma once

#include "mock/registrar.h"

#include <memory>

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::selling {

struct SellingRules;

// The seed and the handlers keep rules; throws std::invalid_argument without them.
void registerSellMocks(MockServer &server, MockDb &db, SellingRules rules);
// The selling area's entry ("sell") with the tables it fills, over the rules its seed and
// handlers use; throws std::invalid_argument without them.
[[nodiscard]] MockRegistrar sellDemo(SellingRules rules);

} // namespace velto::mock::selling
