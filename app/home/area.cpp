#include "home/area.h"

#include "home/data/data.h"
#include "home/route.h"

#include "bridge_client/bridge_api.h"

#include "shell/area.h"
#include "state/routes/table.h"

namespace velto::home {

namespace {

AverageTicketRule bridgeAverageTicketRule(std::shared_ptr<bridge_client::DashboardBridge> bridge)
{
    return [bridge = std::move(bridge)](qint64 revenue, qint64 orders) {
        return bridge_client::rules::averageTicket(*bridge, revenue, orders);
    };
}

} // namespace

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
