/*
 * Puts the bridge's rule functions behind SellingRulesPort, so that callers ask for phones,
 * loyalty cards and recipe quantities without touching bridge types. The methods forward to the
 * bridge and hand back its result; the loyalty card also converts numbers on the way in and the
 * struct on the way out. The adapter shares ownership of the bridge and dereferences it on each
 * call, so it must be given a non-null one.
 */
#include "mock/selling/rules.h"

#include "bridge_client/bridge_api.h"

#include <algorithm>
#include <limits>

namespace velto::mock::selling {

namespace {

class BridgeSellingRules : public SellingRulesPort
{
public:
    explicit BridgeSellingRules(std::shared_ptr<bridge_client::DashboardBridge> bridge)
        : m_bridge(std::move(bridge))
    {}

    std::optional<QString> phoneCanonical(const QString &raw) override
    {
        return bridge_client::rules::phoneCanonical(*m_bridge, raw);
    }

    SellingLoyaltyCard loyaltyCard(qint64 balance, qint64 rewardCost) override
    {
        // The bridge takes unsigned 32-bit numbers, and a plain cast would wrap: -5 would become
        // 4294967291. Clamping gives 0 for it, and 4294967295 for 5000000000.
        const auto clamp = [](qint64 value) {
            return static_cast<uint32_t>(
                std::clamp<qint64>(value, 0, std::numeric_limits<uint32_t>::max()));
        };
        const bridge_client::rules::LoyaltyCard card
            = bridge_client::rules::loyaltyCard(*m_bridge, clamp(balance), clamp(rewardCost));
        // Filled by position, so the order here has to follow the fields of SellingLoyaltyCard.
        return SellingLoyaltyCard{card.fullCards, card.onCard, card.toNext, card.canRedeem};
    }

    double scaleQty(double qty, double factor) override
    {
        return bridge_client::rules::scaleQty(*m_bridge, qty, factor);
    }

    double usableQty(double qty, std::optional<double> yieldPct) override
    {
        return bridge_client::rules::usableQty(*m_bridge, qty, yieldPct);
    }

    std::optional<double> recipeBaseQty(double qty, const QString &unit, const QString &baseUnit,
                                        std::optional<double> densityGPerMl,
                                        std::optional<double> yieldPct) override
    {
        return bridge_client::rules::recipeBaseQty(*m_bridge, qty, unit, baseUnit, densityGPerMl,
                                                   yieldPct);
    }

private:
    std::shared_ptr<bridge_client::DashboardBridge> m_bridge;
};

} // namespace

std::shared_ptr<SellingRulesPort>
bridgeSellingRules(std::shared_ptr<bridge_client::DashboardBridge> bridge)
{
    return std::make_shared<BridgeSellingRules>(std::move(bridge));
}

} // namespace velto::mock::selling
