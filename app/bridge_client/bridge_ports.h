// The native rules' ports answered through the bridge: one implementation per rule domain.
// A rule asked before the bridge is initialised first runs `arrive` (start-up hands one that
// takes the library at once), then calls; without it the call fails as the bridge does.
#pragma once

#include <functional>
#include <memory>

namespace velto::state {
class CatalogPort;
class SulvanePort;
class TillPort;
class TimePort;
} // namespace velto::state

namespace velto::bridge_client {

class DashboardBridge;

using BridgeArrival = std::function<void()>;

[[nodiscard]] std::shared_ptr<state::TimePort>
bridgeTimePort(std::shared_ptr<DashboardBridge> bridge, BridgeArrival arrive = {});
[[nodiscard]] std::shared_ptr<state::TillPort>
bridgeTillPort(std::shared_ptr<DashboardBridge> bridge, BridgeArrival arrive = {});
[[nodiscard]] std::shared_ptr<state::CatalogPort>
bridgeCatalogPort(std::shared_ptr<DashboardBridge> bridge, BridgeArrival arrive = {});
[[nodiscard]] std::shared_ptr<state::SulvanePort>
bridgeSulvanePort(std::shared_ptr<DashboardBridge> bridge, BridgeArrival arrive = {});

} // namespace velto::bridge_client
