/*
 * Turns typed pounds into piastres under a limit, leaving the result empty for blank, unreadable,
 * negative or disallowed zero input and marking amounts over the limit.
 */
#include "tills/amounts.h"

#include "kit/number_input.h"
#include "state/format/dash_format.h"

#include <cmath>

namespace velto::tills {

std::optional<double> parseNumberInput(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return kit::dashParseNumber(text);
}

TypedAmount typedPiastres(const QString &text, bool allowZero, std::int64_t limit)
{
    TypedAmount amount;
    const auto value = parseNumberInput(text);
    if (!value || !std::isfinite(*value) || *value < 0 || (!allowZero && *value == 0))
        return amount;
    const auto piastres = state::checkedPiastres(*value, limit);
    if (!piastres) {
        amount.tooLarge = true;
        return amount;
    }
    // A tiny positive amount can round to zero piastres, so zero is tested again.
    if (!allowZero && *piastres == 0)
        return amount;
    amount.piastres = piastres;
    return amount;
}

} // namespace velto::tills
