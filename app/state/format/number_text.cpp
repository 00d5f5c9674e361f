/*
 * Formats doubles by way of NumberDecimal, a string of digits with a power of ten. Each formatter
 * first lets specialNumberText answer for NaN and the infinities, then takes the digits, moves the
 * point where a scale applies, rounds, and puts the sign before the rendered text. The sign
 * travels apart, read from the double itself, because NumberDecimal holds only a magnitude. Its
 * operations return new values and leave the original as it was.
 */
#include "state/format/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace velto::state {

namespace {

const QChar kLrm(0x200E);

bool numberLocaleIsArabic(const QString &locale)
{
    return locale.startsWith(QLatin1String("ar"), Qt::CaseInsensitive);
}

std::optional<QString> specialNumberText(const QString &locale, double x)
{
    if (std::isnan(x)) {
        return numberLocaleIsArabic(locale) ? QStringLiteral(u"ليس\u00A0رقمًا")
                                            : QStringLiteral("NaN");
    }
    if (std::isinf(x)) {
        if (x > 0)
            return QStringLiteral(u"∞");
        return numberLocaleIsArabic(locale) ? QString(kLrm) + QStringLiteral(u"-∞")
                                            : QStringLiteral(u"-∞");
    }
    return std::nullopt;
}

QString signText(const QString &locale, double x, const NumberDecimal &rounded, SignDisplay display)
{
    const bool arabic = numberLocaleIsArabic(locale);
    // The left-to-right mark keeps the sign to the left of its digits inside right-to-left text.
    const QString minus = arabic ? QString(kLrm) + QLatin1Char('-') : QStringLiteral("-");
    const QString plus = arabic ? QString(kLrm) + QLatin1Char('+') : QStringLiteral("+");
    // signbit also sees the sign of -0.0. Auto keeps it after rounding, so -0.0001 at three
    // decimals prints "-0"; ExceptZero looks at the rounded value and prints "0".
    const bool negative = std::signbit(x);
    if (display == SignDisplay::Auto)
        return negative ? minus : QString();
    if (rounded.isZero())
        return {};
    return negative ? minus : plus;
}

} // namespace

NumberDecimal NumberDecimal::of(double value)
{
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0 || !std::isfinite(magnitude))
        return {};
    // Shortest round-trip digits in scientific form: d.ddde±x.
    char buffer[64];
    // to_chars writes no terminator, so the text ends at result.ptr.
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    int power = 0;
    if (const auto e = text.find('e'); e != std::string::npos) {
        power = std::atoi(text.c_str() + e + 1);
        text.resize(e);
    }
    const auto dot = text.find('.');
    const int integerDigits = dot == std::string::npos ? int(text.size()) : int(dot);
    if (dot != std::string::npos)
        text.erase(dot, 1);
    std::size_t zeros = 0;
    while (zeros < text.size() && text[zeros] == '0')
        ++zeros;
    text.erase(0, zeros);
    // Trailing zeros go so that a value has one form only, and round can compare its count with
    // digits.size().
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (text.empty())
        return {};
    // 2.675 arrives as 2.675e+00 and becomes "2675" with exponent 1; 0.05 arrives as 5e-02 and
    // becomes "5" with exponent -1.
    return NumberDecimal{text, power + integerDigits - int(zeros)};
}

NumberDecimal NumberDecimal::round(int maxDp) const
{
    // The number of leading digits that stay: for 2.675 at two decimals, 1 + 2 = 3. The sum is
    // taken in long long so that it cannot overflow an int.
    const long long keep = static_cast<long long>(exponent) + maxDp;
    if (digits.empty() || keep >= static_cast<long long>(digits.size()))
        return *this;
    // The value is below a tenth of the last kept place, as 0.004 is at one decimal. A keep of
    // exactly 0 goes on, since 0.05 must still round up to 0.1.
    if (keep < 0)
        return {};
    std::string kept = digits.substr(0, std::size_t(keep));
    int newExponent = exponent;
    // Adds one to the last kept digit, carrying over nines. 9.96 at one decimal keeps "99", which
    // turns to "00", gains a leading 1 and raises the exponent to 2: 10.
    if (digits[std::size_t(keep)] >= '5') {
        int index = int(kept.size()) - 1;
        while (index >= 0 && kept[std::size_t(index)] == '9') {
            kept[std::size_t(index)] = '0';
            --index;
        }
        if (index >= 0) {
            ++kept[std::size_t(index)];
        } else {
            kept.insert(kept.begin(), '1');
            ++newExponent;
        }
    }
    while (!kept.empty() && kept.back() == '0')
        kept.pop_back();
    if (kept.empty())
        return {};
    return NumberDecimal{kept, newExponent};
}

NumberDecimal NumberDecimal::shift(int power) const
{
    // Zero keeps exponent 0 whatever the shift.
    if (isZero())
        return {};
    return NumberDecimal{digits, exponent + power};
}

std::string NumberDecimal::render(int minDp) const
{
    std::string integer;
    std::string fraction;
    const int n = int(digits.size());
    if (isZero()) {
        integer = "0";
    } else if (exponent <= 0) {
        // An exponent of zero or less counts the zeros after the point: "5" with exponent -1 gives
        // 0.05.
        integer = "0";
        fraction = std::string(std::size_t(-exponent), '0') + digits;
    } else if (exponent < n) {
        integer = digits.substr(0, std::size_t(exponent));
        fraction = digits.substr(std::size_t(exponent));
    } else {
        // The digits end before the units place, so zeros fill up to it: "12" with exponent 4
        // gives 1200.
        integer = digits + std::string(std::size_t(exponent - n), '0');
    }
    if (int(fraction.size()) < minDp)
        fraction.append(std::size_t(minDp) - fraction.size(), '0');
    if (integer.size() >= 4) {
        std::string grouped;
        const int length = int(integer.size());
        for (int i = 0; i < length; ++i) {
            // A comma goes where the digits still to come are a multiple of three; the test on i
            // keeps it off the front of "123456".
            if (i > 0 && (length - i) % 3 == 0)
                grouped.push_back(',');
            grouped.push_back(integer[std::size_t(i)]);
        }
        integer = std::move(grouped);
    }
    return fraction.empty() ? integer : integer + "." + fraction;
}

QString icuDecimal(const QString &locale, double value, const NumberOptions &options)
{
    if (auto special = specialNumberText(locale, value))
        return *special;
    int minimum = 0;
    int maximum = 3;
    // Without options 0 to 3 decimals are shown. When both are given and conflict the minimum
    // wins: minDp 2 with maxDp 0 prints two decimals.
    if (options.minDp && options.maxDp) {
        maximum = std::max(*options.maxDp, *options.minDp);
        minimum = *options.minDp;
    } else if (options.minDp) {
        minimum = *options.minDp;
        maximum = std::max(*options.minDp, 3);
    } else if (options.maxDp) {
        // A negative maxDp rounds left of the point: 1234 at -1 gives 1,230.
        maximum = *options.maxDp;
        minimum = *options.maxDp < 0 ? *options.maxDp : 0;
    }
    const auto rounded = NumberDecimal::of(value).round(maximum);
    return signText(locale, value, rounded, options.signDisplay)
           + QString::fromStdString(rounded.render(minimum));
}

QString icuPercent(const QString &locale, double ratio)
{
    if (auto special = specialNumberText(locale, ratio))
        return *special;
    // Moving the point instead of multiplying by 100 adds no binary error: 0.12345 becomes 12.345
    // and then 12.3.
    const auto rounded = NumberDecimal::of(ratio).shift(2).round(1);
    const QString number = signText(locale, ratio, rounded, SignDisplay::Auto)
                           + QString::fromStdString(rounded.render(0));
    if (numberLocaleIsArabic(locale))
        return number + kLrm + QLatin1Char('%') + kLrm;
    return number + QLatin1Char('%');
}

QString icuCompact(double value)
{
    const QString locale = QStringLiteral("en-US");
    if (auto special = specialNumberText(locale, value))
        return *special;
    const auto exact = NumberDecimal::of(value);
    // Takes the count of integer digits, so 4 to 6 of them mean thousands. Past trillions the
    // scale stays at 12 and the number grows: 1e15 gives "1,000T".
    const auto scaleFor = [](int integerDigits) {
        if (integerDigits >= 13)
            return 12;
        if (integerDigits >= 10)
            return 9;
        if (integerDigits >= 7)
            return 6;
        if (integerDigits >= 4)
            return 3;
        return 0;
    };
    int scale = scaleFor(exact.exponent);
    auto rounded = exact.shift(-scale).round(1);
    // Rounding may carry into a new integer digit (999 950 → 1000.0 thousands).
    const int carried = scaleFor(rounded.isZero() ? 0 : rounded.exponent + scale);
    // Rounds again from exact, not from the rounded value, so that no error adds up; 999,950 ends
    // as "1M".
    if (carried != scale) {
        scale = carried;
        rounded = exact.shift(-scale).round(1);
    }
    QString suffix;
    switch (scale) {
    case 3:
        suffix = QStringLiteral("K");
        break;
    case 6:
        suffix = QStringLiteral("M");
        break;
    case 9:
        suffix = QStringLiteral("B");
        break;
    case 12:
        suffix = QStringLiteral("T");
        break;
    default:
        break;
    }
    return signText(locale, value, rounded, SignDisplay::Auto)
           + QString::fromStdString(rounded.render(0)) + suffix;
}

} // namespace velto::state
