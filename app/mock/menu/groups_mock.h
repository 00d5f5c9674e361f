// The modifier groups mock: the four demo groups with their options, option recipes and item
// attachments; the group and option writes with the rules every write obeys (selection type,
// effect, swap category, the add-on type older tills are shown, the single-choice shape of swap
// groups); where a group is used; and the item routes it offers where no earlier registrar
// answers them.
#pragma once

#include <memory>

namespace velto::mock {
class MockDb;
class MockRoutes;
} // namespace velto::mock

namespace velto::state {
class CatalogPort;
} // namespace velto::state

namespace velto::mock::menu {

namespace GroupsSeed {
// Adds the demo groups once per database (nothing when the "beans" group is there).
void loadInto(MockDb &db, state::CatalogPort &rules);
} // namespace GroupsSeed

void registerGroupsMocks(const MockRoutes &server, MockDb &db,
                         std::shared_ptr<state::CatalogPort> rules);

} // namespace velto::mock::menu
