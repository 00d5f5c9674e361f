/*
 * Defines the pay rules' provider without a default, so a container must override it.
 */
#include "state/ports/sulvane.h"

namespace velto::state {

const platform::Provider<std::shared_ptr<SulvanePort>> sulvanePortProvider
    = platform::Provider<std::shared_ptr<SulvanePort>>::mustOverride("sulvanePortProvider");

} // namespace velto::state
