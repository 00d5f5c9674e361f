// The demo service's routes of the home dashboard: delivery sales, the margin watch, a branch's
// open tills and the organisation's onboarding checklist, each with the service's access checks.
// The sales report, its time series and the branch comparison are the reports demo's.
#pragma once

#include "mock/registrar.h"
#include "mock/request.h"

#include <QString>

#include <boost/json/object.hpp>

#include <optional>
#include <vector>

namespace velto::mock {
class MockServer;
}

namespace velto::mock::home {

// Registers the four home routes, in the service's order; those of other areas' operations
// (open tills, onboarding) as fallbacks.
void registerHomeMocks(MockServer &server, MockDb &db);
// The home area's entry ("home"): it fills no table of its own, and reads the orders,
// tills, organisations and branches of the areas that do (the seed's, without them).
[[nodiscard]] MockRegistrar homeDemo();

// The branches a report on branchId covers: that one branch (seen by the persona, present and not
// deleted), or for the nil id every live branch of the request's organisation the persona sees.
[[nodiscard]] std::vector<QString> reportBranches(const MockRequest &request, MockDb &db,
                                                  const QString &branchId);
// The instant of a report's query bound ("from", "to"), in milliseconds; none when absent.
[[nodiscard]] std::optional<qint64> reportBound(const MockRequest &request, const QString &key);
[[nodiscard]] boost::json::object homeOnboarding(MockDb &db, const QString &orgId);
// Gives the tables the home reads their seed rows, unless an area already declared them.
void seedHomeTables(MockDb &db);

} // namespace velto::mock::home
