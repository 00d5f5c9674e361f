#include "orders/rules.h"

#include "bridge_client/bridge_api.h"

namespace velto::orders {

namespace {

namespace rules = bridge_client::rules;

class BridgeOrdersRules : public OrdersRulesPort
{
public:
    std::int64_t chargedSubtotal(std::int64_t amount, std::int64_t quantity) override
    {
        return rules::chargedSubtotal(amount, quantity);
    }
    std::int64_t extrasPerUnit(const QList<RuleAddon> &addons,
                               const QList<std::int64_t> &optionalPrices) override
    {
        std::vector<rules::LineAddon> wire;
        for (const RuleAddon &addon : addons)
            wire.push_back({addon.unitPrice, addon.quantity});
        return rules::extrasPerUnit(wire, {optionalPrices.begin(), optionalPrices.end()});
    }
    std::int64_t lineCost(double costPerUnit, double quantity) override
    {
        return rules::lineCost(quantity, costPerUnit);
    }
    std::optional<double> margin(std::int64_t cost, std::int64_t revenue) override
    {
        return rules::margin(revenue, cost);
    }
    std::optional<QString> phoneCanonical(const QString &raw) override
    {
        return rules::phoneCanonical(raw);
    }
};

std::shared_ptr<OrdersRulesPort> &installed()
{
    static std::shared_ptr<OrdersRulesPort> port;
    return port;
}

} // namespace

OrdersRulesPort &ordersRules()
{
    auto &port = installed();
    if (!port)
        port = std::make_shared<BridgeOrdersRules>();
    return *port;
}

void setOrdersRulesPort(std::shared_ptr<OrdersRulesPort> port)
{
    installed() = std::move(port);
}

} // namespace velto::orders
