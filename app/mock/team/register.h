// The team area's demo registrar: loads the team seed, then registers the team answers in the
// order their routes need.
#pragma once

#include "mock/registrar.h"

#include <memory>

namespace velto::state {
class SulvanePort;
class TillPort;
class TimePort;
} // namespace velto::state

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::team {

// Runs after the administration answers, whose tables (employees, users, branches) it reads.
// zones answers the wall-clock questions of scheduled shifts, phones the staff's phone numbers,
// pay the pay rules of payslips, advances and pay lines.
void registerTeamMocks(MockServer &server, MockDb &db, std::shared_ptr<state::TimePort> zones,
                       std::shared_ptr<state::TillPort> phones,
                       std::shared_ptr<state::SulvanePort> pay);
// The team area's entry ("team") with the tables it fills, over those rules; throws
// std::invalid_argument without any of them.
[[nodiscard]] MockRegistrar teamDemo(std::shared_ptr<state::TimePort> zones,
                                     std::shared_ptr<state::TillPort> phones,
                                     std::shared_ptr<state::SulvanePort> pay);

} // namespace velto::mock::team
