// The demo service's work shifts and schedule assignments: shift validation and presence cap,
// branch scope, the days a shift may lose while people still work them, and the refusal of an
// assignment that would make one person's shifts on consecutive days overlap.
#pragma once

#include <boost/json/object.hpp>

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::team {

// The shift as the service answers it: defaults filled, long times, weekdays, whether it ends
// the next day and whether any of its days passes the organisation's presence cap.
[[nodiscard]] boost::json::object shiftAsRead(MockDb &db, const boost::json::object &row);

void registerShiftsMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::team
