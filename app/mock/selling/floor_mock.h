// The floor routes of the demo service: a branch's sections and tables with their editing and the
// layout save, the open tickets, the table-transfer queue with fulfil and cancel, and one table's
// history of sittings with its covers, average bill and turns per day.
#pragma once

#include "mock/db.h"
#include "mock/server.h"

#include <boost/json/object.hpp>

namespace velto::mock::selling {

void registerFloorMocks(MockServer &server, MockDb &db);

// The history of a table over [fromMs, toMs): its live tickets and the seeded dine-in orders
// seated at it, newest first, with the figures of the settled ones. 404 for an unknown table.
[[nodiscard]] boost::json::object floorTableHistory(MockDb &db, const QString &tableId,
                                                    qint64 fromMs, qint64 nowMs, qint64 toMs);

} // namespace velto::mock::selling
