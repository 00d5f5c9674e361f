// The recipe bases and packaging rules mock: bases (create, rename, replace lines, delete, usage)
// with the items that use them rebuilt, packaging rules (list, create, change, delete, apply), the
// shared line normalisation into the ingredient's own unit, and each organisation's catalogue
// revision.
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

void registerBasesMocks(MockServer &server, MockDb &db,
                        std::shared_ptr<selling::SellingRulesPort> rules);

} // namespace velto::mock::menu
