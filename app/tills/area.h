// The tills area as the app plugs it in: its route, its string files and its rule over the
// bridge it is handed.
#pragma once

#include <memory>

namespace velto::bridge_client {
class DashboardBridge;
} // namespace velto::bridge_client

namespace velto::shell {
struct DashArea;
} // namespace velto::shell

namespace velto::tills {

[[nodiscard]] shell::DashArea tillsArea(std::shared_ptr<bridge_client::DashboardBridge> bridge);

} // namespace velto::tills
