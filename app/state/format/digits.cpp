/*
 * Maps digits of three scripts to their values and rewrites texts between ASCII and Arabic-Indic
 * digits; allTypedDigits and latinDigits both rest on digitValue.
 */
#include "state/format/digits.h"

#include <algorithm>

namespace velto::state {

namespace {

constexpr char16_t kArabicIndicZero = 0x0660;
constexpr char16_t kEasternArabicIndicZero = 0x06F0;

} // namespace

int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    // Each set is ten consecutive code points, so the distance from its zero is the value: U+0665
    // less U+0660 is 5.
    for (const char16_t zero : {char16_t(u'0'), kArabicIndicZero, kEasternArabicIndicZero})
        if (u >= zero && u <= zero + 9)
            return int(u - zero);
    return -1;
}

bool allTypedDigits(const QString &text)
{
    return std::all_of(text.begin(), text.end(), isTypedDigit);
}

QString latinDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (const int digit = digitValue(c); digit >= 0)
            c = QChar(char16_t(u'0' + digit));
    return out;
}

QString arabicIndicDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(char16_t(kArabicIndicZero + (c.unicode() - u'0')));
    return out;
}

} // namespace velto::state
