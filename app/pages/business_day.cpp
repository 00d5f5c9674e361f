/*
 * Reads the app's date rules from the container and turns their current business date into a
 * QDate, or into nothing.
 */
#include "pages/business_day.h"

#include "state/format/dash_format.h"
#include "state/scope/state.h"

#include <stdexcept>

namespace velto::pages {

std::optional<QDate> businessToday(platform::ProviderContainer &container)
{
    try {
        const state::DashFormat format = container.read(state::formatProvider);
        const state::BusinessDateParts day = format.businessDateParts(format.now());
        // The rules count months from zero, so a month0 of 11 becomes December, month 12.
        const QDate date(day.year, day.month0 + 1, day.day);
        return date.isValid() ? std::optional(date) : std::nullopt;
    } catch (const std::logic_error &) { // the rules are not there yet
        return std::nullopt;
    }
}

} // namespace velto::pages
