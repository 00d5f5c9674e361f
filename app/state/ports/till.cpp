/*
 * Defines the till port's provider and turns its phone check into a callable that does not let the
 * port's exceptions out.
 */
#include "state/ports/till.h"

#include <stdexcept>

namespace velto::state {

const platform::Provider<std::shared_ptr<TillPort>> tillPortProvider
    = platform::Provider<std::shared_ptr<TillPort>>::mustOverride("tillPortProvider");

std::function<std::optional<QString>(const QString &raw)>
tillPhoneRule(platform::ProviderContainer &container)
{
    std::shared_ptr<TillPort> till;
    try {
        till = container.read(tillPortProvider);
    } catch (const std::logic_error &) {
        // An empty function, so callers test it before calling; invoking it would throw
        // std::bad_function_call.
        return {};
    }
    if (!till)
        return {};
    // Capturing the shared pointer keeps the port alive as long as the rule.
    return [till](const QString &raw) -> std::optional<QString> {
        try {
            return till->phoneCanonical(raw);
        } catch (...) {
            // A rule that cannot answer leaves the number as typed.
            return std::nullopt;
        }
    };
}

} // namespace velto::state
