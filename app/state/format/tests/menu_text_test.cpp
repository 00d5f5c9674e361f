// The menu editors' number text: reading as the script's parseFloat and Number() do, printing
// as String(n) does, rounding, the pound text of piastres, decimal field cleaning and the
// translated-name helpers.
#include "state/format/menu_text.h"
#include "state/format/number_kinds.h"

#include "state/format/dash_format.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <cmath>
#include <limits>

namespace velto::state {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct ReadRow
{
    const char *name;
    const char16_t *text;
    double parseFloat;
    double number;
};

void expectSame(double actual, double expected)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << actual;
    else
        EXPECT_EQ(actual, expected);
}

TEST(MenuTextTest, ReadsNumbersAsTheScriptDoes)
{
    const ReadRow rows[] = {
        {"trailing unit", u"12.5kg", 12.5, kNaN},
        {"leading blanks", u"  -3", -3, -3},
        {"point first", u".5", 0.5, 0.5},
        {"point last", u"5.", 5, 5},
        {"exponent then text", u"1e3x", 1000, kNaN},
        // An exponent without digits is not part of the number.
        {"bare exponent", u"1e", 1, kNaN},
        {"tab and space before", u"\t 7.25 apples", 7.25, kNaN},
        {"signed point exponent", u"-.5e-1", -0.05, -0.05},
        {"exponent alone", u"e5", kNaN, kNaN},
        {"letters", u"abc", kNaN, kNaN},
        {"empty", u"", kNaN, 0},
        {"blanks only", u"  ", kNaN, 0},
        {"lone plus", u"+", kNaN, kNaN},
        {"Infinity word", u"-Infinity", kNaN, -kInf},
        {"hexadecimal", u"0x10", 0, kNaN},
        {"comma decimal", u"1,5", 1, kNaN},
        {"Arabic-Indic digits", u"١٢", kNaN, kNaN},
        {"blank ends", u" 12 ", 12, 12},
        {"overflow", u"1e400", kInf, kInf},
    };
    for (const ReadRow &row : rows) {
        SCOPED_TRACE(row.name);
        const QString text = QString::fromUtf16(row.text);
        expectSame(jsParseFloat(text), row.parseFloat);
        expectSame(jsNumber(text), row.number);
    }
}

TEST(MenuTextTest, PrintsNumbersAsTheScriptDoes)
{
    struct Row
    {
        const char *name;
        double value;
        const char *text;
    };
    const Row rows[] = {
        {"whole real", 2.0, "2"},
        {"negative zero", -0.0, "0"},
        {"ten to the twentieth", 1e20, "100000000000000000000"},
        // The largest whole double below 1e21 prints all its digits, not its shortest form.
        {"just below 1e21", 1e21 - 131072, "999999999999999868928"},
        {"1e21", 1e21, "1e+21"},
        {"binary fraction", 0.1 + 0.2, "0.30000000000000004"},
        {"a half", 12.5, "12.5"},
        {"one millionth", 1e-6, "0.000001"},
        {"ten thousandth", 0.0001, "0.0001"},
        {"below a millionth", 1.5e-7, "1.5e-7"},
        {"not a number", kNaN, "NaN"},
        {"minus infinity", -kInf, "-Infinity"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(jsNumberText(row.value), QString::fromLatin1(row.text));
    }
    EXPECT_EQ(jsNumberText(qint64(-42)), QStringLiteral("-42"));
}

TEST(MenuTextTest, RoundsAndPrintsAmounts)
{
    EXPECT_EQ(jsRound(2.5), 3);
    EXPECT_EQ(jsRound(-2.5), -2);
    EXPECT_EQ(jsRound(-2.6), -3);
    for (const double refused :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), 1e19, -1e19})
        EXPECT_THROW((void)jsRound(refused), std::domain_error) << refused;
    EXPECT_EQ(jsRound(-0x1p63), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(egpText(1250), QStringLiteral("12.5"));
    EXPECT_EQ(egpText(1200), QStringLiteral("12"));
    EXPECT_EQ(egpText(5), QStringLiteral("0.05"));
    EXPECT_EQ(egpText(-150), QStringLiteral("-1.5"));
    EXPECT_EQ(egpText(0), QStringLiteral("0"));
    // Beyond what a double holds exactly, still to the piastre.
    EXPECT_EQ(egpText(9'007'199'254'740'993), QStringLiteral("90071992547409.93"));
    EXPECT_EQ(egpText(std::numeric_limits<qint64>::min()), QStringLiteral("-92233720368547758.08"));
    // Thousandths, halves away from zero, as the native rule rounds.
    const ScaleQty scale = [](double quantity, double factor) {
        return std::round(quantity * factor * 1000) / 1000;
    };
    EXPECT_EQ(fmtQty(1.23456, scale), QStringLiteral("1.235"));
    EXPECT_EQ(fmtQty(0.1 + 0.2, scale), QStringLiteral("0.3"));
    EXPECT_EQ(fmtQty(-0.0005, scale), QStringLiteral("-0.001"));
    EXPECT_EQ(fmtQty(1.0 / 3, scale), QStringLiteral("0.333"));
}

// A typed price is read through the one money reader: past what a JSON number carries it is
// refused as too large, where it had been floored into a wrapped 64-bit integer.
TEST(MenuTextTest, ReadsTypedPricesAndRefusesHugeOnes)
{
    struct Row
    {
        const char *name;
        const char *typed;
        std::optional<qint64> piastres;
        bool tooLarge;
    };
    const Row rows[] = {
        {"whole", "12", 1200, false},
        {"decimal", "12.5", 1250, false},
        {"half a piastre rounds up", "0.125", 13, false},
        {"0.255", "0.255", 26, false},
        // 100.49999999999999 before rounding.
        {"1.005", "1.005", 100, false},
        {"blanks around", " 3 ", 300, false},
        {"trailing words", "7 EGP", std::nullopt, false},
        {"blank", "", std::nullopt, false},
        {"lone point", ".", std::nullopt, false},
        {"largest exact", "90071992547409.91", 9007199254740991, false},
        {"one piastre past it", "90071992547409.93", std::nullopt, true},
        {"past the 64-bit range", "99999999999999999999", std::nullopt, true},
        {"exponent", "1e400", std::nullopt, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TypedPrice price = egpTextToPiastres(QString::fromLatin1(row.typed));
        EXPECT_EQ(price.piastres, row.piastres);
        EXPECT_EQ(price.tooLarge, row.tooLarge);
    }
}

// The menu's number fields keep Arabic-Indic digits and "٫" as ASCII; ASCII stays as typed, so a
// decimal comma or a unit is still refused by the quantity kind rather than guessed.
TEST(MenuTextTest, KeepsTypedDecimalsInLatinDigits)
{
    struct Row
    {
        QString typed;
        QString kept;
        std::optional<double> quantity;
    };
    const Row rows[] = {
        {QStringLiteral("١٢٫٥"), QStringLiteral("12.5"), 12.5},
        {QStringLiteral("۱۲"), QStringLiteral("12"), 12.0},
        {QStringLiteral("1,5"), QStringLiteral("1,5"), std::nullopt},
        {QStringLiteral("12 kg"), QStringLiteral("12 kg"), std::nullopt},
        {QStringLiteral("0.25"), QStringLiteral("0.25"), 0.25},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed.toStdString());
        const QString kept = decimal(row.typed);
        EXPECT_EQ(kept, row.kept);
        EXPECT_EQ(readQuantity(kept).value, row.quantity);
    }
}

TEST(MenuTextTest, PicksNames)
{
    const boost::json::value emptyAr = boost::json::object{{"ar", ""}};
    const boost::json::value numberAr = boost::json::object{{"ar", 5}};
    EXPECT_EQ(translatedName(QStringLiteral("Latte"), emptyAr, QStringLiteral("ar-EG")), QString());
    EXPECT_EQ(translatedName(QStringLiteral("Latte"), numberAr, QStringLiteral("ar")),
              QStringLiteral("Latte"));
    EXPECT_EQ(translatedName(QStringLiteral("Latte"), emptyAr, QStringLiteral("en")),
              QStringLiteral("Latte"));
    EXPECT_EQ(arOf(boost::json::array{}), QString());
    EXPECT_EQ(humanizeAddonType(QStringLiteral("extra_cheese_type")),
              QStringLiteral("Extra Cheese"));
    EXPECT_EQ(humanizeAddonType(QStringLiteral("milk_type")), QStringLiteral("Milk"));
    EXPECT_EQ(humanizeAddonType(QStringLiteral("_type")), QString());
    EXPECT_EQ(humanizeAddonType(QStringLiteral("type")), QStringLiteral("Type"));
}

} // namespace
} // namespace velto::state
