/*
 * Rebuilds typed text one character at a time, giving up at the first it cannot keep.
 */
#include "kit/foundation/number_text.h"

#include "state/format/digits.h"

namespace velto::kit {

std::optional<QString> numberTextInput(const QString &typed)
{
    QString out;
    out.reserve(typed.size());
    for (const QChar c : typed) {
        if (const int digit = state::digitValue(c); digit >= 0)
            out.append(QChar(char16_t(u'0' + digit)));
        else if (c == QLatin1Char('.') || c == QLatin1Char('-'))
            out.append(c);
        else
            return std::nullopt;
    }
    // Empty input gives an empty string, not nullopt, so a field can be cleared.
    return out;
}

} // namespace velto::kit
