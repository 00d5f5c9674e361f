#include "tills/area.h"

#include "tills/route.h"

#include "shell/area.h"

namespace velto::tills {

// The bridge is part of every area's plug; tills reads its rules through the domain ports.
shell::DashArea tillsArea(std::shared_ptr<bridge_client::DashboardBridge> /*bridge*/)
{
    shell::DashArea area;
    area.id = QStringLiteral("tills");
    area.routes = {tillsRoute()};
    return area;
}

} // namespace velto::tills
