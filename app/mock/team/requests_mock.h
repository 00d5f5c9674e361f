// The demo service's staff requests inbox: requests listed pending first, each with whether it is
// the caller's own, whether the caller may decide it, whether its month is closed and whether it
// waits for the owner.
#pragma once

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::team {

void registerRequestsMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::team
