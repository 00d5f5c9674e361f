// The team area's demo registrar: loads the team seed, then registers the team answers in the
// order their routes need.
#pragma once

#include <functional>

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::team {

// Runs after the administration answers, whose tables (employees, users, branches) it reads.
void registerTeamMocks(MockServer &server, MockDb &db);
// The area's registrar for a demo service.
[[nodiscard]] std::function<void(MockServer &, MockDb &)> teamMocks();

} // namespace velto::mock::team
