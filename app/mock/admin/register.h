// The administration area's one entry into the demo service: the base rows of the demo tenants,
// the administration seed, then the organisations, users, branches and session answers, on the
// one server and database of the assembled service.
#pragma once

#include "mock/registrar.h"

namespace velto::mock {
class MockDb;
class MockServer;
} // namespace velto::mock

namespace velto::mock::admin {

// Registering again is a MockArgumentError and leaves the tables as they are.
void registerAdminMocks(MockServer &server, MockDb &db);
// The administration area's entry ("admin") with the tables it fills.
[[nodiscard]] MockRegistrar adminDemo();

} // namespace velto::mock::admin
