// The team area as the app plugs it in: its eleven routes under "/staff" and its string files.
#pragma once

#include <memory>

namespace velto::bridge_client {
class DashboardBridge;
} // namespace velto::bridge_client

namespace velto::shell {
struct DashArea;
} // namespace velto::shell

namespace velto::team {

[[nodiscard]] shell::DashArea teamArea(std::shared_ptr<bridge_client::DashboardBridge> bridge);

} // namespace velto::team
