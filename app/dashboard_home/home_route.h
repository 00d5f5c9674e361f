// The overview area: the home page's route with its prefetch, the area's string files and its
// demo-service handlers.
#pragma once

#include "dashboard_core/routes/routes_area.h"

namespace velto::home {

[[nodiscard]] core::DashRoute homeRoute();
[[nodiscard]] core::DashArea overviewArea();

} // namespace velto::home
