// The demo service's three staff reports over a date range: labour cost against sales by day and
// branch, the payroll history of the months that touch the range, and the advances given in it.
#pragma once

namespace velto::mock {
class MockDb;
class MockServer;
} // namespace velto::mock

namespace velto::mock::team {

void registerTeamReportsMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::team
