// People of the demo service: the users seed (PINs, role assignments and two access overrides of
// the first tenant); listing, creating, editing and deleting people with the service's seniority,
// organisation, PIN and e-mail rules; a person's branches; a person's resolved access; the roles
// list and the users an employee record may still be linked to.
#pragma once

#include <QString>
#include <QStringView>

#include <boost/json/object.hpp>

namespace velto::mock {
class MockDb;
class MockRequest;
class MockServer;
} // namespace velto::mock

namespace velto::mock::admin {

// The live person of the id in the request's organisation: 403 "No organization selected" when
// the request has none, 404 "User not found" otherwise.
boost::json::object &targetIn(const MockRequest &request, const QString &id);
// 4 platform admin, 3 owner, 2 branch manager, 1 everyone else.
[[nodiscard]] int roleSeniority(QStringView kind);

// Loads the administration seed, then the users' own rows, once per database.
void loadUsersSeed(MockDb &db);
void registerUsersMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::admin
