// Piastres: an amount of money in whole piastres (a hundredth of a pound), the one money type
// from the service's answer to the screen. Made only explicitly from an integer, never from a
// double, and never turned into one by itself. Its arithmetic is checked as the native money's
// is: a result beyond 64 bits throws PiastresOverflow rather than wrapping, and the checked
// forms (checkedAdd, checkedSum, ...) answer none instead, for figures summed from an answer.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <limits>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace velto::api {

class PiastresOverflow : public std::overflow_error
{
public:
    PiastresOverflow();
};

class Piastres
{
public:
    constexpr Piastres() = default;
    constexpr explicit Piastres(std::int64_t piastres) noexcept
        : m_value(piastres)
    {}
    // A double says nothing of its unit or its rounding: read it with nearest(), or as typed
    // pounds through the amount reader.
    template<class F, std::enable_if_t<std::is_floating_point_v<F>, int> = 0> Piastres(F) = delete;

    [[nodiscard]] constexpr std::int64_t value() const noexcept { return m_value; }
    [[nodiscard]] constexpr bool isZero() const noexcept { return m_value == 0; }
    [[nodiscard]] constexpr bool isNegative() const noexcept { return m_value < 0; }
    [[nodiscard]] constexpr bool isPositive() const noexcept { return m_value > 0; }

    [[nodiscard]] static constexpr Piastres max() noexcept
    {
        return Piastres(std::numeric_limits<std::int64_t>::max());
    }
    [[nodiscard]] static constexpr Piastres min() noexcept
    {
        return Piastres(std::numeric_limits<std::int64_t>::min());
    }
    // The whole piastres nearest a measured value (a chart's tick, a point of a series), halves
    // away from zero; none for a value that is not finite or is beyond 64 bits.
    [[nodiscard]] static std::optional<Piastres> nearest(double piastres);

    [[nodiscard]] static constexpr std::optional<Piastres> checkedAdd(Piastres a, Piastres b)
    {
        std::int64_t out = 0;
        if (__builtin_add_overflow(a.m_value, b.m_value, &out))
            return std::nullopt;
        return Piastres(out);
    }
    [[nodiscard]] static constexpr std::optional<Piastres> checkedSub(Piastres a, Piastres b)
    {
        std::int64_t out = 0;
        if (__builtin_sub_overflow(a.m_value, b.m_value, &out))
            return std::nullopt;
        return Piastres(out);
    }
    [[nodiscard]] static constexpr std::optional<Piastres> checkedTimes(Piastres a,
                                                                        std::int64_t count)
    {
        std::int64_t out = 0;
        if (__builtin_mul_overflow(a.m_value, count, &out))
            return std::nullopt;
        return Piastres(out);
    }
    // The amount shared out `parts` ways, halves away from zero (an average ticket); none for no
    // parts.
    [[nodiscard]] std::optional<Piastres> dividedBy(std::int64_t parts) const;

    // Spelled out rather than <=>: moc cannot read <compare>, which the widgets' headers reach.
    constexpr bool operator==(const Piastres &) const = default;
    constexpr bool operator<(Piastres other) const { return m_value < other.m_value; }
    constexpr bool operator>(Piastres other) const { return m_value > other.m_value; }
    constexpr bool operator<=(Piastres other) const { return m_value <= other.m_value; }
    constexpr bool operator>=(Piastres other) const { return m_value >= other.m_value; }

    [[nodiscard]] Piastres operator-() const;
    Piastres &operator+=(Piastres other);
    Piastres &operator-=(Piastres other);
    friend Piastres operator+(Piastres a, Piastres b) { return a += b; }
    friend Piastres operator-(Piastres a, Piastres b) { return a -= b; }
    // A unit price times a quantity.
    friend Piastres operator*(Piastres a, std::int64_t count);
    friend Piastres operator*(std::int64_t count, Piastres a) { return a * count; }

private:
    std::int64_t m_value = 0;
};

// The sum of the amounts; none when it would pass 64 bits on the way.
template<class Range> [[nodiscard]] std::optional<Piastres> checkedSum(const Range &amounts)
{
    Piastres sum;
    for (const Piastres amount : amounts) {
        const auto next = Piastres::checkedAdd(sum, amount);
        if (!next)
            return std::nullopt;
        sum = *next;
    }
    return sum;
}

// An integer amount that may be missing, as a fake service or a test holds it.
[[nodiscard]] constexpr std::optional<Piastres> optionalPiastres(std::optional<std::int64_t> value)
{
    return value ? std::optional(Piastres(*value)) : std::nullopt;
}

// For test failures: "1234 piastres".
void PrintTo(const Piastres &amount, std::ostream *out);

} // namespace velto::api
