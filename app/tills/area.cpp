#include "tills/area.h"

#include "tills/route.h"
#include "tills/rules.h"

#include "shell/area.h"
#include "state/routes/table.h"

namespace velto::tills {

shell::DashArea tillsArea(std::shared_ptr<bridge_client::DashboardBridge> bridge)
{
    shell::DashArea area;
    area.id = QStringLiteral("tills");
    area.routes = {tillsRoute()};
    const QString folder = state::areaStringFolder(QStringLiteral("sell"));
    area.stringAssets
        = {folder + QStringLiteral("tills/en.json"), folder + QStringLiteral("tills/ar.json")};
    area.overrides = {tillsRulesProvider.overrideWithValue(bridgeTillsRules(std::move(bridge)))};
    return area;
}

} // namespace velto::tills
