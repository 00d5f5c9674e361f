/*
 * Pins the edges of the integer helpers, where plain int64 arithmetic would overflow, wrap or
 * divide by zero. The checked calls answer such input with nullopt, so most cases sit right on a
 * limit or one step past it. Division and parsing run through tables whose trace names the failing
 * row.
 */
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "base/checked.h"

namespace velto::base {
namespace {

constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
constexpr auto kMax = std::numeric_limits<std::int64_t>::max();

TEST(Checked, OverflowIsNone)
{
    EXPECT_EQ(checked_add<std::int64_t>(kMax, 1), std::nullopt);
    EXPECT_EQ(checked_add<std::int64_t>(kMax, -1), kMax - 1);
    EXPECT_EQ(checked_sub<std::int64_t>(kMin, 1), std::nullopt);
    EXPECT_EQ(checked_mul<std::int64_t>(kMin, -1), std::nullopt);
    // 3037000500 squared is 9223372037000250000, just above kMax; the next line's factor, one
    // smaller, still fits.
    EXPECT_EQ(checked_mul<std::int64_t>(3037000500, 3037000500), std::nullopt);
    EXPECT_EQ(checked_mul<std::int64_t>(-3037000499, 3037000499), -9223372030926249001);
    EXPECT_EQ(checked_neg<std::int64_t>(kMin), std::nullopt);
    // The magnitude of kMin is 2^63, one more than kMax, so only the unsigned type can hold it.
    EXPECT_EQ(unsigned_abs(kMin), 9223372036854775808u);
}

TEST(Checked, Narrowing)
{
    EXPECT_EQ(checked_narrow<std::int32_t>(std::int64_t{2147483647}), 2147483647);
    EXPECT_EQ(checked_narrow<std::int32_t>(std::int64_t{2147483648}), std::nullopt);
    EXPECT_EQ(checked_narrow<std::uint32_t>(std::int64_t{-1}), std::nullopt);
    EXPECT_EQ(checked_narrow<std::int64_t>(std::uint64_t{1} << 63), std::nullopt);
    // This double is exactly 2^63. Comparing against kMax converted to double would let it
    // through, since kMax itself rounds up to 2^63.
    EXPECT_EQ(checked_whole<std::int64_t>(9223372036854775808.0), std::nullopt);
    EXPECT_EQ(checked_whole<std::int64_t>(-9223372036854775808.0), kMin);
    EXPECT_EQ(checked_whole<std::int64_t>(2.5), std::nullopt);
    EXPECT_EQ(checked_whole<std::int64_t>(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    // Out of range clamps to the nearest limit here instead of giving nullopt.
    EXPECT_EQ(saturating_trunc(1e30), kMax);
    EXPECT_EQ(saturating_trunc(-2.9), -2);
}

TEST(Checked, FloorDivision)
{
    struct Row
    {
        std::int64_t a, b, div, mod;
    };
    // The quotient rounds down and the remainder takes the divisor's sign: -7 / 2 gives -4 and 1,
    // as -4 * 2 + 1 = -7.
    const Row rows[] = {
        {7, 2, 3, 1},    {-7, 2, -4, 1}, {7, -2, -4, -1},
        {-7, -2, 3, -1}, {-3, 4, -1, 1}, // the average ticket case
        {-4, 4, -1, 0},  {0, -5, 0, 0},  {kMin, 1, kMin, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.a) + " / " + std::to_string(row.b));
        EXPECT_EQ(floor_div(row.a, row.b), row.div);
        EXPECT_EQ(floor_mod(row.a, row.b), row.mod);
    }
    EXPECT_EQ(floor_div<std::int64_t>(1, 0), std::nullopt);
    EXPECT_EQ(floor_div<std::int64_t>(kMin, -1), std::nullopt);
    // The quotient 2^63 does not fit, but the remainder is plainly 0, so floor_mod answers where
    // floor_div cannot.
    EXPECT_EQ(floor_mod<std::int64_t>(kMin, -1), 0);
}

TEST(Checked, ParseInt64)
{
    struct Row
    {
        const char *text;
        std::optional<std::int64_t> expected;
    };
    const Row rows[] = {
        {"0", 0},
        {"+7", 7},
        {"-42", -42},
        {"9223372036854775807", kMax},
        {"-9223372036854775808", kMin},
        // One past either end is out of range, not wrapped.
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {" 1", std::nullopt},
        {"1.0", std::nullopt},
        {"\xd9\xa3", std::nullopt}, // an Arabic-Indic digit is not read here
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parse_int64(row.text), row.expected);
    }
}

} // namespace
} // namespace velto::base
