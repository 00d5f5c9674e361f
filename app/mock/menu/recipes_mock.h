// The recipe editors' two demo routes: an add-on item's recipe as ingredient lines, and creating
// an ingredient in the organisation's catalogue from within a recipe editor.
#pragma once

#include <memory>

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::selling {
class SellingRulesPort;
} // namespace velto::mock::selling

namespace velto::mock::menu {

void registerRecipesMocks(MockServer &server, MockDb &db,
                          std::shared_ptr<selling::SellingRulesPort> rules);

} // namespace velto::mock::menu
