// The native core's reconciliation rule the close-till dialog asks for each row: start-up
// installs the bridge's; tests install a port that computes the same rule.
#pragma once

#include "bridge_client/bridge_api.h"

#include <memory>
#include <optional>
#include <vector>

namespace velto::tills {

using ReconcileTotal = bridge_client::rules::ReconcileTotal;
using ReconcileInput = bridge_client::rules::ReconcileInput;
using ReconcileRefusal = bridge_client::rules::ReconcileRefusal;

class TillsRulesPort
{
public:
    virtual ~TillsRulesPort() = default;
    // None when every input is acceptable.
    [[nodiscard]] virtual std::optional<ReconcileRefusal>
    reconcileRefusal(const std::vector<ReconcileTotal> &totals,
                     const std::vector<ReconcileInput> &inputs)
        = 0;
};

// The installed port; throws std::logic_error when none is.
[[nodiscard]] TillsRulesPort &tillsRules();
// Installs a port (start-up, tests); null removes it.
void setTillsRulesPort(std::shared_ptr<TillsRulesPort> port);
// The rule answered by the native core through the bridge.
[[nodiscard]] std::shared_ptr<TillsRulesPort>
bridgeTillsRules(std::shared_ptr<bridge_client::DashboardBridge> bridge);

} // namespace velto::tills
