// The offers area as the app plugs it in: the deals ("/menu/deals") and discounts ("/discounts")
// routes and the area's string files.
#pragma once

#include <memory>

namespace velto::bridge_client {
class DashboardBridge;
} // namespace velto::bridge_client

namespace velto::shell {
struct DashArea;
} // namespace velto::shell

namespace velto::offers {

[[nodiscard]] shell::DashArea offersArea(std::shared_ptr<bridge_client::DashboardBridge> bridge);

} // namespace velto::offers
