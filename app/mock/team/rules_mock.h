// The demo service's attendance rules: one business row per organisation, optional overrides per
// branch, and the effective view of both that the rules page and the other team answers read.
#pragma once

#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::team {

// The organisation's rules for a branch (or the whole business): the branch's overrides, else
// the business row, else the fallbacks.
[[nodiscard]] boost::json::object effectiveRules(MockDb &db, const QString &orgId,
                                                 const std::optional<QString> &branchId,
                                                 const QString &now);

void registerRulesMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::team
