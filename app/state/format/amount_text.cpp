#include "state/format/amount_text.h"

#include "state/format/menu_text.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <string>

namespace velto::state {

namespace {

// Past this many characters no typed amount is meant; it is refused before any conversion.
constexpr qsizetype kLongestAmount = 64;

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isGroupSeparator(QChar c)
{
    return c == u',' || c == QChar(0x066C);
}

struct PlainAmount
{
    std::string ascii; // "-123.45": sign, digits, optional point and digits
    int decimals = 0;
    bool negative = false;
    bool allZero = true;
};

// The text as plain ASCII decimal, or the refusal (Blank or NotANumber).
std::optional<PlainAmount> plainOf(const QString &text, AmountRefusal &refusal)
{
    const QString trimmed = latinDigits(text).trimmed();
    if (trimmed.isEmpty()) {
        refusal = AmountRefusal::Blank;
        return std::nullopt;
    }
    refusal = AmountRefusal::NotANumber;
    if (trimmed.size() > kLongestAmount)
        return std::nullopt;
    PlainAmount out;
    qsizetype i = 0;
    if (trimmed[0] == u'+' || trimmed[0] == u'-' || trimmed[0] == QChar(0x2212)) {
        out.negative = trimmed[0] != u'+';
        ++i;
    }
    if (out.negative)
        out.ascii += '-';
    int wholeDigits = 0;
    bool point = false;
    for (; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (isAsciiDigit(c)) {
            out.ascii += char(c.unicode());
            if (c != u'0')
                out.allZero = false;
            point ? ++out.decimals : ++wholeDigits;
        } else if (c == u'.' || c == QChar(0x066B)) {
            if (point)
                return std::nullopt;
            point = true;
            out.ascii += '.';
        } else if (isGroupSeparator(c)) {
            // Between a digit of the whole part and exactly three digits.
            if (point || i == 0 || !isAsciiDigit(trimmed[i - 1]))
                return std::nullopt;
            qsizetype run = 0;
            while (i + 1 + run < trimmed.size() && isAsciiDigit(trimmed[i + 1 + run]))
                ++run;
            if (run != 3)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (wholeDigits + out.decimals == 0)
        return std::nullopt;
    refusal = AmountRefusal::None;
    return out;
}

std::optional<double> poundsOf(const PlainAmount &plain)
{
    // from_chars may refuse a point with no digit on one side ("5.", ".5").
    std::string ascii = plain.ascii;
    if (ascii.back() == '.')
        ascii.pop_back();
    const std::size_t pointAt = ascii.find('.');
    if (pointAt == 0 || (pointAt == 1 && ascii[0] == '-'))
        ascii.insert(pointAt, 1, '0');
    double pounds = 0;
    const char *begin = ascii.data();
    const char *end = begin + ascii.size();
    const auto result = std::from_chars(begin, end, pounds);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(pounds))
        return std::nullopt;
    return pounds;
}

} // namespace

TypedAmount readAmount(const QString &text, const AmountRules &rules)
{
    TypedAmount out;
    const auto plain = plainOf(text, out.refusal);
    if (!plain)
        return out;
    const auto refuse = [&out](AmountRefusal why) {
        out.refusal = why;
        return out;
    };
    if (rules.maxDecimals && plain->decimals > *rules.maxDecimals)
        return refuse(AmountRefusal::TooManyDecimals);
    if (plain->negative && !plain->allZero && !rules.allowNegative)
        return refuse(AmountRefusal::Negative);
    const auto pounds = poundsOf(*plain);
    if (!pounds)
        return refuse(AmountRefusal::TooLarge);
    const auto piastres = checkedPiastres(*pounds, rules.limit);
    if (!piastres)
        return refuse(AmountRefusal::TooLarge);
    // "-0" reads as 0, which a field may refuse.
    if (*piastres == 0 && !rules.allowZero)
        return refuse(AmountRefusal::Zero);
    out.piastres = *piastres;
    out.refusal = AmountRefusal::None;
    return out;
}

std::optional<double> readFinePiastres(const QString &text, int piastreDecimals)
{
    AmountRefusal refusal = AmountRefusal::None;
    const auto plain = plainOf(text, refusal);
    if (!plain || (plain->negative && !plain->allZero))
        return std::nullopt;
    const auto pounds = poundsOf(*plain);
    if (!pounds)
        return std::nullopt;
    const double scale = std::pow(10.0, piastreDecimals);
    const double piastres = std::round(*pounds * 100 * scale) / scale;
    if (!std::isfinite(piastres))
        return std::nullopt;
    // A typed "-0" is 0.
    return std::fabs(piastres);
}

const char *amountRefusalKey(AmountRefusal refusal)
{
    switch (refusal) {
    case AmountRefusal::TooManyDecimals:
        return "common.forms.tooManyDecimals";
    case AmountRefusal::Negative:
        return "common.forms.notNegative";
    case AmountRefusal::Zero:
        return "common.forms.moreThanZero";
    case AmountRefusal::TooLarge:
        return "common.forms.tooLarge";
    default:
        return "common.forms.notAnAmount";
    }
}

bool typableAmount(const QString &typed, std::optional<int> maxDecimals)
{
    QString text = latinDigits(typed).trimmed();
    text.replace(QChar(0x066B), u'.');
    text.replace(QChar(0x066C), u',');
    static const QRegularExpression shape(QStringLiteral("^[+\\-\\x{2212}]?[0-9,]*(\\.[0-9]*)?$"));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch())
        return false;
    return !maxDecimals || match.capturedLength(1) <= *maxDecimals + 1;
}

} // namespace velto::state
