// What every branch plan answer shares: reading the loosely typed rows of the plan's tables, the
// ids the plan keeps stable across reads, and the request checks of the plan's routes.
#pragma once

#include <QString>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <optional>

namespace velto::mock {
class MockRequest;
}

namespace velto::mock::admin {

// The text under key; nullopt when missing or not a string.
[[nodiscard]] std::optional<QString> planText(const boost::json::object &row, const char *key);
// Missing or null.
[[nodiscard]] bool planIsTrue(const boost::json::object &row, const char *key);
// A number under key (an integer is truncated from a real); nullopt for anything else.
[[nodiscard]] std::optional<double> planReal(const boost::json::object &row, const char *key);
[[nodiscard]] std::optional<qint64> planInteger(const boost::json::object &row, const char *key);
// A printer port where none is stored.
inline constexpr qint64 kPlanDefaultPort = 9100;

// The row's organisation; a row without one belongs to the first demo tenant.
[[nodiscard]] QString planOrgOf(const boost::json::object &row);

[[nodiscard]] boost::json::value planJsonText(const std::optional<QString> &text);

// An id that stays the same on every read of a plan never saved: mockUuid("plan-stable:" +
// branch id + ":" + key).
[[nodiscard]] QString planStableId(const QString &branchId, const QString &key);
// 8-4-4-4-12 hexadecimal digits of either case, nothing around them.
[[nodiscard]] bool planIsUuid(const QString &text);

// The "branch_id" query value, refused with the service's query texts when missing or malformed.
[[nodiscard]] QString planBranchParam(const MockRequest &request);
// The kitchen station capability of an action ("read", "update", "create", "delete"); 403
// "Permission denied: <action> kitchen_stations" without it.
void planAllowed(const MockRequest &request, const char *action);
// A live branch of the request's organisation that the persona sees; the platform persona passes.
void planBranchAccess(const MockRequest &request, const QString &branchId);

} // namespace velto::mock::admin
