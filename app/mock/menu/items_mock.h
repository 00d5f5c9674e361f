// The menu items mock: categories (create, rename, reorder, delete), menu items (create, read with
// sizes, recipes and allowed add-ons, update, delete), the costing catalogue and add-on costs,
// branch and channel price overrides, item duplication with its studio view, and image uploads
// that run as a polled job.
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

void registerItemsMocks(MockServer &server, MockDb &db,
                        std::shared_ptr<selling::SellingRulesPort> rules);

} // namespace velto::mock::menu
