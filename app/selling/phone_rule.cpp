#include "selling/phone_rule.h"

#include "state/ports/till.h"

namespace velto::selling {

PhoneRule phoneRuleOf(platform::ProviderContainer &container)
{
    std::shared_ptr<state::TillPort> till;
    try {
        till = container.read(state::tillPortProvider);
    } catch (const std::logic_error &) {
        // No till rules installed (a container without boot): numbers stay as typed.
        return {};
    }
    if (!till)
        return {};
    return [till](const QString &raw) -> std::optional<QString> {
        try {
            return till->phoneCanonical(raw);
        } catch (...) {
            // A rule that cannot answer leaves the number as typed.
            return std::nullopt;
        }
    };
}

} // namespace velto::selling
