// The selling area's mock registrar: the demo service's selling seed and routes, in the order
// their registrars need: orders, floor, bookings (whose own floor reads yield to the floor's),
// tills (whose scenario reads the tills the core history and the orders seed put in place),
// customers (whose loyalty and order sheet routes yield to any registered before them).
#pragma once

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::selling {

void registerSellMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::selling
