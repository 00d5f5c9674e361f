// The native core's reconciliation rule the close-till dialog asks for each row: boot (and the
// default) reaches it through the bridge; tests install a port that computes the same rule.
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

// The installed port; the bridge's when none was installed.
[[nodiscard]] TillsRulesPort &tillsRules();
// Installs a port (tests); null restores the bridge's.
void setTillsRulesPort(std::shared_ptr<TillsRulesPort> port);

} // namespace velto::tills
