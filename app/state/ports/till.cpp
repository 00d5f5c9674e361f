#include "state/ports/till.h"

namespace velto::state {

const platform::Provider<std::shared_ptr<TillPort>> tillPortProvider
    = platform::Provider<std::shared_ptr<TillPort>>::mustOverride("tillPortProvider");

} // namespace velto::state
