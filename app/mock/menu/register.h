// The menu catalogue area's mock registrar: the catalogue seed, then the shared reads, items,
// groups and pricing routes, in the order that decides which handler answers a route several
// of them can answer.
#pragma once

#include <functional>
#include <memory>

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::selling {
class SellingRulesPort;
} // namespace velto::mock::selling

namespace velto::mock::menu {

// The seed and the handlers keep rules; throws std::invalid_argument without them.
void registerCatalogMenuMocks(MockServer &server, MockDb &db,
                              std::shared_ptr<selling::SellingRulesPort> rules);
// The area's registrar for a demo service, over the rules its seed and handlers use.
[[nodiscard]] std::function<void(MockServer &, MockDb &)>
catalogMenuMocks(std::shared_ptr<selling::SellingRulesPort> rules);

} // namespace velto::mock::menu
