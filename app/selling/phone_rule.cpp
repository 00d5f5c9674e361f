#include "selling/phone_rule.h"

#include "bridge_client/bridge_api.h"
#include "bridge_client/bridge_runtime.h"

namespace velto::selling {

PhoneRule phoneRuleOf(platform::ProviderContainer &container)
{
    std::shared_ptr<bridge_client::DashboardBridge> bridge;
    try {
        bridge = container.read(bridge_client::dashboardBridgeProvider);
    } catch (const std::logic_error &) {
        // No bridge installed (a container without boot): numbers stay as typed.
        return {};
    }
    if (!bridge)
        return {};
    return [bridge](const QString &raw) -> std::optional<QString> {
        try {
            return bridge_client::rules::phoneCanonical(*bridge, raw);
        } catch (...) {
            // A rule that cannot answer leaves the number as typed.
            return std::nullopt;
        }
    };
}

} // namespace velto::selling
