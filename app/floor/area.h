// The floor area as the app plugs it in: its route ("/floor") and its string files.
#pragma once

#include <memory>

namespace velto::bridge_client {
class DashboardBridge;
} // namespace velto::bridge_client

namespace velto::shell {
struct DashArea;
} // namespace velto::shell

namespace velto::floor {

[[nodiscard]] shell::DashArea floorArea(std::shared_ptr<bridge_client::DashboardBridge> bridge);

} // namespace velto::floor
