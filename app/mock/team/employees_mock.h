// The demo service's employee directory and departments: who may read and change which employee,
// phone numbers kept canonical and unique among staff-app users, archiving, linkable user
// accounts, and department naming and removal. Seeds four bound devices and two linkable users.
#pragma once

#include <QString>

#include <optional>

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::team {

// Digits without "+": Egyptian numbers in national or international form become "20" and the
// national number; none for text past 32 characters or digits the service does not accept.
[[nodiscard]] std::optional<QString> teamCanonicalPhone(const QString &text);

// Runs after the team seed, the team reads and the team set-up answers.
void registerEmployeesMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::team
