// The branch plan answers of the demo service: the equipment and floor plan of one branch
// (device slots, printers, kitchen sections), rebuilt from the live tables on every read, checked
// and saved with optimistic versions, with the version history and set-up codes for plan slots.
#pragma once

namespace velto::mock {
class MockDb;
class MockServer;
} // namespace velto::mock

namespace velto::mock::admin {

// Seeds the kitchen tables (each only when the database has none) and, once per database, the
// saved plan of the Heliopolis branch; then registers the plan routes. The set-up code route is
// added only where no other area answers it.
void registerBranchSetupMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::admin
