// What the app asks the demo service right after sign-in, answered for the acting persona: its
// profile (GET /auth/me), its authorisation (GET /authz/me) and legacy permissions, its
// organisation and modules, the branches it sees, and, where no other area answers it, the
// organisation's onboarding status.
#pragma once

namespace velto::mock {
class MockDb;
class MockServer;
} // namespace velto::mock

namespace velto::mock::admin {

void registerSessionMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::admin
