/*
 * Defines the time rules' provider without a default; a container must override it.
 */
#include "state/ports/time.h"

namespace velto::state {

const platform::Provider<std::shared_ptr<TimePort>> timePortProvider
    = platform::Provider<std::shared_ptr<TimePort>>::mustOverride("timePortProvider");

} // namespace velto::state
