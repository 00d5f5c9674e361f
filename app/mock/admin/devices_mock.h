// The devices answers of the demo service: a branch's enrolled devices and their short codes,
// the activation codes that enrol a new device (optionally for a slot of the branch plan), and
// the client apps and versions the service has seen. State and code clashes are computed at each
// answer, never stored.
#pragma once

#include "mock/response.h"

namespace velto::mock {
class MockDb;
class MockRequest;
class MockServer;
} // namespace velto::mock

namespace velto::mock::admin {

void registerDevicesMocks(MockServer &server, MockDb &db);
// POST "/devices/activation-codes": a set-up code for a branch, or for a slot of its plan. The
// branch plan area answers with it where the devices answers are not registered.
[[nodiscard]] MockResponse issueActivationCode(const MockRequest &request);

} // namespace velto::mock::admin
