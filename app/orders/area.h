// The orders area as the app plugs it in: its route, its string files, its rules over the
// bridge it is handed, and the order sheet opener start-up installs for the other areas.
#pragma once

#include <memory>

namespace velto::bridge_client {
class DashboardBridge;
} // namespace velto::bridge_client

namespace velto::shell {
struct DashArea;
struct OrderSheetOpener;
} // namespace velto::shell

namespace velto::orders {

[[nodiscard]] shell::DashArea ordersArea(std::shared_ptr<bridge_client::DashboardBridge> bridge);
[[nodiscard]] shell::OrderSheetOpener orderSheetOpener();

} // namespace velto::orders
