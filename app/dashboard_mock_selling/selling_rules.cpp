/*
 * Hands out the phone rule through one process-wide slot: an installed port wins, and an empty
 * slot falls back to the bridge.
 */
#include "dashboard_mock_selling/selling_rules.h"

#include "bridge_client/bridge_api.h"

namespace velto::mock::selling {

namespace {

class BridgeSellingRules : public SellingRulesPort
{
public:
    std::optional<QString> phoneCanonical(const QString &raw) override
    {
        return bridge_client::rules::phoneCanonical(raw);
    }
};

std::shared_ptr<SellingRulesPort> &installed()
{
    static std::shared_ptr<SellingRulesPort> port;
    return port;
}

} // namespace

// The slot may hold the last owner of the port, so do not keep this reference across a call to
// setSellingRulesPort().
SellingRulesPort &sellingRules()
{
    static BridgeSellingRules bridge;
    if (const std::shared_ptr<SellingRulesPort> &port = installed())
        return *port;
    return bridge;
}

void setSellingRulesPort(std::shared_ptr<SellingRulesPort> port) { installed() = std::move(port); }

} // namespace velto::mock::selling
