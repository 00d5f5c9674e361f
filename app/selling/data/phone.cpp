#include "selling/data/phone.h"

#include <QRegularExpression>

namespace velto::selling {

std::optional<QString> canonicalPhone(const PhoneRule &rule, const std::optional<QString> &text)
{
    if (!text || !rule)
        return std::nullopt;
    return rule(*text);
}

bool isValidPhone(const PhoneRule &rule, const QString &text)
{
    return canonicalPhone(rule, text).has_value();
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

QString formatPhoneInput(const PhoneRule &rule, const std::optional<QString> &text)
{
    if (!text)
        return {};
    const auto canonical = canonicalPhone(rule, text);
    if (!canonical)
        return *text;
    if (canonical->startsWith(QLatin1String("20")))
        return QLatin1Char('0') + canonical->mid(2);
    return QLatin1Char('+') + *canonical;
}

} // namespace velto::selling
