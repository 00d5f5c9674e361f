/*
 * Checks how typed pounds become piastres through two readers. One gives whole piastres or the
 * reason for a refusal, under rules that vary by row; the other gives piastres with a fraction, or
 * none. Both tests walk a table of texts and name the failing text in the output.
 */
#include "state/format/amount_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace velto::state;

namespace {

constexpr AmountRules kAny{};
// The values are positional: whether negatives pass, whether zero passes, the most decimals (none
// for no cap) and the largest piastres. The first two are both bool, so swapping them still
// compiles.
constexpr AmountRules kTwoDecimals{false, true, 2, kMaxPiastres};
constexpr AmountRules kPositive{false, false, std::nullopt, kMaxPiastres};
constexpr AmountRules kSigned{true, true, std::nullopt, kMaxPiastres};
// The limit counts piastres, not pounds, so 21474836.47 is the last amount it lets through.
constexpr AmountRules kSmallLimit{false, true, std::nullopt, 2'147'483'647};

} // namespace

TEST(AmountText, ReadsTypedPoundsOrSaysWhyNot)
{
    struct Row
    {
        const char *text;
        AmountRules rules;
        std::optional<std::int64_t> piastres;
        // None goes with a value and the other reasons go with no value; a new row has to keep
        // that pairing.
        AmountRefusal refusal;
    };
    using R = AmountRefusal;
    const Row rows[] = {
        {"12", kAny, 1200, R::None},
        {" 1,500.50 ", kAny, 150050, R::None},
        {"1,234,567", kAny, 123456700, R::None},
        {"١٢٫٥", kAny, 1250, R::None},
        {"١٢٬٥٠٠٫٧٥", kAny, 1250075, R::None}, // both Arabic separators
        {"۱۵۰۰", kAny, 150000, R::None},       // Persian digits
        {"+5", kAny, 500, R::None},
        {".5", kAny, 50, R::None},
        {"5.", kAny, 500, R::None},
        {"0.125", kAny, 13, R::None},  // halves away from zero
        {"1.005", kAny, 100, R::None}, // 100.49999999999999 in binary before rounding
        {"-0.125", kSigned, -13, R::None},
        {"-3", kSigned, -300, R::None},
        {"−3", kSigned, -300, R::None}, // the minus sign
        {"0", kAny, 0, R::None},
        {"-0", kAny, 0, R::None},
        // Text that does not read is refused whole, never read as its leading number.
        {"", kAny, std::nullopt, R::Blank},
        {"   ", kAny, std::nullopt, R::Blank},
        {"12,555abc-", kAny, std::nullopt, R::NotANumber},
        {"7 EGP", kAny, std::nullopt, R::NotANumber},
        {"1 500", kAny, std::nullopt, R::NotANumber},
        {".", kAny, std::nullopt, R::NotANumber},
        {"1.2.3", kAny, std::nullopt, R::NotANumber},
        {"1e3", kAny, std::nullopt, R::NotANumber},
        {"0x10", kAny, std::nullopt, R::NotANumber},
        {"Infinity", kAny, std::nullopt, R::NotANumber},
        {"--5", kSigned, std::nullopt, R::NotANumber},
        // A comma groups thousands only before exactly three digits of the whole part; any
        // other comma is a decimal comma, refused as such.
        {"12,5", kAny, std::nullopt, R::CommaDecimal},
        {"3000,50", kAny, std::nullopt, R::CommaDecimal},
        {"١٢٬٥", kAny, std::nullopt, R::CommaDecimal},
        {",500", kAny, std::nullopt, R::CommaDecimal},
        {"1.250,500", kAny, std::nullopt, R::CommaDecimal},
        {"1,2345", kAny, std::nullopt, R::CommaDecimal},
        {"12.555", kTwoDecimals, std::nullopt, R::TooManyDecimals},
        {"12.55", kTwoDecimals, 1255, R::None},
        {"-1", kAny, std::nullopt, R::Negative},
        {"-0.001", kAny, std::nullopt, R::Negative},
        {"0", kPositive, std::nullopt, R::Zero},
        {"0.004", kPositive, std::nullopt, R::Zero}, // worth no piastre
        {"0.005", kPositive, 1, R::None},
        {"90071992547409.91", kAny, 9007199254740991, R::None},
        {"90071992547409.93", kAny, std::nullopt, R::TooLarge},
        {"99999999999999999999", kAny, std::nullopt, R::TooLarge},
        {"21474836.47", kSmallLimit, 2147483647, R::None},
        {"21474836.48", kSmallLimit, std::nullopt, R::TooLarge},
        {"-99999999999999999999", kSigned, std::nullopt, R::TooLarge},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        // The rows hold Arabic and Persian digits and the U+2212 minus as UTF-8, which a Latin-1
        // conversion would split into several wrong characters.
        const TypedAmount amount = readAmount(QString::fromUtf8(row.text), row.rules);
        EXPECT_EQ(amount.piastres, row.piastres);
        // Checked beside the value because a missing value alone cannot tell "12,5" (a decimal
        // comma) from "1e3" (not a number).
        EXPECT_EQ(amount.refusal, row.refusal);
    }
}

// Covers prices too small for whole piastres: 0.004 pounds is 0.4 of a piastre here, where the
// whole reader rounds it to 0.
TEST(AmountText, FinePiastresKeepFractionsOfAPiastre)
{
    struct Row
    {
        const char *text;
        std::optional<double> piastres;
    };
    const Row rows[] = {
        {"12.5", 1250},
        {"0.004", 0.4},
        {"0.29", 29},
        // Below a whole piastre per unit: a gram of saffron, not stored as a free 0.
        {"0.125", 12.5},
        {"0.000049", 0.0049},
        // 0.29 × 100 is 28.999999999999996 in binary.
        {"0.29", 29},
        {"-0", 0},
        {".5", 50},
        {"12abc", std::nullopt},
        {"1e2", std::nullopt},
        {"-1", std::nullopt},
        {"2 EGP", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        const std::optional<double> piastres = readFinePiastres(QString::fromUtf8(row.text), 4);
        // An ASSERT, so the test stops on a mismatch before the expected value is dereferenced
        // while empty.
        ASSERT_EQ(piastres.has_value(), row.piastres.has_value());
        if (piastres) {
            EXPECT_DOUBLE_EQ(*piastres, *row.piastres);
            // 0.0 and −0.0 compare equal, so the line above cannot tell them apart; "-0" has to
            // come back without the sign bit.
            EXPECT_FALSE(std::signbit(*piastres));
        }
    }
}
