// The staff discipline report: each employee's present, late and absent days, late minutes and
// shift covers over a range of business dates, from the team demo's attendance records and
// swaps, ranked within the employee's department.
#pragma once

#include "mock/db.h"

#include <boost/json/array.hpp>

#include <QString>

#include <optional>
#include <set>

namespace velto::mock {
class MockServer;
}

namespace velto::mock::reports {

// The rows for the organisation between from and to ("YYYY-MM-DD", both included), of employees
// whose records fall in branches (none: every branch); by department name, then rank, then name.
[[nodiscard]] boost::json::array disciplineRows(MockDb &db, const QString &orgId,
                                                const std::optional<std::set<QString>> &branches,
                                                const QString &from, const QString &to);

void registerDisciplineMocks(MockServer &server);

} // namespace velto::mock::reports
