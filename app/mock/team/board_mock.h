// The demo answers behind the live team board: today's presence of the organisation's active
// staff with the day's totals, the attendance flags waiting for a manager and their resolution
// (which may deduct pay), and a manager's punch of someone in or out.
#pragma once

#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace velto::mock {
class MockDb;
class MockServer;
} // namespace velto::mock

namespace velto::mock::team {

struct TeamShiftOn
{
    const boost::json::object *shift = nullptr;
    qint64 startMs = 0;
    qint64 endMs = 0;
};

// The work shift an employee's weekly pattern gives a date, with its Cairo start and end (the
// next date's end for a shift past midnight); none without one.
[[nodiscard]] std::optional<TeamShiftOn> teamShiftOn(MockDb &db, const QString &employeeId,
                                                     const QString &date);

void registerTeamBoardMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::team
