// The inventory area's demo answers: a branch's stock movements, the ingredient categories and
// the organisation's inventory settings.
#pragma once

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::inventory {

// The branch's stock movements, newest first.
void registerInventoryReads(MockServer &server, MockDb &db);
void registerInventorySettings(MockServer &server, MockDb &db);

} // namespace velto::mock::inventory
