/*
 * Does decimal arithmetic by lifting 96-bit coefficients into 512-bit integers, working there and
 * bringing the result back into range. Sums, products and parsed text go through decimal_fit,
 * which picks the scale and rounds; division and the exact double conversion choose their own
 * scale. Results then pass from_parts, which checks the limits and clears the sign of zero. The
 * checked_ methods answer none on overflow, and add, sub, mul and div turn that into an Error.
 */
#include "base/decimal.h"

#include <array>
#include <charconv>
#include <cmath>

#include <boost/multiprecision/cpp_int.hpp>

#include "base/checked.h"

namespace velto::base {

namespace {

using Wide = boost::multiprecision::uint512_t;
using Coefficient = Decimal::Coefficient;

// 2^96 - 1 = 79228162514264337593543950335, which has 29 digits; a 29-digit coefficient may
// therefore fit or not, and a 30-digit one never does.
constexpr Coefficient kMaxCoefficient = (Coefficient{1} << 96) - 1;

// Powers of ten from a table built on first use. The largest index needed here is 56, two full
// scales of 28; at() throws beyond 119. The last entry, 10^119, takes 396 bits and so still fits
// Wide.
const Wide &decimal_pow10(unsigned n)
{
    static const std::array<Wide, 120> table = [] {
        std::array<Wide, 120> t{};
        t[0] = 1;
        for (std::size_t i = 1; i < t.size(); ++i)
            t[i] = t[i - 1] * 10;
        return t;
    }();
    return table.at(n);
}

Wide decimal_wide(Coefficient c)
{
    Wide w = static_cast<std::uint64_t>(c >> 64);
    w <<= 64;
    w |= static_cast<std::uint64_t>(c);
    return w;
}

// Keeps the low 128 bits and silently loses the rest, so callers must bound the value first.
Coefficient decimal_narrow(const Wide &w)
{
    const auto low = static_cast<std::uint64_t>(w & Wide(UINT64_MAX));
    const auto high = static_cast<std::uint64_t>((w >> 64) & Wide(UINT64_MAX));
    return (Coefficient{high} << 64) | low;
}

const Wide &decimal_max_wide()
{
    static const Wide max = decimal_wide(kMaxCoefficient);
    return max;
}

// Whether a quotient q with remainder r of divisor d moves one away from zero.
bool decimal_round_up(const Wide &q, const Wide &r, const Wide &d, Rounding mode, bool negative)
{
    // An exact quotient stays as it is in every mode, AwayFromZero included.
    if (r == 0)
        return false;
    // Comparing 2r with d keeps the tie test exact for the odd divisors that checked_div can pass.
    // With d = 3 and r = 1, 2 < 3 is below half, whereas halving d to 1 would make it look like a
    // tie.
    const Wide twice = r * 2;
    switch (mode) {
    case Rounding::HalfAwayFromZero:
        return twice >= d;
    case Rounding::HalfEven:
        return twice > d || (twice == d && (q & 1) != 0);
    case Rounding::HalfTowardZero:
        return twice > d;
    case Rounding::TowardZero:
        return false;
    case Rounding::AwayFromZero:
        return true;
    case Rounding::Floor:
        // q is a magnitude, so Floor grows it only for negatives: -2.1 has q = 2 and becomes -3.
        // Ceiling is the mirror image.
        return negative;
    case Rounding::Ceiling:
        return !negative;
    }
    return false;
}

// Brings an exact wide value coef / 10^scale into range: fewer fractional digits (rounded by
// `mode`) until the scale is at most 28 and the coefficient fits 96 bits.
std::optional<Decimal> decimal_fit(const Wide &coef, unsigned scale, bool negative,
                                   Rounding mode = Rounding::HalfEven)
{
    // Starts with the fewest digits that must go: a product of scale 40 drops at least 12.
    unsigned drop = scale > Decimal::kMaxScale ? scale - Decimal::kMaxScale : 0;
    while (true) {
        // Each attempt divides the original coef again, so the value is rounded only once.
        // Rounding in steps could take 0.449 to 0.45 and then, half away from zero, to 0.5.
        Wide q = coef;
        Wide r = 0;
        if (drop > 0) {
            const Wide &d = decimal_pow10(drop);
            q = coef / d;
            r = coef % d;
            if (decimal_round_up(q, r, d, mode, negative))
                ++q;
        }
        // Tested after rounding, because the carry can push q one past the maximum.
        if (q <= decimal_max_wide())
            return Decimal::from_parts(decimal_narrow(q), scale - drop, negative);
        // No fractional digit is left to give up, so the integer part itself is too large.
        if (drop == scale)
            return std::nullopt;
        ++drop;
    }
}

std::string decimal_digits(Coefficient c)
{
    // The loop below would give an empty string for zero.
    if (c == 0)
        return "0";
    std::string out;
    while (c != 0) {
        out.push_back(static_cast<char>('0' + static_cast<int>(c % 10)));
        c /= 10;
    }
    return {out.rbegin(), out.rend()};
}

} // namespace

// The sign is kept apart from the magnitude. A 64-bit magnitude always fits 96 bits, so there is
// no range check.
Decimal Decimal::from_int(std::int64_t value)
{
    Decimal d;
    d.negative_ = value < 0;
    d.coefficient_ = unsigned_abs(value);
    return d;
}

Decimal Decimal::from_uint(std::uint64_t value)
{
    Decimal d;
    d.coefficient_ = value;
    return d;
}

std::optional<Decimal> Decimal::from_parts(Coefficient coefficient, unsigned scale, bool negative)
{
    if (coefficient > kMaxCoefficient || scale > kMaxScale)
        return std::nullopt;
    Decimal d;
    d.coefficient_ = coefficient;
    d.scale_ = static_cast<std::uint8_t>(scale);
    // Zero never carries a sign, so "-0" parses to plain zero.
    d.negative_ = negative && coefficient != 0;
    return d;
}

// Gathers all digits into one wide integer, counts the fractional ones as the scale and leaves
// range and rounding to decimal_fit. "-12.50" becomes 1250 at scale 2, negative.
Result<Decimal> Decimal::parse(std::string_view text)
{
    // Error messages quote at most the first 64 bytes of the input.
    const std::string shown(text.substr(0, 64));
    auto refuse = [&](const char *cause) {
        return fail(Error::invalid_input("cannot read decimal \"" + shown + "\": " + cause));
    };
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    Wide coef = 0;
    unsigned significant = 0;
    unsigned scale = 0;
    bool any_digit = false;
    bool point = false;
    bool dropped_one = false; // the first digit that did not fit has been taken as the decider
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (point)
                return refuse("more than one decimal point");
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return refuse("not a digit");
        any_digit = true;
        const unsigned digit = static_cast<unsigned>(c - '0');
        if (!point) {
            if (significant > 0 || digit != 0)
                ++significant;
            // Bounds the growth of coef; the exact limit is decimal_fit's. Leading zeros are not
            // counted, so a long run of them before the number is accepted.
            if (significant > 30)
                return refuse("out of range");
            coef = coef * 10 + digit;
            continue;
        }
        // Fractional digits: keep 29 (one more than the scale holds, to decide the rounding).
        if (scale < Decimal::kMaxScale + 1) {
            coef = coef * 10 + digit;
            ++scale;
        } else {
            dropped_one = true;
        }
    }
    (void)dropped_one; // digits after the first dropped one cannot change half-away rounding
    // Refuses "", "+" and "."; ".5" and "5." both have a digit and are read.
    if (!any_digit)
        return refuse("no digits");
    // Half away from zero depends on the first dropped digit alone, which is why the loop could
    // discard later ones. Another mode would need to know about them. Rounding up to 2^96 is also
    // out of range.
    const auto fitted = decimal_fit(coef, scale, negative, Rounding::HalfAwayFromZero);
    if (!fitted)
        return refuse("out of range");
    return *fitted;
}

std::optional<Decimal> Decimal::from_double_text(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char buffer[400];
    // The fixed format never writes an exponent, which parse would refuse. The longest results,
    // somewhat over 300 characters, fit the buffer.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    auto parsed = parse(std::string_view(buffer, static_cast<std::size_t>(r.ptr - buffer)));
    if (!parsed)
        return std::nullopt;
    return *parsed;
}

namespace {

// One fractional digit of q / 10^scale dropped, rounding half up.
template<typename Unsigned> void drop_digit_half_up(Unsigned &q, unsigned &scale)
{
    // Successive calls round digits that are already rounded: 145 at scale 2 becomes 15, then 2,
    // where one division by 100 would give 1. from_double_exact's results depend on this stepwise
    // order.
    const Unsigned shorter = q / 10;
    const auto digit = static_cast<unsigned>(q - shorter * 10);
    q = shorter;
    --scale;
    if (digit >= 5)
        ++q;
}

} // namespace

// Splits the double into an integer mantissa and a power of two, scales by 10^28, then shortens.
// For 0.1 the scaled coefficient is 1000000000000000055511151231; twelve drops leave 10^15 at
// scale 16, and stripping zeros gives 1 at scale 1.
std::optional<Decimal> Decimal::from_double_exact(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const bool negative = std::signbit(value);
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    // value = mantissa * 2^(exponent - 53), mantissa a 53-bit integer.
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = exponent - 53;
    // Both 0.0 and -0.0 end here as plain zero.
    if (mantissa == 0)
        return Decimal{};
    if (shift >= 0) {
        // Keeps the shift below within Wide. A nonzero mantissa is at least 2^52, so such a value
        // is far beyond 2^96 anyway.
        if (shift > 96)
            return std::nullopt;
        const Wide whole = Wide(mantissa) << shift;
        if (whole > decimal_max_wide())
            return std::nullopt;
        return from_parts(decimal_narrow(whole), 0, negative);
    }
    const auto k = static_cast<unsigned>(-shift);
    Wide scaled = Wide(mantissa) * decimal_pow10(kMaxScale);
    Wide q = 0;
    // scaled is below 2^147, so for a larger k the quotient is zero and q can stay 0. Otherwise
    // the shift divides by 2^k, and a remainder of half or more rounds up.
    if (k < 400) {
        q = scaled >> k;
        const Wide r = scaled - (q << k);
        if (r != 0 && r >= (Wide(1) << (k - 1)))
            ++q;
    }
    unsigned scale = kMaxScale;
    // The digits are dropped in 128 bits once the value fits there: a division of the wide
    // integer costs many times one of 128 bits, and a conversion makes up to 28 of them.
    while (scale > 0 && q >= (Wide(1) << 52) && (q >> 128) != 0)
        drop_digit_half_up(q, scale);
    if ((q >> 128) != 0)
        return std::nullopt;
    Coefficient narrow = decimal_narrow(q);
    // Stops below 2^52 or when no fractional digit remains, so integer digits are never dropped.
    while (scale > 0 && narrow >= (Coefficient{1} << 52))
        drop_digit_half_up(narrow, scale);
    while (scale > 0 && narrow != 0 && narrow % 10 == 0) {
        narrow /= 10;
        --scale;
    }
    // A value too small for 28 fractional digits becomes zero at scale 0.
    if (narrow == 0)
        scale = 0;
    if (narrow > kMaxCoefficient)
        return std::nullopt;
    return from_parts(narrow, scale, negative);
}

std::optional<Decimal> Decimal::checked_add(const Decimal &other) const
{
    // Both sides are brought to the larger scale, where the sum is exact: 1.5 + 0.25 is 150 + 25 =
    // 175 at scale 2. That scale stays if the result fits, so 1.50 + 0.50 is 2.00.
    const unsigned scale = std::max(scale_, other.scale_);
    const Wide a = decimal_wide(coefficient_) * decimal_pow10(scale - scale_);
    const Wide b = decimal_wide(other.coefficient_) * decimal_pow10(scale - other.scale_);
    const bool a_negative = is_negative();
    const bool b_negative = other.is_negative();
    if (a_negative == b_negative)
        return decimal_fit(a + b, scale, a_negative);
    // With opposite signs the smaller magnitude is taken from the larger, as Wide is unsigned, and
    // the larger one's sign wins. Equal magnitudes give zero, whose sign from_parts clears.
    if (a >= b)
        return decimal_fit(a - b, scale, a_negative);
    return decimal_fit(b - a, scale, b_negative);
}

std::optional<Decimal> Decimal::checked_sub(const Decimal &other) const
{
    return checked_add(other.negated());
}

std::optional<Decimal> Decimal::checked_mul(const Decimal &other) const
{
    // At most 192 bits, so exact. 0.25 * 0.5 is 25 * 5 = 125 at scale 2 + 1, or 0.125.
    const Wide product = decimal_wide(coefficient_) * decimal_wide(other.coefficient_);
    return decimal_fit(product, static_cast<unsigned>(scale_) + other.scale_,
                       is_negative() != other.is_negative());
}

// Tries result scales from 28 downwards and takes the first whose rounded quotient fits 96 bits,
// so it keeps as many digits as possible. 10^28 / 3 settles at scale 1, because scale 2 would need
// 30 digits.
std::optional<Decimal> Decimal::checked_div(const Decimal &other) const
{
    if (other.coefficient_ == 0)
        return std::nullopt;
    const bool negative = is_negative() != other.is_negative();
    if (coefficient_ == 0)
        return Decimal{};
    const Wide numerator = decimal_wide(coefficient_);
    const Wide denominator = decimal_wide(other.coefficient_) * decimal_pow10(scale_);
    // The scale below which an exact quotient is not shortened: 6.00 / 2 has 2 and gives 3.00,
    // while 1 / 8 has 0 and gives 0.125.
    const unsigned natural
        = scale_ > other.scale_ ? static_cast<unsigned>(scale_ - other.scale_) : 0u;
    // Result scale S: quotient = numerator * 10^(S + other.scale_) / denominator.
    for (int s = static_cast<int>(kMaxScale); s >= 0; --s) {
        const auto S = static_cast<unsigned>(s);
        const Wide num = numerator * decimal_pow10(S + other.scale_);
        Wide q = num / denominator;
        const Wide r = num % denominator;
        if (q > decimal_max_wide())
            continue;
        if (decimal_round_up(q, r, denominator, Rounding::HalfEven, negative))
            ++q;
        // Rounding up may step past the maximum; the next smaller scale then starts again from the
        // numerator.
        if (q > decimal_max_wide())
            continue;
        unsigned scale = S;
        // Only an exact quotient loses trailing zeros; those of a rounded one are kept. q is not
        // zero here, so the loop ends.
        if (r == 0) {
            while (scale > natural && q % 10 == 0) {
                q /= 10;
                --scale;
            }
        }
        return from_parts(decimal_narrow(q), scale, negative);
    }
    return std::nullopt;
}

namespace {

Result<Decimal> decimal_or_overflow(std::optional<Decimal> value, const char *operation)
{
    if (!value)
        return fail(Error::overflow(std::string("decimal ") + operation + " overflow"));
    return *value;
}

} // namespace

Result<Decimal> Decimal::add(const Decimal &other) const
{
    return decimal_or_overflow(checked_add(other), "addition");
}

Result<Decimal> Decimal::sub(const Decimal &other) const
{
    return decimal_or_overflow(checked_sub(other), "subtraction");
}

Result<Decimal> Decimal::mul(const Decimal &other) const
{
    return decimal_or_overflow(checked_mul(other), "multiplication");
}

Result<Decimal> Decimal::div(const Decimal &other) const
{
    // checked_div answers none for a zero divisor as well, so this test must come first to keep it
    // from being reported as overflow.
    if (other.coefficient_ == 0)
        return fail(Error::invalid_input("decimal division by zero"));
    return decimal_or_overflow(checked_div(other), "division");
}

Decimal Decimal::negated() const
{
    Decimal d = *this;
    d.negative_ = !negative_ && coefficient_ != 0;
    return d;
}

Decimal Decimal::abs() const
{
    Decimal d = *this;
    d.negative_ = false;
    return d;
}

Decimal Decimal::round(unsigned places, Rounding mode) const
{
    if (scale_ <= places)
        return *this;
    const Wide &divisor = decimal_pow10(scale_ - places);
    const Wide c = decimal_wide(coefficient_);
    Wide q = c / divisor;
    const Wide r = c % divisor;
    if (decimal_round_up(q, r, divisor, mode, is_negative()))
        ++q;
    // The dereference holds: places is below scale_, and after division by at least 10 even a
    // rounded-up q is far under the limit. 2.345 to two places has q = 234 and a tie, so half-even
    // gives 2.34.
    return *from_parts(decimal_narrow(q), places, is_negative());
}

Decimal Decimal::normalized() const
{
    Decimal d = *this;
    while (d.scale_ > 0 && d.coefficient_ % 10 == 0) {
        d.coefficient_ /= 10;
        --d.scale_;
    }
    if (d.coefficient_ == 0) {
        d.scale_ = 0;
        d.negative_ = false;
    }
    return d;
}

std::optional<std::int64_t> Decimal::to_int64() const
{
    Coefficient whole = coefficient_;
    // Truncating one digit at a time gives the same result as a single truncating division.
    for (unsigned i = 0; i < scale_; ++i)
        whole /= 10;
    if (is_negative()) {
        // The negative range reaches one further, to 2^63. Subtracting in unsigned arithmetic
        // turns that magnitude into INT64_MIN without signed overflow.
        if (whole > (Coefficient{1} << 63))
            return std::nullopt;
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(0)
                                         - static_cast<std::uint64_t>(whole));
    }
    if (whole > static_cast<Coefficient>(INT64_MAX))
        return std::nullopt;
    return static_cast<std::int64_t>(whole);
}

double Decimal::to_double() const
{
    // Going through text leaves a single rounding, done by from_chars; converting the coefficient
    // and then dividing by a power of ten could round twice.
    const std::string text = to_string();
    double out = 0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

std::string Decimal::to_string() const
{
    std::string digits = decimal_digits(coefficient_);
    // Pads so that a digit stands before the point: 5 at scale 3 becomes "0005", then "0.005".
    if (digits.size() <= scale_)
        digits.insert(0, scale_ + 1 - digits.size(), '0');
    if (scale_ > 0)
        digits.insert(digits.size() - scale_, 1, '.');
    if (is_negative())
        digits.insert(0, 1, '-');
    return digits;
}

std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    const bool a_negative = a.is_negative();
    const bool b_negative = b.is_negative();
    if (a_negative != b_negative)
        return a_negative ? std::strong_ordering::less : std::strong_ordering::greater;
    const unsigned scale = std::max(a.scale_, b.scale_);
    const Wide x = decimal_wide(a.coefficient_) * decimal_pow10(scale - a.scale_);
    const Wide y = decimal_wide(b.coefficient_) * decimal_pow10(scale - b.scale_);
    if (x == y)
        return std::strong_ordering::equal;
    const bool less = x < y;
    // Magnitudes order the other way round for negatives: for -1 and -2, x < y holds but a is the
    // greater.
    return (less != a_negative) ? std::strong_ordering::less : std::strong_ordering::greater;
}

} // namespace velto::base
