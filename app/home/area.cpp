#include "home/area.h"

#include "home/data.h"
#include "home/route.h"

#include "shell/area.h"
#include "state/routes/table.h"

namespace velto::home {

shell::DashArea overviewArea(std::shared_ptr<bridge_client::DashboardBridge> bridge)
{
    shell::DashArea area;
    area.id = QStringLiteral("overview");
    area.routes = {homeRoute()};
    area.stringAssets = state::areaStringAssets(area.id);
    area.overrides
        = {homeAverageTicketProvider.overrideWithValue(bridgeAverageTicketRule(std::move(bridge)))};
    return area;
}

} // namespace velto::home
