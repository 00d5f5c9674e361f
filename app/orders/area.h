// The orders area as the app plugs it in: its route, its string files and its rules over the
// bridge it is handed.
#pragma once

#include <memory>

namespace velto::bridge_client {
class DashboardBridge;
} // namespace velto::bridge_client

namespace velto::shell {
struct DashArea;
} // namespace velto::shell

namespace velto::orders {

[[nodiscard]] shell::DashArea ordersArea(std::shared_ptr<bridge_client::DashboardBridge> bridge);

} // namespace velto::orders
