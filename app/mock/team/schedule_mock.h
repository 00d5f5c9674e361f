// The demo service's weekly schedule: a branch's week grid with the shifts worked there and
// elsewhere, publication of a week, open shifts posted and cancelled, the staffing suggestions and
// their decisions, and the month's night-work fairness.
#pragma once

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::team {

// Seeds the schedule's tables, then registers its routes.
void registerScheduleMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::team
