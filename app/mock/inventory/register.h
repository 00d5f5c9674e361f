// The inventory area's mock registrar: the stock seed, then its reads and settings answers. It
// runs after the menu's, whose ingredient catalogue the stock is kept of.
#pragma once

#include "mock/registrar.h"

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::inventory {

void registerInventoryMocks(MockServer &server, MockDb &db);
// The inventory area's entry ("inventory") with the tables it fills.
[[nodiscard]] MockRegistrar inventoryDemo();

} // namespace velto::mock::inventory
