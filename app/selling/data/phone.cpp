/*
 * Checks and formats typed phone numbers, both by way of the canonical digits the rule returns.
 */
#include "selling/data/phone.h"

#include <QRegularExpression>

namespace velto::selling {

bool isValidPhone(const PhoneRule &rule, const QString &text)
{
    return canonicalPhone(rule, text).has_value();
}

QString formatPhoneInput(const PhoneRule &rule, const std::optional<QString> &text)
{
    if (!text)
        return {};
    const auto canonical = canonicalPhone(rule, text);
    if (!canonical)
        return *text;
    // The country code 20 gives way to a leading 0: canonical "20123" is shown as "0123".
    if (canonical->startsWith(QLatin1String("20")))
        return QLatin1Char('0') + canonical->mid(2);
    return QLatin1Char('+') + *canonical;
}

} // namespace velto::selling
