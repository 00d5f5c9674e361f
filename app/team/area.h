// The team area: its eleven routes under "/staff" and its string files.
#pragma once

#include "shell/area.h"

namespace velto::team {

[[nodiscard]] shell::DashArea teamArea();

} // namespace velto::team
