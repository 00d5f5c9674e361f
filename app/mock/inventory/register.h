// The inventory area's mock registrar: the one ingredient catalogue and the stock seed, then its
// reads, ingredient, count and settings answers. It runs before the menu's, whose recipes name
// the catalogue's ingredients.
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
