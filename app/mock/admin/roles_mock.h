// The roles and ask-a-manager policy answers of the demo service: custom roles of an
// organisation with their grants and limits, and which capabilities a manager may approve on a
// staff member's behalf. Adds Oakrun's senior cashier role once.
#pragma once

#include <QString>

namespace velto::mock {
class MockDb;
class MockServer;
} // namespace velto::mock

namespace velto::mock::admin {

namespace RolesSeed {
[[nodiscard]] const QString &seniorCashier();
} // namespace RolesSeed

void registerRolesMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::admin
