// The tills page's entry in the route table ("/tills") and its prefetch.
#pragma once

#include "shell/area.h"

namespace velto::tills {

[[nodiscard]] shell::DashRoute tillsRoute();

} // namespace velto::tills
