// The native core's reconciliation rule the close-till dialog asks for each row: start-up
// overrides tillsRulesProvider with the bridge's; tests put a port that computes the same rule
// there.
#pragma once

#include "bridge_client/bridge_api.h"
#include "platform/provider.h"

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

// The container's port; reading it without an override throws std::logic_error.
extern const platform::Provider<std::shared_ptr<TillsRulesPort>> tillsRulesProvider;
// The rule answered by the native core through the bridge.
[[nodiscard]] std::shared_ptr<TillsRulesPort>
bridgeTillsRules(std::shared_ptr<bridge_client::DashboardBridge> bridge);

} // namespace velto::tills
