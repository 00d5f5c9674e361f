// The tills area as the app plugs it in: its route and its string files (it reads the native
// rules through the domain ports start-up installs).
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
