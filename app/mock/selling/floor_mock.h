// The floor routes of the demo service: a branch's sections and tables with their editing and the
// layout save, the open tickets, the table-transfer queue with fulfil and cancel, and one table's
// history of sittings with its covers, average bill and turns per day.
#pragma once

#include "mock/db.h"
#include "mock/server.h"

#include <boost/json/object.hpp>

#include <vector>

namespace velto::mock {
struct SeedSitting;
}

namespace velto::mock::selling {

void registerFloorMocks(MockServer &server, MockDb &db);

// One sitting of a table's history as the answer lists it, with when the guests sat down and,
// for a settled one, their whole stay.
struct FloorSitting
{
    qint64 seatedAtMs = 0;
    boost::json::object sitting;
    qint64 stayMs = 0;
};

// The sitting of a seeded dine-in order as its row tells it: voided (closed when voided) or
// settled with its total.
[[nodiscard]] FloorSitting floorOrderSitting(const boost::json::object &order,
                                             const SeedSitting &seated);
// The history answer of a table over [fromMs, toMs): the sittings newest first, and the count,
// covers, average bill, average stay and turns a day of the settled ones.
[[nodiscard]] boost::json::object floorHistoryAnswer(const QString &tableId, const QString &label,
                                                     qint64 fromMs, qint64 toMs,
                                                     std::vector<FloorSitting> sittings);

// The history of a table over [fromMs, toMs): its live tickets and the seeded dine-in orders
// seated at it, newest first, with the figures of the settled ones. 404 for an unknown table.
[[nodiscard]] boost::json::object floorTableHistory(MockDb &db, const QString &tableId,
                                                    qint64 fromMs, qint64 nowMs, qint64 toMs);

} // namespace velto::mock::selling
