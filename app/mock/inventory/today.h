// The demo service's inventory day-view reads: the low-stock list with reorder suggestions and
// the stock valuation, for one branch, every branch the persona sees, or a whole organisation.
#pragma once

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::inventory {

void registerTodayMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::inventory
