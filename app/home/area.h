// The overview area (the home page) as the app plugs it in: its route, its string files and its
// average ticket rule over the bridge it is handed.
#pragma once

#include <memory>

namespace velto::bridge_client {
class DashboardBridge;
} // namespace velto::bridge_client

namespace velto::shell {
struct DashArea;
} // namespace velto::shell

namespace velto::home {

[[nodiscard]] shell::DashArea overviewArea(std::shared_ptr<bridge_client::DashboardBridge> bridge);

} // namespace velto::home
