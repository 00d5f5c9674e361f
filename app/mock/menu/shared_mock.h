// The menu reads several screens share: the organisation's ingredient catalogue and ingredient
// categories, menu categories, modifier groups, add-on items and recipe bases, and the one answer
// shape of a recipe base.
#pragma once

#include "mock/db.h"

#include <boost/json/object.hpp>

#include <memory>

namespace velto::mock {
class MockRoutes;
} // namespace velto::mock

namespace velto::state {
class CatalogPort;
} // namespace velto::state

namespace velto::mock::menu {

class CatalogMenuData;

// The base with its item and size counts over `sizes` (the sizes that may use it) and its lines
// with ingredient names and usable quantities.
[[nodiscard]] boost::json::object recipeBaseOut(const boost::json::object &base,
                                                const CatalogMenuData &data, const MockRows &sizes);

void registerSharedMenuMocks(const MockRoutes &server, MockDb &db,
                             std::shared_ptr<state::CatalogPort> rules);

} // namespace velto::mock::menu
