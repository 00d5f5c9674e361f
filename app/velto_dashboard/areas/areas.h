// The feature areas of the app in boot order, each with its routes, string files and the ports
// and openers it provides, made over the bridge it is handed.
#pragma once

#include "shell/area.h"

#include <memory>
#include <vector>

namespace velto::bridge_client {
class DashboardBridge;
} // namespace velto::bridge_client

namespace velto::app {

[[nodiscard]] std::vector<shell::DashArea>
dashAreas(std::shared_ptr<bridge_client::DashboardBridge> bridge);

} // namespace velto::app
