// The administration area's one entry into the demo service: the base rows of the demo tenants,
// the administration seed, then the organisations, users, branches and session answers, on the
// one server and database of the assembled service.
#pragma once

#include "mock/registrar.h"

#include <memory>

namespace velto::mock {
class MockDb;
class MockServer;
} // namespace velto::mock

namespace velto::state {
class CatalogPort;
} // namespace velto::state

namespace velto::mock::admin {

// Registering again is a MockArgumentError and leaves the tables as they are.
void registerAdminMocks(MockServer &server, MockDb &db);
// The administration area's entry ("admin") with the tables it fills; with the menu's rules it
// also stands in for the routes the onboarding's editors write through (registerEditorFallbacks).
[[nodiscard]] MockRegistrar adminDemo(std::shared_ptr<state::CatalogPort> rules = nullptr);

} // namespace velto::mock::admin
