// The demo service's read-only team lists that no later team answer owns: salary advances, pay
// adjustments and open shifts, narrowed to what the persona may see.
#pragma once

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::team {

void registerTeamReadMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::team
