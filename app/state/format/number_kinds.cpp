/*
 * Turns typed text into a number or a refusal in two stages. scan walks the trimmed text once,
 * turns digits of each script into ASCII, splits them into whole and fraction, and applies the
 * sign and decimals rules. The readers then measure that PlainNumber and refuse what is too large
 * or a zero the rules forbid. Decimal kinds go through a double, whole kinds through a 64-bit
 * integer, and a fine cost is scaled on its digits. A refusal from scan reaches the caller
 * unchanged.
 */
#include "state/format/number_kinds.h"

#include "state/format/digits.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace velto::state {

namespace {

// A character of a typed number, once its script is set aside.
enum class Mark { Digit, Point, Comma, Minus, Plus, Invisible, Other };

// digit is written only when Mark::Digit is returned.
Mark markOf(QChar c, char &digit)
{
    const char16_t u = c.unicode();
    if (const int value = digitValue(c); value >= 0) {
        digit = char('0' + value);
        return Mark::Digit;
    }
    if (u == u'.' || u == 0x066B)
        return Mark::Point;
    if (u == u',' || u == 0x066C)
        return Mark::Comma;
    if (u == u'-' || u == 0x2212)
        return Mark::Minus;
    if (u == u'+')
        return Mark::Plus;
    // Direction marks a pasted Arabic figure carries ("‎-5" as the dashboard prints it).
    if (u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x2066 && u <= 0x2069))
        return Mark::Invisible;
    return Mark::Other;
}

// Digits right after position i (direction marks skipped), up to four: a group is exactly three.
int digitRun(const QString &text, qsizetype i)
{
    // In "1,234,567" each comma sees a run of 3, as the next comma or the end stops it; in
    // "1,2345" the run reaches 4 and the comma is refused.
    int run = 0;
    char digit = 0;
    for (qsizetype j = i + 1; j < text.size() && run < 4; ++j) {
        const Mark mark = markOf(text[j], digit);
        if (mark == Mark::Invisible)
            continue;
        if (mark != Mark::Digit)
            break;
        ++run;
    }
    return run;
}

// The one scan of a whole text.
std::optional<PlainNumber> scan(const QString &text, const NumberRules &rules,
                                NumberRefusal &refusal)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        refusal = NumberRefusal::Blank;
        return std::nullopt;
    }
    const auto refuse = [&refusal](NumberRefusal why) {
        refusal = why;
        return std::nullopt;
    };
    PlainNumber out;
    bool point = false;
    bool started = false; // a sign or a digit seen
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        char digit = 0;
        switch (markOf(trimmed[i], digit)) {
        case Mark::Invisible:
            break;
        case Mark::Digit:
            (point ? out.fraction : out.whole) += QLatin1Char(digit);
            started = true;
            break;
        case Mark::Minus:
        case Mark::Plus:
            // A sign must come before any digit or point, so "5-" and ".-5" end here. Direction
            // marks leave started alone and may stand before the sign.
            if (started || point)
                return refuse(NumberRefusal::NotANumber);
            // A sign where the kind reads none stays, to be refused with its reason.
            out.negative = markOf(trimmed[i], digit) == Mark::Minus;
            started = true;
            break;
        case Mark::Point:
            if (point)
                return refuse(NumberRefusal::NotANumber);
            // With no decimals allowed even "5." is refused; the other kinds read it as 5 with an
            // empty fraction.
            if (rules.maxDecimals == 0)
                return refuse(NumberRefusal::NotWhole);
            point = true;
            break;
        case Mark::Comma:
            // Grouping only: after a digit of the whole part, before exactly three digits.
            if (point || out.whole.isEmpty() || digitRun(trimmed, i) != 3)
                return refuse(NumberRefusal::CommaDecimal);
            break;
        case Mark::Other:
            return refuse(NumberRefusal::NotANumber);
        }
    }
    // Catches texts with no digit at all, such as "-", "." or a lone direction mark.
    if (out.whole.isEmpty() && out.fraction.isEmpty())
        return refuse(NumberRefusal::NotANumber);
    // Counts digits as typed: at two decimals "1.500" is refused although 1.5 would fit.
    if (rules.maxDecimals && out.fraction.size() > *rules.maxDecimals)
        return refuse(NumberRefusal::TooManyDecimals);
    // A minus before nothing but zeros passes, so "-0" reads as zero even where negatives are
    // refused.
    if (out.negative && !out.isZero() && !rules.allowNegative)
        return refuse(NumberRefusal::Negative);
    refusal = NumberRefusal::None;
    return out;
}

// The plain decimal as a double; none past a double's range (hundreds of digits).
std::optional<double> doubleOf(const PlainNumber &plain)
{
    const std::string ascii = plain.ascii();
    double value = 0;
    const char *begin = ascii.data();
    const char *end = begin + ascii.size();
    const auto result = std::from_chars(begin, end, value);
    // The read must reach the end of the text, or a leading part would pass for the whole number.
    // readDecimal reports the empty result as TooLarge.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The whole part's digits without leading zeros.
QString significantWhole(const PlainNumber &plain)
{
    // "007" gives "7" and "000" gives an empty text, which the callers take as zero. Without the
    // zeros, the length tells whether the number fits an integer.
    qsizetype zeros = 0;
    while (zeros < plain.whole.size() && plain.whole[zeros] == u'0')
        ++zeros;
    return plain.whole.mid(zeros);
}

// value stays empty, as TypedValue requires of a refusal, so why must not be None.
template<typename T> TypedValue<T> refused(NumberRefusal why)
{
    TypedValue<T> out;
    out.refusal = why;
    return out;
}

template<typename T> TypedValue<T> accepted(T value)
{
    TypedValue<T> out;
    out.value = value;
    // TypedValue starts as Blank; without this line ok() would be false beside a set value.
    out.refusal = NumberRefusal::None;
    return out;
}

// A percent or a quantity: the decimal as a double within the rules.
TypedValue<double> readDecimal(const QString &text, const NumberRules &rules)
{
    NumberRefusal refusal = NumberRefusal::None;
    const auto plain = scan(text, rules, refusal);
    if (!plain)
        return refused<double>(refusal);
    const auto value = doubleOf(*plain);
    // The limit is inclusive and bounds the magnitude: under percentRules "100" passes and
    // "100.01" is TooLarge.
    if (!value || std::fabs(*value) > rules.limit)
        return refused<double>(NumberRefusal::TooLarge);
    // Zero is judged on the digits, and a plain 0.0 is returned so that "-0" does not become a
    // negative zero.
    if (plain->isZero())
        return rules.allowZero ? accepted(0.0) : refused<double>(NumberRefusal::Zero);
    return accepted(*value);
}

} // namespace

bool PlainNumber::isZero() const
{
    // True for a number without digits too, which is why scan refuses such a text before it asks.
    for (const QChar c : whole + fraction)
        if (c != u'0')
            return false;
    return true;
}

std::string PlainNumber::ascii() const
{
    std::string out = negative ? "-" : "";
    // A missing whole part is written as 0 and an empty fraction takes its point with it: ".5"
    // gives "0.5", "5." gives "5".
    out += whole.isEmpty() ? std::string("0") : whole.toStdString();
    if (!fraction.isEmpty())
        out += "." + fraction.toStdString();
    return out;
}

std::optional<PlainNumber> scanNumber(const QString &text, const NumberRules &rules,
                                      NumberRefusal &refusal)
{
    return scan(text, rules, refusal);
}

const char *numberRefusalKey(NumberKind kind, NumberRefusal refusal)
{
    const bool money = kind == NumberKind::Money;
    switch (refusal) {
    case NumberRefusal::None:
        return "";
    case NumberRefusal::Blank:
        return kind == NumberKind::Quantity ? "common.forms.enterQuantity" : "common.requiredField";
    case NumberRefusal::CommaDecimal:
        return "common.forms.commaDecimal";
    case NumberRefusal::TooManyDecimals:
        return money ? "common.forms.tooManyDecimals" : "common.forms.fewerDecimals";
    case NumberRefusal::NotWhole:
        return "common.forms.wholeNumber";
    case NumberRefusal::Negative:
        return "common.forms.notNegative";
    case NumberRefusal::Zero:
        return "common.forms.moreThanZero";
    case NumberRefusal::TooLarge:
        return money || kind == NumberKind::FineCost ? "common.forms.tooLarge"
                                                     : "common.forms.numberTooLarge";
    // Leaves the switch for the general wording below. With no default case, a compiler can warn
    // when a new refusal has no key.
    case NumberRefusal::NotANumber:
        break;
    }
    return money || kind == NumberKind::FineCost ? "common.forms.notAnAmount"
                                                 : "common.forms.notANumber";
}

// The initialisers here and in the other rules functions follow the field order of NumberRules:
// negative, zero, decimals, limit. The first two are both bool, so swapping them still compiles.
NumberRules signedRules()
{
    // Only past a double's range is too large; the field checks its own range.
    return NumberRules{true, true, std::nullopt, std::numeric_limits<double>::max()};
}

TypedValue<double> readNumber(const QString &text, const NumberRules &rules)
{
    return readDecimal(text, rules);
}

TypedValue<double> readFineCost(const QString &text, const FineCostRules &rules)
{
    // Default rules refuse a minus and accept any number of decimals; the surplus is rounded
    // below, not refused. scan does not read their limit, so the one that counts is limitPiastres.
    NumberRefusal refusal = NumberRefusal::None;
    const auto plain = scan(text, NumberRules{}, refusal);
    if (!plain)
        return refused<double>(refusal);
    // Hundredths (or finer) of a piastre from the decimal text, halves away from zero: a binary
    // product rounds 2.00025 × 10000 down.
    const int shift = 2 + rules.piastreDecimals;
    // Drops the point by joining the digits: "2.00025" at 2 piastre decimals has shift 4 and gives
    // "20002", with the last 5 left for rounding.
    QString digits = significantWhole(*plain) + plain->fraction.left(shift);
    // Pads a short fraction to the same scale: "1.5" at shift 4 becomes "15000", which is 150
    // piastres.
    digits += QString(shift - std::min<qsizetype>(shift, plain->fraction.size()), u'0');
    // Eighteen digits fit a signed 64-bit integer and leave room for the rounding step.
    if (digits.size() > 18)
        return refused<double>(NumberRefusal::TooLarge);
    std::int64_t units = digits.isEmpty() ? 0 : digits.toLongLong();
    // The first dropped digit decides alone: the 5 of "2.00025" lifts 20002 to 20003, hence
    // 200.03. Adding is enough, since scan lets a minus through only on zero.
    if (plain->fraction.size() > shift && plain->fraction[shift] >= u'5')
        ++units;
    const double piastres = double(units) / std::pow(10.0, rules.piastreDecimals);
    if (piastres > rules.limitPiastres)
        return refused<double>(NumberRefusal::TooLarge);
    return accepted(piastres);
}

NumberRules percentRules()
{
    return NumberRules{false, true, 2, 100};
}

TypedValue<double> readPercent(const QString &text, const NumberRules &rules)
{
    return readDecimal(text, rules);
}

NumberRules wholeRules()
{
    return NumberRules{false, true, 0, 999'999'999};
}

TypedValue<std::int64_t> readWhole(const QString &text, const NumberRules &rules)
{
    // Whatever decimals the caller's rules allow, a point is refused here.
    NumberRules whole = rules;
    whole.maxDecimals = 0;
    NumberRefusal refusal = NumberRefusal::None;
    const auto plain = scan(text, whole, refusal);
    if (!plain)
        return refused<std::int64_t>(refusal);
    const QString digits = significantWhole(*plain);
    // Length is tested first because toLongLong returns 0 on overflow, so a huge number would
    // otherwise slip under the limit as zero.
    if (digits.size() > 18 || double(digits.toLongLong()) > rules.limit)
        return refused<std::int64_t>(NumberRefusal::TooLarge);
    const std::int64_t magnitude = digits.isEmpty() ? 0 : digits.toLongLong();
    if (magnitude == 0 && !rules.allowZero)
        return refused<std::int64_t>(NumberRefusal::Zero);
    // The sign goes on last; at 18 digits or fewer the negation cannot overflow.
    return accepted(plain->negative ? -magnitude : magnitude);
}

NumberRules quantityRules()
{
    return NumberRules{false, true, std::nullopt, 1e9};
}

TypedValue<double> readQuantity(const QString &text, const NumberRules &rules)
{
    return readDecimal(text, rules);
}

NumberRules minutesRules()
{
    // 366 days of 1,440 minutes make 527,040, itself still accepted.
    return NumberRules{false, true, 0, 366.0 * 24 * 60};
}

TypedValue<int> readMinutes(const QString &text, const NumberRules &rules)
{
    const TypedValue<std::int64_t> whole = readWhole(text, rules);
    if (!whole.ok())
        return refused<int>(whole.refusal);
    // Guards the narrowing to int when a caller passes rules with a higher limit; the default one
    // lies far below.
    if (std::llabs(*whole.value) > std::numeric_limits<int>::max())
        return refused<int>(NumberRefusal::TooLarge);
    return accepted(int(*whole.value));
}

TypedValue<double> readAsKind(NumberKind kind, const QString &text, const NumberRules &rules)
{
    // Money and fine costs take the decimal path with the rest, so nothing is converted to
    // piastres or rounded to them here.
    if (kind == NumberKind::Whole || kind == NumberKind::Minutes) {
        const TypedValue<std::int64_t> whole = readWhole(text, rules);
        return whole.ok() ? accepted(double(*whole.value)) : refused<double>(whole.refusal);
    }
    return readDecimal(text, rules);
}

} // namespace velto::state
