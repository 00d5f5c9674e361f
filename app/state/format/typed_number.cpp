#include "state/format/typed_number.h"

#include "state/format/menu_text.h"
#include "state/format/number_text.h"

#include <charconv>
#include <cmath>

namespace velto::state {

QString numberFieldText(std::optional<double> value)
{
    return value ? jsNumberText(*value) : QString();
}

QString costFieldText(std::optional<double> piastres)
{
    if (!piastres)
        return {};
    // Hundredths of a piastre shown as pounds, read from the decimal text so 1234.5 stays 12.345.
    const NumberDecimal pounds = NumberDecimal::of(*piastres).shift(-2);
    const QString text = QString::fromStdString(pounds.render(0)).remove(u',');
    const bool negative = *piastres < 0 && !pounds.isZero();
    return negative ? QStringLiteral("-") + text : text;
}

} // namespace velto::state
