#include "state/format/phone_text.h"

#include <QRegularExpression>

namespace velto::state {

std::optional<QString> canonicalPhone(const PhoneRule &rule, const std::optional<QString> &text)
{
    if (!text || !rule)
        return std::nullopt;
    return rule(*text);
}

QString formatPhoneDisplay(const PhoneRule &rule, const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return {};
    const auto canonical = canonicalPhone(rule, text);
    if (!canonical)
        return *text;
    static const QRegularExpression mobile(QStringLiteral("^20(1\\d{2})(\\d{3})(\\d{4})$"));
    const auto match = mobile.match(*canonical);
    if (match.hasMatch())
        return QStringLiteral("+20 ") + match.captured(1) + QLatin1Char(' ') + match.captured(2)
               + QLatin1Char(' ') + match.captured(3);
    return QLatin1Char('+') + *canonical;
}

} // namespace velto::state
