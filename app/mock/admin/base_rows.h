// The base rows of the demo tenants that every administration handler reads: the organisations
// of Oakrun and Quarrow, their six branches, the users behind the seed people and the personas,
// the staff records and Oakrun's system roles. Taken from the shared demo seed; rows already in
// the database are left as they are, so an area that wrote one first keeps it.
#pragma once

#include <QString>
#include <QStringView>

#include <boost/json/object.hpp>

#include <vector>

namespace velto::mock {
class MockDb;
} // namespace velto::mock

namespace velto::mock::admin {

// The id of Oakrun's system role of a kind ("org_admin", "teller", …).
[[nodiscard]] QString systemRoleId(QStringView kind);
// Oakrun's English and Arabic name of a role kind; the kind itself for a kind of its own.
[[nodiscard]] QString roleKindName(QStringView kind, bool arabic);
// Capabilities a new role of a kind starts with: catalogue order, no legacy or platform keys,
// none of those always on for the kind.
[[nodiscard]] std::vector<std::string> roleTemplate(const std::string &kind);

void loadBaseTenantRows(MockDb &db);

} // namespace velto::mock::admin
