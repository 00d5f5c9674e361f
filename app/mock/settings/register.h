// The settings area's demo registrar: the brand's card image upload over the administration's
// organisation rows, and the partner credentials.
#pragma once

#include "mock/registrar.h"

namespace velto::mock::settings {

// The settings area's entry ("settings"); it runs after the administration answers, whose
// organisation rows it writes.
[[nodiscard]] MockRegistrar settingsDemo();

} // namespace velto::mock::settings
