// The organisations answers of the demo service: the platform's list, provisioning templates and
// provisioning, an organisation's settings edit, logo upload and soft deletion, all on "orgs".
#pragma once

#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

#include <optional>

namespace velto::mock {
class MockDb;
class MockRequest;
class MockServer;
} // namespace velto::mock

namespace velto::mock::admin {

// The live (not deleted) organisation row; a 404 "Not found: Org not found" otherwise.
boost::json::object &liveOrg(const MockRequest &request, const QString &id);
// The row as the service answers it: without "deleted_at".
[[nodiscard]] boost::json::object publicOrg(const boost::json::object &row);
// The first problem of a short name, or nullopt when it may be used.
[[nodiscard]] std::optional<QString> slugProblem(const QString &slug);
[[nodiscard]] bool knownZone(const QString &zone);
// The same zones, sorted, as GET /timezones lists them.
[[nodiscard]] const QStringList &knownZones();

void registerOrgsMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::admin
