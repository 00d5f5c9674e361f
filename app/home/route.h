// The overview area: the home page's route with its prefetch, the area's string files and its
// demo-service handlers.
#pragma once

#include "shell/area.h"

namespace velto::home {

[[nodiscard]] shell::DashRoute homeRoute();
[[nodiscard]] shell::DashArea overviewArea();

} // namespace velto::home
