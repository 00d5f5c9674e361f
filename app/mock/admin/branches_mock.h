// The branches answers of the demo service: creating, editing and deleting a branch, with the
// service's checks of settings, names, the warehouse limit and what still runs at a branch.
// Edits of the old-bill hours or the standard float are announced on the branch's channel.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

namespace velto::mock {
class MockDb;
class MockServer;
} // namespace velto::mock

namespace velto::mock::admin {

// A branch as the service answers it: its time zone filled in (else the organisation's, else
// Cairo) and the organisation's logo and receipt footer alongside.
[[nodiscard]] boost::json::object branchAnswer(MockDb &db, const boost::json::object &row);
// What still runs at a branch and stops its deletion ("2 open shifts", …), in a fixed order.
[[nodiscard]] QStringList liveAtBranch(MockDb &db, const QString &branchId, const QDateTime &now);
// What still sells at a branch and stops it becoming a warehouse, as instructions.
[[nodiscard]] QStringList stillSelling(MockDb &db, const QString &branchId);
// "a", "a and b", "a, b and c".
[[nodiscard]] QString joinWithAnd(const QStringList &phrases);

void registerBranchesMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::admin
