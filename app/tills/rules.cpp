/*
 * Runs reconciliation rows through the bridge's rule behind a port, so callers need only
 * TillsRulesPort. The free function converts the rows and refuses amounts that don't fit, then the
 * port's method passes the rest to the bridge.
 */
#include "tills/rules.h"

#include <limits>

namespace velto::tills {

namespace {

class BridgeTillsRules : public TillsRulesPort
{
public:
    explicit BridgeTillsRules(std::shared_ptr<bridge_client::DashboardBridge> bridge)
        : m_bridge(std::move(bridge))
    {}
    std::optional<ReconcileRefusal>
    reconcileRefusal(const std::vector<ReconcileTotal> &totals,
                     const std::vector<ReconcileInput> &inputs) override
    {
        // Rows are checked one at a time, so the cash side of the rule is left at zero.
        return bridge_client::rules::reconcileRefusal(*m_bridge, totals, 0, 0, std::nullopt,
                                                      inputs);
    }

private:
    // Must not be null, as each check dereferences it; the shared ownership keeps the bridge alive
    // as long as this object.
    std::shared_ptr<bridge_client::DashboardBridge> m_bridge;
};

} // namespace

const platform::Provider<std::shared_ptr<TillsRulesPort>> tillsRulesProvider
    = platform::Provider<std::shared_ptr<TillsRulesPort>>::mustOverride("tillsRulesProvider");

std::shared_ptr<TillsRulesPort>
bridgeTillsRules(std::shared_ptr<bridge_client::DashboardBridge> bridge)
{
    return std::make_shared<BridgeTillsRules>(std::move(bridge));
}

std::optional<ReconcileRefusal> reconcileRefusal(TillsRulesPort &rules,
                                                 const std::vector<ReconcileTotal> &totals,
                                                 const QList<api::ReconciliationInput> &lines)
{
    std::vector<ReconcileInput> inputs;
    inputs.reserve(std::size_t(lines.size()));
    for (const auto &line : lines) {
        ReconcileInput input;
        input.method = line.method;
        input.status = line.status;
        // An undeclared amount is left unset here, not written as 0.
        if (line.declaredAmount) {
            // Tested before the cast, which would otherwise change the value: 2147483647 passes,
            // 2147483648 is refused. The first such row ends the whole check with its method
            // named, and the port isn't called.
            if (*line.declaredAmount > std::numeric_limits<std::int32_t>::max()
                || *line.declaredAmount < std::numeric_limits<std::int32_t>::min())
                return ReconcileRefusal{kAmountTooLargeCode, line.method};
            input.declaredAmount = std::int32_t(*line.declaredAmount);
        }
        input.note = line.note;
        inputs.push_back(std::move(input));
    }
    return rules.reconcileRefusal(totals, inputs);
}

} // namespace velto::tills
