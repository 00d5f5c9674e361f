// The team area's demo registrar: loads the team seed, then registers the team answers in the
// order their routes need.
#pragma once

#include "mock/registrar.h"

#include <memory>

namespace velto::state {
class RulesPort;
} // namespace velto::state

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::team {

// Runs after the administration answers, whose tables (employees, users, branches) it reads.
// zones answers the wall-clock questions of scheduled shifts; throws std::invalid_argument
// without it.
void registerTeamMocks(MockServer &server, MockDb &db, std::shared_ptr<state::RulesPort> zones);
// The team area's entry ("team") with the tables it fills, over zones.
[[nodiscard]] MockRegistrar teamDemo(std::shared_ptr<state::RulesPort> zones);

} // namespace velto::mock::team
