#include "orders/area.h"

#include "orders/route.h"
#include "orders/rules.h"

#include "shell/area.h"
#include "state/routes/table.h"

namespace velto::orders {

shell::DashArea ordersArea(std::shared_ptr<bridge_client::DashboardBridge> bridge)
{
    shell::DashArea area;
    area.id = QStringLiteral("orders");
    area.routes = {ordersRoute()};
    const QString folder = state::areaStringFolder(QStringLiteral("sell"));
    area.stringAssets
        = {folder + QStringLiteral("orders/en.json"), folder + QStringLiteral("orders/ar.json")};
    area.overrides = {ordersRulesProvider.overrideWithValue(bridgeOrdersRules(std::move(bridge)))};
    return area;
}

} // namespace velto::orders
