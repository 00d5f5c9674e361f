// The tills page's entry in the route table ("/tills") and its prefetch.
#pragma once

#include "dashboard_core/routes/routes_area.h"

namespace velto::tills {

[[nodiscard]] core::DashRoute tillsRoute();

} // namespace velto::tills
