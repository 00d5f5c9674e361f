// The customers area as the app plugs it in: its route ("/customers"), its string files, and the
// customer sheet opener it fills for the other areas.
#pragma once

#include <memory>

namespace velto::bridge_client {
class DashboardBridge;
} // namespace velto::bridge_client

namespace velto::shell {
struct DashArea;
} // namespace velto::shell

namespace velto::customers {

[[nodiscard]] shell::DashArea customersArea(std::shared_ptr<bridge_client::DashboardBridge> bridge);

} // namespace velto::customers
