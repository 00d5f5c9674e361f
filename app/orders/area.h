// The orders area as the app plugs it in: its route, its string files, and the order sheet opener
// start-up installs for the other areas (it reads the native rules through the domain ports).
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
