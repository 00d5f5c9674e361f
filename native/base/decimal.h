// A decimal number: a 96-bit unsigned coefficient, a sign and a scale of 0 to 28 (the value is
// coefficient / 10^scale). Products and quotients are computed in wide integers and keep full
// precision; when a result has more digits than 96 bits or 28 fractional digits hold, it is
// rounded half to even. Overflow beyond 2^96 - 1 at scale 0 is none (checked_*) or an Overflow
// error (add, sub, mul, div). Values are immutable and may be shared between threads.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace velto::base {

enum class Rounding {
    HalfAwayFromZero, // 2.5 → 3, -2.5 → -3; also called "half up" (on the magnitude)
    HalfEven,         // 2.5 → 2, 3.5 → 4
    HalfTowardZero,   // 2.5 → 2
    TowardZero,
    AwayFromZero,
    Floor,
    Ceiling,
};

class Decimal
{
public:
    static constexpr unsigned kMaxScale = 28;
    __extension__ typedef unsigned __int128 Coefficient; // only the low 96 bits are ever set

    constexpr Decimal() = default;
    [[nodiscard]] static Decimal from_int(std::int64_t value);
    [[nodiscard]] static Decimal from_uint(std::uint64_t value);
    // coefficient < 2^96 and scale <= 28, else none.
    [[nodiscard]] static std::optional<Decimal> from_parts(Coefficient coefficient, unsigned scale,
                                                           bool negative);

    // Decimal text: optional sign, digits with at most one ".", at least one digit. Fractional
    // digits beyond what fits are rounded half away from zero; an integer part of 2^96 or more
    // is refused.
    [[nodiscard]] static Result<Decimal> parse(std::string_view text);
    // A float through its shortest round-trip text (0.3 becomes exactly 0.3). None when not
    // finite or when that text is out of range.
    [[nodiscard]] static std::optional<Decimal> from_double_text(double value);
    // A float through its exact value: written with at most 28 fractional digits, then shortened
    // one digit at a time (the dropped digit rounding half up) while the coefficient is 2^52 or
    // more and fractional digits remain, then trailing zeros removed (1.2345 → 1.2345). None when
    // not finite or out of range.
    [[nodiscard]] static std::optional<Decimal> from_double_exact(double value);

    [[nodiscard]] Coefficient coefficient() const { return coefficient_; }
    [[nodiscard]] unsigned scale() const { return scale_; }
    [[nodiscard]] bool is_negative() const { return negative_ && coefficient_ != 0; }
    [[nodiscard]] bool is_zero() const { return coefficient_ == 0; }

    [[nodiscard]] std::optional<Decimal> checked_add(const Decimal &other) const;
    [[nodiscard]] std::optional<Decimal> checked_sub(const Decimal &other) const;
    [[nodiscard]] std::optional<Decimal> checked_mul(const Decimal &other) const;
    // None on overflow and on a zero divisor.
    [[nodiscard]] std::optional<Decimal> checked_div(const Decimal &other) const;

    [[nodiscard]] Result<Decimal> add(const Decimal &other) const;
    [[nodiscard]] Result<Decimal> sub(const Decimal &other) const;
    [[nodiscard]] Result<Decimal> mul(const Decimal &other) const;
    [[nodiscard]] Result<Decimal> div(const Decimal &other) const;

    [[nodiscard]] Decimal negated() const;
    [[nodiscard]] Decimal abs() const;
    // Rounded to `places` fractional digits (no change when it already has no more).
    [[nodiscard]] Decimal round(unsigned places, Rounding mode = Rounding::HalfEven) const;
    // Trailing fractional zeros removed.
    [[nodiscard]] Decimal normalized() const;

    // Truncated toward zero; none outside the signed 64-bit range.
    [[nodiscard]] std::optional<std::int64_t> to_int64() const;
    // The nearest double.
    [[nodiscard]] double to_double() const;
    // "-12.340": the coefficient's digits with the scale's fractional digits, zero as "0" with
    // its scale ("0.00").
    [[nodiscard]] std::string to_string() const;

    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b);
    // Equal values compare equal whatever their scales (1.0 == 1).
    friend bool operator==(const Decimal &a, const Decimal &b)
    {
        return (a <=> b) == std::strong_ordering::equal;
    }

private:
    Coefficient coefficient_ = 0;
    std::uint8_t scale_ = 0;
    bool negative_ = false;
};

} // namespace velto::base
