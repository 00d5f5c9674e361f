// The home page's route with its prefetch.
#pragma once

#include "shell/area.h"

namespace velto::home {

[[nodiscard]] shell::DashRoute homeRoute();

} // namespace velto::home
