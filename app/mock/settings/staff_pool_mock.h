// The demo service's staff drinks settings: one organisation-wide row and optional branch
// overrides; a branch without its own row reads the organisation's, marked inherited. The menu
// items list is the menu answers'.
#pragma once

#include <QString>

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::settings {

inline constexpr const char *kStaffPoolTable = "staff_pool_settings";

// Declares the table (the demo organisation's four rows) and registers the three answers.
void registerStaffPoolMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::settings
