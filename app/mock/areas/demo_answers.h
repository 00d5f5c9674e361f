// The demo service's answers of every area, paired with the areas by id: the administration
// tenants and their answers first (every area reads them), then the overview, the catalogue, the
// selling and the team areas. Start-up registers them with registerMockAreas.
#pragma once

#include "mock/registrar.h"

#include <memory>
#include <vector>

namespace velto::mock::selling {
class SellingRulesPort;
} // namespace velto::mock::selling

namespace velto::state {
class RulesPort;
} // namespace velto::state

namespace velto::mock {

// The catalogue and selling answers keep sellingRules, the team's zones (std::invalid_argument
// without them).
[[nodiscard]] std::vector<MockRegistrar>
areaDemoAnswers(std::shared_ptr<selling::SellingRulesPort> sellingRules,
                std::shared_ptr<state::RulesPort> zones);

} // namespace velto::mock
