// The devices answers of the demo service: a branch's enrolled devices and their short codes,
// the activation codes that enrol a new device (optionally for a slot of the branch plan), and
// the client apps and versions the service has seen. State and code clashes are computed at each
// answer, never stored.
#pragma once

namespace velto::mock {
class MockDb;
class MockServer;
} // namespace velto::mock

namespace velto::mock::admin {

void registerDevicesMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::admin
