/*
 * Pins how Decimal reads, rounds, calculates and converts, mostly by comparing to_string() output,
 * which shows the scale as well as the value. The limits come from a coefficient of at most 2^96 -
 * 1 (79228162514264337593543950335) and at most 28 fractional digits; results that need more are
 * rounded or refused. Which rounding applies depends on the entry: parsing rounds halves away from
 * zero, multiplication to even, and round() takes the mode as an argument.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "base/decimal.h"

namespace velto::base {
namespace {

// Turns a literal into a Decimal for the cases below. EXPECT_TRUE does not stop the test, so a
// text that fails to parse is reported and a default Decimal stands in, rather than an empty
// optional being dereferenced.
Decimal dec(std::string_view text)
{
    auto d = Decimal::parse(text);
    EXPECT_TRUE(d) << text;
    return d ? *d : Decimal{};
}

TEST(Decimal, ParseAndText)
{
    struct Row
    {
        const char *in;
        const char *out;
    };
    // Trailing zeros survive, so 1.2340 keeps four places, while a zero loses its minus sign. In
    // the last row two fractional digits would push the coefficient past 2^96 - 1; with one, the
    // tie at 33.45 goes up to 33.5, which lands exactly on the maximum.
    const Row rows[] = {
        {"0", "0"},
        {"-0", "0"},
        {"1.2340", "1.2340"},
        {"-0.5", "-0.5"},
        {".5", "0.5"},
        {"+7", "7"},
        {"79228162514264337593543950335", "79228162514264337593543950335"},
        {"0.0000000000000000000000000001", "0.0000000000000000000000000001"},
        // 29 fractional digits: the last rounds half away from zero.
        {"0.00000000000000000000000000015", "0.0000000000000000000000000002"},
        {"0.00000000000000000000000000014999", "0.0000000000000000000000000001"},
        // A long integer part leaves room for fewer fractional digits.
        {"7922816251426433759354395033.45", "7922816251426433759354395033.5"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.in);
        EXPECT_EQ(dec(row.in).to_string(), row.out);
    }
    // The last two are one past the maximum and a tie that would round up to it; neither may be
    // clamped to the maximum.
    for (const char *bad : {"", "-", ".", "1.2.3", "1e5", "abc", " 1",
                            "79228162514264337593543950336", "79228162514264337593543950335.5"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Decimal::parse(bad));
    }
}

TEST(Decimal, RoundingTable)
{
    struct Row
    {
        const char *value;
        unsigned places;
        const char *away;
        const char *even;
        const char *toward;
    };
    // The three modes part only on an exact tie: 2.51 gives 3 in each, while 2.5 gives 3, 2 and 2.
    // The 3.5 row tells half to even from half toward zero. Asking for more places than the value
    // has, as with 7 at 3 places, adds no zeros.
    const Row rows[] = {
        {"2.5", 0, "3", "2", "2"},
        {"3.5", 0, "4", "4", "3"},
        {"-2.5", 0, "-3", "-2", "-2"},
        {"0.49", 0, "0", "0", "0"},
        {"2.51", 0, "3", "3", "3"},
        {"1.0005", 3, "1.001", "1.000", "1.000"},
        {"-1.2345", 3, "-1.235", "-1.234", "-1.234"},
        {"7", 3, "7", "7", "7"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.value);
        const Decimal d = dec(row.value);
        EXPECT_EQ(d.round(row.places, Rounding::HalfAwayFromZero).to_string(), row.away);
        EXPECT_EQ(d.round(row.places, Rounding::HalfEven).to_string(), row.even);
        EXPECT_EQ(d.round(row.places, Rounding::HalfTowardZero).to_string(), row.toward);
    }
    // Floor and Ceiling go by the number line, not by magnitude, so a negative value moves away
    // from zero under Floor.
    EXPECT_EQ(dec("-2.1").round(0, Rounding::Floor).to_string(), "-3");
    EXPECT_EQ(dec("2.1").round(0, Rounding::Ceiling).to_string(), "3");
    EXPECT_EQ(dec("-2.9").round(0, Rounding::TowardZero).to_string(), "-2");
}

TEST(Decimal, ArithmeticKeepsFullPrecision)
{
    EXPECT_EQ(dec("0.1").checked_add(dec("0.2"))->to_string(), "0.3");
    EXPECT_EQ(dec("1.5").checked_sub(dec("2.25"))->to_string(), "-0.75");
    EXPECT_EQ(dec("21.67").checked_mul(dec("26"))->to_string(), "563.42");
    EXPECT_EQ(dec("1").checked_div(dec("3"))->to_string(), "0.3333333333333333333333333333");
    EXPECT_EQ(dec("2").checked_div(dec("3"))->to_string(), "0.6666666666666666666666666667");
    // A quotient that ends early is not padded to 28 places, yet the dividend's own zeros stay, as
    // the 1.00 case shows.
    EXPECT_EQ(dec("10").checked_div(dec("4"))->to_string(), "2.5");
    EXPECT_EQ(dec("1.00").checked_div(dec("1"))->to_string(), "1.00");
    EXPECT_EQ(dec("-7").checked_div(dec("2"))->to_string(), "-3.5");
    // 100000 / 3 then × 3 comes back within the last digit, as wide intermediates allow.
    const Decimal third = *dec("100000").checked_div(dec("3"));
    // Five integer digits leave room for only 24 fractional ones: one more 3 would make a
    // coefficient of about 3.3e29, above the limit of about 7.9e28.
    EXPECT_EQ(third.to_string(), "33333.333333333333333333333333");
    // A product with more than 28 fractional digits is rounded half to even.
    EXPECT_EQ(dec("0.00000000000001").checked_mul(dec("0.000000000000015"))->to_string(),
              "0.0000000000000000000000000002");
    // The exact product is 2.5e-28, a tie that goes down to the even 2. The 1.5e-28 above goes up
    // to 2, so the pair rules out both rounding halves away and cutting off.
    EXPECT_EQ(dec("0.00000000000001").checked_mul(dec("0.000000000000025"))->to_string(),
              "0.0000000000000000000000000002");
    EXPECT_EQ(dec("12345678901234.5678").checked_mul(dec("1000000.0001"))->to_string(),
              "12345678902469135690.12345678");
    // The exact product needs 97 bits: one fractional digit is dropped, half to even.
    EXPECT_EQ(dec("79228162514264337593543950335").checked_mul(dec("0.5"))->to_string(),
              "39614081257132168796771975168");
}

TEST(Decimal, OverflowIsReported)
{
    const Decimal max = dec("79228162514264337593543950335");
    EXPECT_FALSE(max.checked_add(dec("1")));
    // The sum has no room for its fractional digit, but dropping 0.4 does not carry past the
    // maximum, so this is rounding and not overflow.
    EXPECT_TRUE(max.checked_add(dec("0.4")));
    EXPECT_FALSE(max.checked_mul(dec("2")));
    EXPECT_FALSE(max.checked_div(dec("0.5")));
    // Division by zero comes back empty, just like an overflow.
    EXPECT_FALSE(dec("1").checked_div(dec("0")));
    // mul carries an error that names the cause, where checked_mul only comes back empty.
    auto err = max.mul(dec("2"));
    ASSERT_FALSE(err);
    EXPECT_TRUE(err.error().is_overflow());
    EXPECT_EQ(max.negated().checked_sub(dec("1")), std::nullopt);
    EXPECT_EQ(dec("-1").mul(dec("2"))->to_string(), "-2");
}

TEST(Decimal, TwoWaysAFloatEnters)
{
    struct Row
    {
        double value;
        const char *text;
        const char *exact;
    };
    // In these rows the exact entry keeps at most 16 significant digits and rounds a tie away from
    // zero: 2251799813685248.5 ends in 249, where half to even would leave 248.
    const Row rows[] = {
        {1.2345, "1.2345", "1.2345"},
        {0.1, "0.1", "0.1"},
        {0.3, "0.3", "0.3"},
        {26.0, "26", "26"},
        {21.67, "21.67", "21.67"},
        {-0.0, "0", "0"},
        // The text keeps 28 fractional digits; the exact value is shortened and trimmed.
        {1e-30, "0.0000000000000000000000000000", "0"},
        // The two ways differ once the float has more digits than 2^52 leaves.
        {123456789.123456789, "123456789.12345679", "123456789.1234568"},
        {4503599627370497.0, "4503599627370497", "4503599627370497"},
        {0.000123456789012345678, "0.00012345678901234567", "0.0001234567890123457"},
        {1e20, "100000000000000000000", "100000000000000000000"},
        // Just below 2^52 the exact value has more than 128 bits at 28 fractional digits before
        // it is shortened.
        {2251799813685248.5, "2251799813685248.5", "2251799813685249"},
        {1125899906842624.5, "1125899906842624.5", "1125899906842625"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        auto text = Decimal::from_double_text(row.value);
        auto exact = Decimal::from_double_exact(row.value);
        // Both results are dereferenced below, so a failed conversion has to end the test here.
        ASSERT_TRUE(text);
        ASSERT_TRUE(exact);
        EXPECT_EQ(text->to_string(), row.text);
        EXPECT_EQ(exact->to_string(), row.exact);
    }
    // The float 1.2345 lies just below 1.2345: shortened by the exact entry it rounds to 1.235,
    // where its full binary value would round to 1.234.
    EXPECT_EQ(Decimal::from_double_exact(1.2345)->round(3, Rounding::HalfAwayFromZero).to_string(),
              "1.235");
    // Parsing already rounds this 29th fractional digit off, but the value stays below the tie at
    // 1.2345 and so goes down.
    EXPECT_EQ(
        dec("1.23449999999999993072208326339").round(3, Rounding::HalfAwayFromZero).to_string(),
        "1.234");
    // 1e30 is finite but above the largest Decimal, so it is refused like infinity and NaN.
    for (double bad : {std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN(), 1e30}) {
        EXPECT_FALSE(Decimal::from_double_text(bad));
        EXPECT_FALSE(Decimal::from_double_exact(bad));
    }
}

TEST(Decimal, ConversionsAndComparison)
{
    // The fraction is cut off before the range matters: -9223372036854775808.9 lies below the
    // int64 minimum, yet its whole part fits.
    EXPECT_EQ(dec("-9223372036854775808.9").to_int64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(dec("9223372036854775808").to_int64(), std::nullopt);
    EXPECT_EQ(dec("-2.7").to_int64(), -2);
    EXPECT_EQ(dec("563.42").to_double(), 563.42);
    // Equality goes by value and ignores scale, so equal Decimals may print differently;
    // normalized() below drops the trailing zeros.
    EXPECT_EQ(dec("1.0"), dec("1"));
    EXPECT_LT(dec("-2"), dec("-1.5"));
    EXPECT_GT(dec("0.0000000000000000000000000001"), dec("0"));
    EXPECT_EQ(dec("-0.0"), dec("0"));
    EXPECT_EQ(dec("1.2300").normalized().to_string(), "1.23");
    // The minimum's magnitude does not fit in int64, so negating it in that type would overflow.
    EXPECT_EQ(Decimal::from_int(std::numeric_limits<std::int64_t>::min()).to_string(),
              "-9223372036854775808");
}

} // namespace
} // namespace velto::base
