// The demo service's routes of the home dashboard: branch sales, the sales time series, the
// branch comparison, delivery sales, the margin watch, a branch's open tills and the
// organisation's onboarding checklist, each with the service's access checks.
#pragma once

#include "mock/registrar.h"
#include "mock/request.h"

#include <QString>

#include <boost/json/object.hpp>

#include <vector>

namespace velto::mock {
class MockServer;
}

namespace velto::mock::home {

// Registers the seven home routes, in the service's order; those of other areas' operations
// (open tills, onboarding) as fallbacks.
void registerHomeMocks(MockServer &server, MockDb &db);
// The home area's entry ("home"): it fills no table of its own, and reads the orders,
// tills, organisations and branches of the areas that do (the seed's, without them).
[[nodiscard]] MockRegistrar homeDemo();

// The branches a report on branchId covers: that one branch (seen by the persona, present and not
// deleted), or for the nil id every live branch of the request's organisation the persona sees.
[[nodiscard]] std::vector<QString> reportBranches(const MockRequest &request, MockDb &db,
                                                  const QString &branchId);
[[nodiscard]] boost::json::object homeOnboarding(MockDb &db, const QString &orgId);
// Gives the tables the home reads their seed rows, unless an area already declared them.
void seedHomeTables(MockDb &db);

} // namespace velto::mock::home
