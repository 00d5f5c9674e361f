// The feature areas of the app in boot order, each with its routes, string files and the ports
// and openers it provides.
#pragma once

#include "shell/area.h"

#include <vector>

namespace velto::app {

[[nodiscard]] std::vector<shell::DashArea> dashAreas();

} // namespace velto::app
