// The demo service's employee directory and departments: who may read and change which employee,
// phone numbers kept canonical and unique among staff-app users, archiving, linkable user
// accounts, and department naming and removal. Seeds four bound devices and two linkable users.
#pragma once

#include <memory>

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::state {
class TillPort;
} // namespace velto::state

namespace velto::mock::team {

// Runs after the team seed, the team reads and the team set-up answers. Phones are kept as "+"
// and the till rule's canonical digits; throws std::invalid_argument without the rule.
void registerEmployeesMocks(MockServer &server, MockDb &db,
                            std::shared_ptr<state::TillPort> phones);

} // namespace velto::mock::team
