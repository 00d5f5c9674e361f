#include "home/area.h"

#include "home/route.h"

#include "shell/area.h"

namespace velto::home {

// The bridge is part of every area's plug; home reads its rule through the till port.
shell::DashArea overviewArea(std::shared_ptr<bridge_client::DashboardBridge> /*bridge*/)
{
    shell::DashArea area;
    area.id = QStringLiteral("overview");
    area.routes = {homeRoute()};
    return area;
}

} // namespace velto::home
