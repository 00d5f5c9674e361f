// Checked 64-bit arithmetic, checked narrowing and floor division. Signed overflow is undefined
// behaviour in C++, so every operation answers none instead of wrapping. Pure; any thread.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace velto::base {

template<std::integral T> [[nodiscard]] constexpr std::optional<T> checked_add(T a, T b)
{
    T out{};
    if (__builtin_add_overflow(a, b, &out))
        return std::nullopt;
    return out;
}

template<std::integral T> [[nodiscard]] constexpr std::optional<T> checked_sub(T a, T b)
{
    T out{};
    if (__builtin_sub_overflow(a, b, &out))
        return std::nullopt;
    return out;
}

template<std::integral T> [[nodiscard]] constexpr std::optional<T> checked_mul(T a, T b)
{
    T out{};
    if (__builtin_mul_overflow(a, b, &out))
        return std::nullopt;
    return out;
}

// Negation of the minimum value does not fit.
template<std::signed_integral T> [[nodiscard]] constexpr std::optional<T> checked_neg(T a)
{
    if (a == std::numeric_limits<T>::min())
        return std::nullopt;
    return static_cast<T>(-a);
}

// None when `value` does not fit `To` exactly (sign included).
template<std::integral To, std::integral From>
[[nodiscard]] constexpr std::optional<To> checked_narrow(From value)
{
    if (!std::in_range<To>(value))
        return std::nullopt;
    return static_cast<To>(value);
}

// A double narrowed to an integer type: none when not finite, not whole, or out of range.
template<std::integral To> [[nodiscard]] inline std::optional<To> checked_whole(double value)
{
    if (!std::isfinite(value) || std::trunc(value) != value)
        return std::nullopt;
    // The bounds are powers of two, exact as long doubles.
    const long double lo = static_cast<long double>(std::numeric_limits<To>::min());
    const long double hi = static_cast<long double>(std::numeric_limits<To>::max()) + 1.0L;
    const long double v = value;
    if (!(v >= lo && v < hi))
        return std::nullopt;
    return static_cast<To>(v);
}

// Magnitude as unsigned: defined for the minimum value too.
template<std::signed_integral T>
[[nodiscard]] constexpr std::make_unsigned_t<T> unsigned_abs(T value)
{
    using U = std::make_unsigned_t<T>;
    return value < 0 ? static_cast<U>(U{0} - static_cast<U>(value)) : static_cast<U>(value);
}

// Division rounding toward negative infinity: (-3, 4) gives -1. None for a zero divisor and
// for min / -1.
template<std::signed_integral T> [[nodiscard]] constexpr std::optional<T> floor_div(T a, T b)
{
    if (b == 0 || (a == std::numeric_limits<T>::min() && b == -1))
        return std::nullopt;
    T q = static_cast<T>(a / b);
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// The remainder that goes with floor_div: same sign as the divisor.
template<std::signed_integral T> [[nodiscard]] constexpr std::optional<T> floor_mod(T a, T b)
{
    if (b == 0)
        return std::nullopt;
    if (b == -1)
        return T{0};
    T r = static_cast<T>(a % b);
    if (r != 0 && ((r < 0) != (b < 0)))
        r = static_cast<T>(r + b);
    return r;
}

// Saturating forms, for rules that hold a value at the limit.
[[nodiscard]] constexpr std::int64_t saturating_add(std::int64_t a, std::int64_t b)
{
    std::int64_t out{};
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    return out;
}

[[nodiscard]] constexpr std::int64_t saturating_mul(std::int64_t a, std::int64_t b)
{
    std::int64_t out{};
    if (__builtin_mul_overflow(a, b, &out))
        return ((a < 0) != (b < 0)) ? std::numeric_limits<std::int64_t>::min()
                                    : std::numeric_limits<std::int64_t>::max();
    return out;
}

// A double held at the int64 limits, fraction cut toward zero; NaN gives 0.
[[nodiscard]] constexpr std::int64_t saturating_trunc(double value)
{
    if (!(value == value))
        return 0;
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::max();
    if (value < -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// An optional sign and one or more ASCII digits, within the signed 64-bit range; none for
// anything else (blanks, other characters, an empty text, a value out of range).
[[nodiscard]] constexpr std::optional<std::int64_t> parse_int64(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    std::uint64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    return negative ? static_cast<std::int64_t>(std::uint64_t{0} - magnitude)
                    : static_cast<std::int64_t>(magnitude);
}

} // namespace velto::base
