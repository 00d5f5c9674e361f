// The menu studio mock: the studio view of one item (sizes with recipes and costs, attached
// groups, own options, availability, linked copies, steps) and its writes of sizes, a size's own
// recipe and a size's recipe base; step presets, their animation and an item's steps; the recipe
// link of a linked copy; and the item list, full item and combo reads no earlier area answers.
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

void registerStudioMocks(MockServer &server, MockDb &db,
                         std::shared_ptr<selling::SellingRulesPort> rules);

} // namespace velto::mock::menu
