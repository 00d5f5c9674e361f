// The native core's reconciliation rule the close-till dialog asks for each row: start-up
// overrides tillsRulesProvider with the bridge's; tests put a port that computes the same rule
// there.
#pragma once

#include "api/client/tills.h"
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

// The rule's answer for the lines, asked with the totals; none when they are acceptable. A
// declared amount past the bridge's 32-bit count is refused here without asking.
[[nodiscard]] std::optional<ReconcileRefusal>
reconcileRefusal(TillsRulesPort &rules, const std::vector<ReconcileTotal> &totals,
                 const QList<api::ReconciliationInput> &lines);
inline const QString kAmountTooLargeCode = QStringLiteral("RECONCILIATION_AMOUNT_TOO_LARGE");

} // namespace velto::tills
