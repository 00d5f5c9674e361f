// The floor area as the app plugs it in: its route ("/floor") and its string files.
#pragma once

namespace velto::shell {
struct DashArea;
} // namespace velto::shell

namespace velto::floor {

[[nodiscard]] shell::DashArea floorArea();

} // namespace velto::floor
