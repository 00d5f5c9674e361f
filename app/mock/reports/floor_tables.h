// The floor reads the operations report's tables view stands on, for a demo service without the
// floor's own answers: a branch's tables and sections, and one table's sittings over a period.
// They come from the floor_tables table once another area has written a row there, else from the
// seed's floor tables; the sittings are the seed's open tables and seated dine-in orders, with
// each order's state from the orders table. Registered as fallbacks: the floor's answers, when
// there, answer instead.
#pragma once

#include <QString>

#include <boost/json/array.hpp>

namespace velto::mock {
class MockDb;
class MockServer;
} // namespace velto::mock

namespace velto::mock::reports {

// The branch's tables: the floor_tables rows of the branch when that table holds a row, else the
// seed tables of the branch that were never retired; by label, lower case.
[[nodiscard]] boost::json::array opsFloorRows(MockDb &db, const QString &branchId);

// GET /floor/tables, GET /floor/sections and GET /floor/tables/{id}/history, each only where no
// area answers it.
void registerOpsFloorFallbacks(MockServer &server);

} // namespace velto::mock::reports
