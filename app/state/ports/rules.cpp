/*
 * Defines the rules port's provider without a default; a container must override it.
 */
#include "state/ports/rules.h"

namespace velto::state {

const platform::Provider<std::shared_ptr<RulesPort>> rulesPortProvider
    = platform::Provider<std::shared_ptr<RulesPort>>::mustOverride("rulesPortProvider");

} // namespace velto::state
