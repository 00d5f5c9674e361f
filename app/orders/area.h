// The orders area as the app plugs it in: its route, its string files, and the order sheet opener
// it fills for the other areas (it reads the native rules through the domain ports).
#pragma once

namespace velto::shell {
struct DashArea;
} // namespace velto::shell

namespace velto::orders {

[[nodiscard]] shell::DashArea ordersArea();

} // namespace velto::orders
