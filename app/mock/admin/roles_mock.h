// The roles and ask-a-manager policy answers of the demo service: custom roles of an
// organisation with their grants and limits, and which capabilities a manager may approve on a
// staff member's behalf. Adds Oakrun's senior cashier role once.
#pragma once

#include "api/client/authz.h"

#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace velto::mock {
class MockDb;
class MockServer;
} // namespace velto::mock

namespace velto::state {
struct CapabilityMeta;
} // namespace velto::state

namespace velto::mock::admin {

namespace RolesSeed {
[[nodiscard]] const QString &seniorCashier();
} // namespace RolesSeed

// The limits the capability accepts, in the order limits are written; nothing kept is an empty
// map.
[[nodiscard]] boost::json::object restrictLimits(const std::optional<api::LimitsView> &limits,
                                                 const state::CapabilityMeta &entry);

// Brings every role's member count and the roles' order up to date with the assignments, which
// the people answers and other areas' seeds write too.
void refreshRoleMembers(MockDb &db);

void registerRolesMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::admin
