// Decimal, percent and compact number text: a locale number formatter narrowed to Latin digits,
// "," groups and "." decimals in both languages. Rounding works on the shortest decimal text of
// the number, half away from zero, so 2.675 rounds to 2.68.
#pragma once

#include <QString>

#include <optional>
#include <string>

namespace velto::state {

enum class SignDisplay { Auto, ExceptZero };

struct NumberOptions
{
    std::optional<int> minDp;
    std::optional<int> maxDp;
    SignDisplay signDisplay = SignDisplay::Auto;
};

// An exact decimal without sign: 0.digits × 10^exponent; zero has no digits and exponent 0.
struct NumberDecimal
{
    std::string digits;
    int exponent = 0;

    [[nodiscard]] static NumberDecimal of(double value);
    [[nodiscard]] bool isZero() const { return digits.empty(); }
    [[nodiscard]] NumberDecimal round(int maxDp) const;
    [[nodiscard]] NumberDecimal shift(int power) const;
    [[nodiscard]] std::string render(int minDp) const;
};

[[nodiscard]] QString icuDecimal(const QString &locale, double value,
                                 const NumberOptions &options = {});
[[nodiscard]] QString icuPercent(const QString &locale, double ratio);
[[nodiscard]] QString icuCompact(double value);

} // namespace velto::state
