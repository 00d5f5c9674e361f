// The team area: its eleven routes under "/staff" and its string files.
#pragma once

#include "shell/area.h"

#include <functional>

namespace velto::platform {
class ProviderContainer;
} // namespace velto::platform

namespace velto::team {

[[nodiscard]] shell::DashArea teamArea();
// How other areas open the add-employee dialog (the users page, for a given user); the warm-up
// loads ahead in the container `container` gives, once there is one.
[[nodiscard]] shell::AddEmployeeOpener
addEmployeeOpener(std::function<platform::ProviderContainer *()> container);

} // namespace velto::team
