// The add-on pricing reads of the menu mock: the organisation's add-on catalogue page by page,
// with filtering and ordering by whether a branch overrides an add-on, and the per-branch,
// per-delivery-channel overrides of add-on prices.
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

void registerPricingMocks(MockServer &server, MockDb &db,
                          std::shared_ptr<selling::SellingRulesPort> rules);

} // namespace velto::mock::menu
