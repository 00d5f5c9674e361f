// The administration area's one entry into the demo service: the base rows of the demo tenants,
// the administration seed, then the organisations, users, branches and session answers, on the
// one server and database of the assembled service.
#pragma once

namespace velto::mock {
class MockDb;
class MockServer;
} // namespace velto::mock

namespace velto::mock::admin {

// Registering again replaces the same routes and leaves the tables as they are.
void registerAdminMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::admin
