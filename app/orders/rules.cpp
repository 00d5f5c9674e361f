/*
 * Adapts the dashboard bridge to the orders rules port by forwarding each call, so the arithmetic
 * stays behind the bridge. The provider has no default and needs an override before it is read;
 * bridgeOrdersRules() makes a value that fits.
 */
#include "orders/rules.h"

#include "bridge_client/bridge_api.h"

namespace velto::orders {

namespace {

namespace rules = bridge_client::rules;

class BridgeOrdersRules : public OrdersRulesPort
{
public:
    // Shares ownership of the bridge, which must not be null because the methods dereference it
    // unchecked.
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
        // The bridge takes the quantity first, the port the cost. Both are doubles, so a mix-up
        // would still compile.
        return rules::lineCost(*m_bridge, quantity, costPerUnit);
    }
    std::optional<double> margin(std::int64_t cost, std::int64_t revenue) override
    {
        // Swapped here too: revenue goes first to the bridge, and the two integers would pass in
        // either order.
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

const platform::Provider<std::shared_ptr<OrdersRulesPort>> ordersRulesProvider
    = platform::Provider<std::shared_ptr<OrdersRulesPort>>::mustOverride("ordersRulesProvider");

std::shared_ptr<OrdersRulesPort>
bridgeOrdersRules(std::shared_ptr<bridge_client::DashboardBridge> bridge)
{
    return std::make_shared<BridgeOrdersRules>(std::move(bridge));
}

} // namespace velto::orders
