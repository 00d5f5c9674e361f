/*
 * Passes a typed number through the caller's phone rule, then spaces the digits that come back.
 * Text the rule refuses is shown as typed, so the entry is not lost.
 */
#include "state/format/phone_text.h"

#include <QRegularExpression>

namespace velto::state {

std::optional<QString> canonicalPhone(const PhoneRule &rule, const std::optional<QString> &text)
{
    // Calling an empty std::function throws, so a missing rule is treated like missing text.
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
    // Egyptian numbers in their groups: a mobile, a Cairo line, Alexandria's, another
    // governorate's after its two-digit code.
    static const QRegularExpression groups[] = {
        QRegularExpression(QStringLiteral("^20(1\\d{2})(\\d{3})(\\d{4})$")),
        QRegularExpression(QStringLiteral("^20(2)(\\d{4})(\\d{4})$")),
        QRegularExpression(QStringLiteral("^20(3)(\\d{3})(\\d{4})$")),
        QRegularExpression(QStringLiteral("^20([4-9]\\d)(\\d{3})(\\d{4})$")),
    };
    // The digit after 20 differs between the shapes, so at most one can match: 201012345678
    // becomes "+20 101 234 5678".
    for (const QRegularExpression &shape : groups) {
        const auto match = shape.match(*canonical);
        if (match.hasMatch())
            return QStringLiteral("+20 ") + match.captured(1) + QLatin1Char(' ') + match.captured(2)
                   + QLatin1Char(' ') + match.captured(3);
    }
    return QLatin1Char('+') + *canonical;
}

} // namespace velto::state
