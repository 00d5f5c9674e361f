/*
 * Reads a typed amount of pounds into whole piastres, or gives none. The text is brought to Latin
 * digits and a plain decimal point, stripped of group separators, checked against a number pattern
 * and only then converted; each step relies on the one before it.
 */
#include "team/data/money_text.h"

#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <QRegularExpression>

#include <cmath>

namespace velto::team {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The comma and its Arabic counterpart, U+066C.
bool isGroupSeparator(QChar c)
{
    return c == QLatin1Char(',') || c == QChar(0x066C);
}

// Drops the group separators of a well-grouped integer part; none when a separator is not
// between a digit and exactly three digits, or stands in the fraction or exponent.
std::optional<QString> withoutGroups(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    bool pastIntegerPart = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isGroupSeparator(c)) {
            if (c == QLatin1Char('.') || c == QLatin1Char('e') || c == QLatin1Char('E'))
                pastIntegerPart = true;
            plain.append(c);
            continue;
        }
        if (pastIntegerPart || i == 0 || !isAsciiDigit(text.at(i - 1)))
            return std::nullopt;
        // Counts the whole run of digits, not just three, so "1,234,567" passes while "1,23" and
        // "1,2345" are refused.
        qsizetype digits = 0;
        while (i + 1 + digits < text.size() && isAsciiDigit(text.at(i + 1 + digits)))
            ++digits;
        if (digits != 3)
            return std::nullopt;
    }
    return plain;
}

} // namespace

std::optional<std::int64_t> readPounds(const QString &text)
{
    QString normal = latinDigits(text);
    // The Arabic decimal separator must become a point before the groups are dropped, because the
    // point is what ends the integer part there.
    normal.replace(QChar(0x066B), QLatin1Char('.'));
    const auto plain = withoutGroups(normal.trimmed());
    if (!plain || plain->isEmpty())
        return std::nullopt;
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    if (!number.match(*plain).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double pounds = plain->toDouble(&ok);
    if (!ok || !std::isfinite(pounds) || !(pounds > 0))
        return std::nullopt;
    const auto piastres = state::checkedPiastres(pounds, state::kMaxPiastres);
    // A positive amount can still come to 0 piastres, and that counts as no amount.
    if (!piastres || *piastres == 0)
        return std::nullopt;
    return piastres;
}

} // namespace velto::team
