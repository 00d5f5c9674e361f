#include "tills/area.h"

#include "tills/route.h"

#include "shell/area.h"
#include "state/routes/table.h"

namespace velto::tills {

// The bridge is part of every area's plug; tills reads its rules through the domain ports.
shell::DashArea tillsArea(std::shared_ptr<bridge_client::DashboardBridge> /*bridge*/)
{
    shell::DashArea area;
    area.id = QStringLiteral("tills");
    area.routes = {tillsRoute()};
    const QString folder = state::areaStringFolder(QStringLiteral("sell"));
    area.stringAssets
        = {folder + QStringLiteral("tills/en.json"), folder + QStringLiteral("tills/ar.json")};
    return area;
}

} // namespace velto::tills
