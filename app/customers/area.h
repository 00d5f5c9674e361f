// The customers area as the app plugs it in: its route ("/customers"), its string files, and the
// customer sheet opener it fills for the other areas.
#pragma once

namespace velto::shell {
struct DashArea;
} // namespace velto::shell

namespace velto::customers {

[[nodiscard]] shell::DashArea customersArea();

} // namespace velto::customers
