// The demo service's answers of every area, each named by its area's id: the administration
// tenants and their answers first (every area reads them), then home, menu, offers, the selling
// areas (floor, bookings, customers, orders, tills) and team. Start-up registers them with
// registerMockAreas.
#pragma once

#include "mock/registrar.h"

#include <memory>
#include <vector>

namespace velto::state {
class CatalogPort;
class SulvanePort;
class TillPort;
class TimePort;
} // namespace velto::state

namespace velto::mock {

// The native rules the answers keep: the catalogue's for the catalogue and selling answers, the
// till's for the selling ones, the time's and the pay rules for the team's
// (std::invalid_argument without them).
[[nodiscard]] std::vector<MockRegistrar>
areaDemoAnswers(std::shared_ptr<state::TillPort> till, std::shared_ptr<state::CatalogPort> catalog,
                std::shared_ptr<state::TimePort> time, std::shared_ptr<state::SulvanePort> pay);

} // namespace velto::mock
