#include "tills/rules.h"

namespace velto::tills {

namespace {

class BridgeTillsRules : public TillsRulesPort
{
public:
    std::optional<ReconcileRefusal>
    reconcileRefusal(const std::vector<ReconcileTotal> &totals,
                     const std::vector<ReconcileInput> &inputs) override
    {
        // Rows are checked one at a time, so the cash side of the rule is left at zero.
        return bridge_client::rules::reconcileRefusal(totals, 0, 0, std::nullopt, inputs);
    }
};

std::shared_ptr<TillsRulesPort> &installedTillsRules()
{
    static std::shared_ptr<TillsRulesPort> port;
    return port;
}

} // namespace

TillsRulesPort &tillsRules()
{
    auto &port = installedTillsRules();
    if (!port)
        port = std::make_shared<BridgeTillsRules>();
    return *port;
}

void setTillsRulesPort(std::shared_ptr<TillsRulesPort> port)
{
    installedTillsRules() = std::move(port);
}

} // namespace velto::tills
