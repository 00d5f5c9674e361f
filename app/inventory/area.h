// The inventory area as the app plugs it in: its seven routes under "/inventory" and its string
// files.
#pragma once

namespace velto::shell {
struct DashArea;
} // namespace velto::shell

namespace velto::inventory {

[[nodiscard]] shell::DashArea inventoryArea();

} // namespace velto::inventory
