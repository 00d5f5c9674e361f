#include "orders/area.h"

#include "orders/data/providers.h"
#include "orders/data/rules.h"
#include "orders/route.h"
#include "orders/sheet.h"

#include "bridge_client/bridge_api.h"
#include "shell/area.h"
#include "state/data/query_cache.h"
#include "state/routes/table.h"
#include "state/session/org_selection.h"

#include "platform/widgets/providers.h"

namespace velto::orders {

namespace {

namespace rules = bridge_client::rules;

class BridgeOrdersRules : public OrdersRulesPort
{
public:
    explicit BridgeOrdersRules(std::shared_ptr<bridge_client::DashboardBridge> bridge)
        : m_bridge(std::move(bridge))
    {}
    std::int64_t chargedSubtotal(std::int64_t amount, std::int64_t quantity) override
    {
        return rules::chargedSubtotal(*m_bridge, amount, quantity);
    }
    std::int64_t extrasPerUnit(const QList<RuleAddon> &addons,
                               const QList<std::int64_t> &optionalPrices) override
    {
        std::vector<rules::LineAddon> wire;
        for (const RuleAddon &addon : addons)
            wire.push_back({addon.unitPrice, addon.quantity});
        return rules::extrasPerUnit(*m_bridge, wire,
                                    {optionalPrices.begin(), optionalPrices.end()});
    }
    std::int64_t lineCost(double costPerUnit, double quantity) override
    {
        return rules::lineCost(*m_bridge, quantity, costPerUnit);
    }
    std::optional<double> margin(std::int64_t cost, std::int64_t revenue) override
    {
        return rules::margin(*m_bridge, revenue, cost);
    }
    std::optional<QString> phoneCanonical(const QString &raw) override
    {
        return rules::phoneCanonical(*m_bridge, raw);
    }

private:
    std::shared_ptr<bridge_client::DashboardBridge> m_bridge;
};

} // namespace

shell::DashArea ordersArea(std::shared_ptr<bridge_client::DashboardBridge> bridge)
{
    shell::DashArea area;
    area.id = QStringLiteral("orders");
    area.routes = {ordersRoute()};
    const QString folder = state::areaStringFolder(QStringLiteral("sell"));
    area.stringAssets
        = {folder + QStringLiteral("orders/en.json"), folder + QStringLiteral("orders/ar.json")};
    area.overrides = {ordersRulesProvider.overrideWithValue(
        std::make_shared<BridgeOrdersRules>(std::move(bridge)))};
    return area;
}

shell::OrderSheetOpener orderSheetOpener()
{
    shell::OrderSheetOpener opener;
    opener.open
        = [](QWidget *context, const QString &orderId,
             std::function<void(const QString &)> openFurther, std::function<void()> closed) {
              if (!context)
                  return;
              auto *route = showOrderSheet(context, platform::widgets::containerOf(context),
                                           std::move(openFurther), orderId);
              if (route && closed)
                  route->onFinished([closed](const std::optional<QVariant> &) { closed(); });
          };
    opener.warm = [](QWidget *context, const QString &orderId) {
        if (!context)
            return;
        auto &container = platform::widgets::containerOf(context);
        state::DashPrefetcher prefetcher(container);
        prefetcher.warm(orderDetailProvider(orderId));
        if (const auto orgId = container.read(state::orgIdProvider))
            prefetcher.warm(orderCatalogProvider(*orgId));
    };
    return opener;
}

} // namespace velto::orders
