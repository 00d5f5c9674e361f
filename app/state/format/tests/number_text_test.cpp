/*
 * Checks how numbers become text in a given locale: grouped decimals, percents and short forms
 * with K, M, B or T. Tables pair a value and its options with the exact text, mostly at places
 * where rounding carries, the sign meets zero or Arabic needs direction marks. A last test looks
 * at NumberDecimal by itself, the digits and exponent that are rounded and rendered.
 */
#include "state/format/number_text.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velto::state;

namespace {

// The left-to-right mark has no visible shape, so it is named here instead of being hidden in the
// literals. Arabic texts carry it before a sign and on both sides of the percent sign.
const QString kLrmText = QString(QChar(0x200E));

struct DecimalCase
{
    const char *locale;
    double value;
    // In order: least fraction digits, most fraction digits, and when a sign shows. With none
    // given, 1.23456 prints as "1.235", three places at most; a least of 4 alone still turns 1.5
    // into "1.5000".
    NumberOptions options;
    QString expected;
};

TEST(NumberTextTest, DecimalTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The sign is settled apart from the rounding: -0.001 at two places is zero, which Auto prints
    // as "-0" and ExceptZero as "0".
    const DecimalCase cases[] = {
        {"en-US", 1234.5, {}, "1,234.5"},
        {"en-US", 1234.5, {2, 2, SignDisplay::Auto}, "1,234.50"},
        {"en-US", 0.125, {std::nullopt, 2, SignDisplay::Auto}, "0.13"},
        // Rounds on the decimal text, not on the binary value.
        {"en-US", 2.675, {std::nullopt, 2, SignDisplay::Auto}, "2.68"},
        {"en-US", 999.995, {std::nullopt, 2, SignDisplay::Auto}, "1,000"},
        {"en-US", 1e21, {}, "1,000,000,000,000,000,000,000"},
        {"en-US", -0.001, {std::nullopt, 2, SignDisplay::Auto}, "-0"},
        {"en-US", -0.001, {std::nullopt, 2, SignDisplay::ExceptZero}, "0"},
        {"en-US", 5, {std::nullopt, std::nullopt, SignDisplay::ExceptZero}, "+5"},
        {"en-US", 1.23456, {}, "1.235"},
        {"en-US", 1.5, {4, std::nullopt, SignDisplay::Auto}, "1.5000"},
        {"en-US", 0.00015, {}, "0"},
        {"en-US", 1.5e-7, {std::nullopt, 8, SignDisplay::Auto}, "0.00000015"},
        {"ar-EG", -5, {}, kLrmText + "-5"},
        {"ar-EG", 5, {std::nullopt, std::nullopt, SignDisplay::ExceptZero}, kLrmText + "+5"},
        {"en-US", nan, {}, "NaN"},
        {"ar-EG", nan, {}, QStringLiteral(u"ليس\u00A0رقمًا")},
        {"en-US", inf, {}, QStringLiteral(u"∞")},
        {"ar-EG", -inf, {}, kLrmText + QStringLiteral(u"-∞")},
        {"en-US", -inf, {}, QStringLiteral(u"-∞")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(icuDecimal(c.locale, c.value, c.options), c.expected)
            << c.locale << " " << c.value;
    }
}

// The value is a fraction of one, shown with at most one decimal: 0.1234 is 12.34 percent and
// prints "12.3%". A small negative that rounds to zero keeps its minus.
TEST(NumberTextTest, PercentTable)
{
    EXPECT_EQ(icuPercent("en-GB", 0.1234), "12.3%");
    EXPECT_EQ(icuPercent("en-GB", 0.5), "50%");
    EXPECT_EQ(icuPercent("en-GB", -0.0004), "-0%");
    EXPECT_EQ(icuPercent("ar-EG", 0.25), "25" + kLrmText + "%" + kLrmText);
    EXPECT_EQ(icuPercent("en-GB", 1.0 / 3.0), "33.3%");
}

TEST(NumberTextTest, CompactTable)
{
    // The unit has to follow the rounded figure: 999950 is 999.95K, which rounds to 1000K and so
    // must print as "1M".
    const std::pair<double, const char *> cases[] = {
        {950, "950"},
        {999.95, "1K"},
        {1234, "1.2K"},
        {1250, "1.3K"},
        {999950, "1M"},
        {1.5e9, "1.5B"},
        {2.5e12, "2.5T"},
        {-1234, "-1.2K"},
        {0.04, "0"},
        {0.05, "0.1"},
        {0, "0"},
        // A thousand trillion keeps "T" with a grouped integer part.
        {1.5e15, "1,500T"},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(icuCompact(value), expected) << value;
}

TEST(NumberTextTest, DecimalParts)
{
    const auto d = NumberDecimal::of(1234.5);
    EXPECT_EQ(d.digits, "12345");
    EXPECT_EQ(d.exponent, 4);
    const auto small = NumberDecimal::of(0.00123);
    EXPECT_EQ(small.digits, "123");
    EXPECT_EQ(small.exponent, -2);
    // Every kept digit is 9: the carry adds a new leading digit.
    const auto carried = NumberDecimal::of(9.96).round(1);
    EXPECT_EQ(carried.digits, "1");
    EXPECT_EQ(carried.exponent, 2);
    EXPECT_TRUE(NumberDecimal::of(0.004).round(1).isZero());
    EXPECT_EQ(NumberDecimal::of(120).render(2), "120.00");
}

} // namespace
