#include "api/piastres.h"

#include <cmath>
#include <ostream>

namespace velto::api {

PiastresOverflow::PiastresOverflow()
    : std::overflow_error("Cannot work out the amount: it passes the 64-bit range of piastres")
{}

std::optional<Piastres> Piastres::nearest(double piastres)
{
    if (!std::isfinite(piastres))
        return std::nullopt;
    const double rounded = std::round(piastres);
    // 2^63 is exact as a double; the range is checked before converting, since converting a
    // value past it is undefined.
    if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
        return std::nullopt;
    return Piastres(static_cast<std::int64_t>(rounded));
}

std::optional<Piastres> Piastres::dividedBy(std::int64_t parts) const
{
    if (parts == 0)
        return std::nullopt;
    if (parts == -1)
        return m_value == std::numeric_limits<std::int64_t>::min()
                   ? std::nullopt
                   : std::optional(Piastres(-m_value));
    // Magnitudes as unsigned, so the minimum value divides too.
    const auto magnitude = [](std::int64_t v) {
        return v < 0 ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
    };
    const std::uint64_t numerator = magnitude(m_value);
    const std::uint64_t divisor = magnitude(parts);
    std::uint64_t quotient = numerator / divisor;
    const std::uint64_t remainder = numerator % divisor;
    // Halves away from zero: the remainder at least half the divisor, without doubling it.
    if (remainder >= divisor - remainder)
        ++quotient;
    const bool negative = (m_value < 0) != (parts < 0);
    // With |parts| >= 2 the quotient is at most 2^62 + 1 and fits either way.
    return Piastres(negative ? -std::int64_t(quotient) : std::int64_t(quotient));
}

Piastres Piastres::operator-() const
{
    if (m_value == std::numeric_limits<std::int64_t>::min())
        throw PiastresOverflow();
    return Piastres(-m_value);
}

Piastres &Piastres::operator+=(Piastres other)
{
    std::int64_t out = 0;
    if (__builtin_add_overflow(m_value, other.m_value, &out))
        throw PiastresOverflow();
    m_value = out;
    return *this;
}

Piastres &Piastres::operator-=(Piastres other)
{
    std::int64_t out = 0;
    if (__builtin_sub_overflow(m_value, other.m_value, &out))
        throw PiastresOverflow();
    m_value = out;
    return *this;
}

Piastres operator*(Piastres a, std::int64_t count)
{
    const auto product = Piastres::checkedTimes(a, count);
    if (!product)
        throw PiastresOverflow();
    return *product;
}

void PrintTo(const Piastres &amount, std::ostream *out)
{
    *out << amount.value() << " piastres";
}

} // namespace velto::api
