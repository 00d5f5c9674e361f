// People of the demo service: the users seed (PINs, role assignments and two access overrides of
// the first tenant) and the people list and roles list answers.
#pragma once

#include <QStringView>

namespace velto::mock {

class MockDb;
class MockServer;

// 4 platform admin, 3 owner, 2 branch manager, 1 everyone else.
[[nodiscard]] int roleSeniority(QStringView kind);

// Loads the administration seed, then the users' own rows, once per database.
void loadUsersSeed(MockDb &db);
void registerUsersMocks(MockServer &server, MockDb &db);

} // namespace velto::mock
