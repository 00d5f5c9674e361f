// The inventory area's mock registrar: the stock seed, then its reads, count and settings
// answers. It
// runs after the menu's, whose ingredient catalogue the stock is kept of.
#pragma once

#include "mock/registrar.h"

#include <memory>

namespace velto::state {
class CatalogPort;
} // namespace velto::state

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::inventory {

void registerInventoryMocks(MockServer &server, MockDb &db,
                            std::shared_ptr<state::CatalogPort> rules);
// The inventory area's entry ("inventory") with the tables it fills.
// Counts flag their variances through the catalogue rules.
[[nodiscard]] MockRegistrar inventoryDemo(std::shared_ptr<state::CatalogPort> rules);

} // namespace velto::mock::inventory
