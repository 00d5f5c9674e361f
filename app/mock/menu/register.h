// The menu catalogue area's mock registrar: the catalogue seed, then the shared reads, items,
// groups and pricing routes; the groups' item reads are fallbacks of the items' own.
#pragma once

#include "mock/registrar.h"

#include <memory>

namespace velto::mock {
class MockServer;
class MockDb;
class MockRoutes;
} // namespace velto::mock

namespace velto::state {
class CatalogPort;
} // namespace velto::state

namespace velto::mock::menu {

// The seed and the handlers keep rules; throws std::invalid_argument without them.
void registerCatalogMenuMocks(MockServer &server, MockDb &db,
                              std::shared_ptr<state::CatalogPort> rules);
// The menu's answers without its seed: the area's own, or those another area's editor names where
// it stands in for the menu (MockRoutes::standingIn); throws std::invalid_argument without rules.
void registerMenuAnswers(const MockRoutes &routes, MockDb &db,
                         std::shared_ptr<state::CatalogPort> rules);
// The menu area's entry ("menu") with the tables it fills, over the rules its seed and handlers
// use; throws std::invalid_argument without them.
[[nodiscard]] MockRegistrar menuDemo(std::shared_ptr<state::CatalogPort> rules);

} // namespace velto::mock::menu
