#include "mock/selling/rules.h"

#include "bridge_client/bridge_api.h"

#include <algorithm>
#include <limits>

namespace velto::mock::selling {

namespace {

class BridgeSellingRules : public SellingRulesPort
{
public:
    std::optional<QString> phoneCanonical(const QString &raw) override
    {
        return bridge_client::rules::phoneCanonical(raw);
    }

    SellingLoyaltyCard loyaltyCard(qint64 balance, qint64 rewardCost) override
    {
        const auto clamp = [](qint64 value) {
            return static_cast<uint32_t>(
                std::clamp<qint64>(value, 0, std::numeric_limits<uint32_t>::max()));
        };
        const bridge_client::rules::LoyaltyCard card
            = bridge_client::rules::loyaltyCard(clamp(balance), clamp(rewardCost));
        return SellingLoyaltyCard{card.fullCards, card.onCard, card.toNext, card.canRedeem};
    }

    double scaleQty(double qty, double factor) override
    {
        return bridge_client::rules::scaleQty(qty, factor);
    }

    double usableQty(double qty, std::optional<double> yieldPct) override
    {
        return bridge_client::rules::usableQty(qty, yieldPct);
    }

    std::optional<double> recipeBaseQty(double qty, const QString &unit, const QString &baseUnit,
                                        std::optional<double> densityGPerMl,
                                        std::optional<double> yieldPct) override
    {
        return bridge_client::rules::recipeBaseQty(qty, unit, baseUnit, densityGPerMl, yieldPct);
    }
};

std::shared_ptr<SellingRulesPort> &installed()
{
    static std::shared_ptr<SellingRulesPort> port;
    return port;
}

} // namespace

SellingRulesPort &sellingRules()
{
    static BridgeSellingRules bridge;
    if (const std::shared_ptr<SellingRulesPort> &port = installed())
        return *port;
    return bridge;
}

void setSellingRulesPort(std::shared_ptr<SellingRulesPort> port)
{
    installed() = std::move(port);
}

} // namespace velto::mock::selling
