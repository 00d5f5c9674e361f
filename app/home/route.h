// The overview area: the home page's route with its prefetch and the area's string files.
#pragma once

#include "shell/area.h"

namespace velto::home {

[[nodiscard]] shell::DashRoute homeRoute();
[[nodiscard]] shell::DashArea overviewArea();

} // namespace velto::home
