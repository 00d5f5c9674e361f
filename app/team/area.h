// The team area: its eleven routes under "/staff", its string files and its demo answers.
#pragma once

#include "shell/area.h"

#include <memory>

namespace velto::state {
class RulesPort;
} // namespace velto::state

namespace velto::team {

// zones answers the demo service's wall-clock questions.
[[nodiscard]] shell::DashArea teamArea(std::shared_ptr<state::RulesPort> zones);

} // namespace velto::team
