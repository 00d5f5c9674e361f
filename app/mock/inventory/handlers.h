// The inventory area's demo answers: branch stock joined with the catalogue, suppliers, stock
// counts, movements, waste and the organisation's inventory settings.
#pragma once

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::inventory {

void registerInventoryReads(MockServer &server, MockDb &db);
void registerInventorySettings(MockServer &server, MockDb &db);

} // namespace velto::mock::inventory
