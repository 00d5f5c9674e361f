// The menu catalogue area as the app plugs it in: its routes ("/menu/items", "/menu/groups") and
// its string files.
#pragma once

#include <memory>

namespace velto::bridge_client {
class DashboardBridge;
} // namespace velto::bridge_client

namespace velto::shell {
struct DashArea;
} // namespace velto::shell

namespace velto::menu {

[[nodiscard]] shell::DashArea
catalogMenuArea(std::shared_ptr<bridge_client::DashboardBridge> bridge);

} // namespace velto::menu
