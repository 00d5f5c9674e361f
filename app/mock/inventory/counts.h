// The demo service's stock counts: starting one for a branch (the whole catalogue, a category or
// listed ingredients), reading it, saving counted quantities, finalizing (which sets the
// branch's stock to what was counted and books a movement per changed ingredient), cancelling,
// and the variance report. Every handler checks the whole request before it writes.
#pragma once

#include <memory>

namespace velto::state {
class CatalogPort;
} // namespace velto::state

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::inventory {

// Halves away from zero, as the service's database rounds: 2.5 → 3, −2.5 → −3, 92.4 → 92.
[[nodiscard]] long long countRound(double value);

void registerCountsMocks(MockServer &server, MockDb &db, std::shared_ptr<state::CatalogPort> rules);

} // namespace velto::mock::inventory
