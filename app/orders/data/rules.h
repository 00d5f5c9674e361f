// The native core's selling arithmetic the orders area asks while it shapes an order: start-up
// overrides ordersRulesProvider with the bridge's; tests put a port that computes the same rules
// there.
#pragma once

#include "platform/provider.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace velto::orders {

struct RuleAddon
{
    std::int64_t unitPrice = 0;
    std::int64_t quantity = 0;
};

class OrdersRulesPort
{
public:
    virtual ~OrdersRulesPort() = default;
    [[nodiscard]] virtual std::int64_t chargedSubtotal(std::int64_t amount, std::int64_t quantity)
        = 0;
    [[nodiscard]] virtual std::int64_t extrasPerUnit(const QList<RuleAddon> &addons,
                                                     const QList<std::int64_t> &optionalPrices)
        = 0;
    // Whole minor units, halves away from zero; 0 when not finite or out of range.
    [[nodiscard]] virtual std::int64_t lineCost(double costPerUnit, double quantity) = 0;
    // (revenue − cost) ÷ revenue when revenue is above 0.
    [[nodiscard]] virtual std::optional<double> margin(std::int64_t cost, std::int64_t revenue) = 0;
    // The canonical digits of a phone number, or none when the text is not one.
    [[nodiscard]] virtual std::optional<QString> phoneCanonical(const QString &raw) = 0;
};

// The container's port; reading it without an override throws std::logic_error.
extern const platform::Provider<std::shared_ptr<OrdersRulesPort>> ordersRulesProvider;

} // namespace velto::orders
