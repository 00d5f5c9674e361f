// The native core's phone, loyalty card and recipe quantity rules as the selling and catalogue
// seeds and handlers use them: start-up hands the bridge's to the selling registrar; tests hand
// a port that computes the same rules.
#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace velto::bridge_client {
class DashboardBridge;
} // namespace velto::bridge_client

namespace velto::mock::selling {

// A member's card: whole rewards ready, stamps or points on the current card, what the next reward
// still needs, and whether a reward can be taken now.
struct SellingLoyaltyCard
{
    qint64 rewardsReady = 0;
    qint64 progressToNext = 0;
    qint64 toNextReward = 0;
    bool canRedeem = false;
};

class SellingRulesPort
{
public:
    virtual ~SellingRulesPort() = default;
    // The canonical phone text, or nullopt when the text is not a phone number.
    [[nodiscard]] virtual std::optional<QString> phoneCanonical(const QString &raw) = 0;
    // A negative balance counts as 0.
    [[nodiscard]] virtual SellingLoyaltyCard loyaltyCard(qint64 balance, qint64 rewardCost) = 0;
    // qty × factor rounded to three decimals, halves away from zero.
    [[nodiscard]] virtual double scaleQty(double qty, double factor) = 0;
    // qty × yield / 100 rounded to three decimals; a missing yield or one not above 0 counts 100.
    [[nodiscard]] virtual double usableQty(double qty, std::optional<double> yieldPct) = 0;
    // qty converted from unit to the base unit (g, kg, ml, l, pcs; volume and mass through the
    // density), then divided by the yield, each step rounded to three decimals; nullopt when the
    // units do not convert.
    [[nodiscard]] virtual std::optional<double>
    recipeBaseQty(double qty, const QString &unit, const QString &baseUnit,
                  std::optional<double> densityGPerMl, std::optional<double> yieldPct)
        = 0;
};

// The rules answered by the native core through the bridge.
[[nodiscard]] std::shared_ptr<SellingRulesPort>
bridgeSellingRules(std::shared_ptr<bridge_client::DashboardBridge> bridge);

} // namespace velto::mock::selling
