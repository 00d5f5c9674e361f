// The typed-number reader of quantity, par and cost fields and the texts stored numbers are
// written back with.
#include "state/format/typed_number.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velto::state {
namespace {

TEST(TypedNumber, ReadsWhatAFieldHoldsAndNothingElse)
{
    struct Row
    {
        const char *name;
        QString text;
        std::optional<double> number;
    };
    const Row rows[] = {
        {"grouped", QStringLiteral("1,250.5"), 1250.5},
        {"Arabic-Indic with the Arabic point", QStringLiteral("٣٫٥"), 3.5},
        {"Persian digits", QStringLiteral("۱۲"), 12},
        {"minus sign", QStringLiteral("−3"), -3},
        {"leading point", QStringLiteral(".5"), 0.5},
        {"blank", QStringLiteral("  "), std::nullopt},
        // A text that reads no number is none, never a part of itself.
        {"sign after", QStringLiteral("5-"), std::nullopt},
        {"two points", QStringLiteral("1.2.3"), std::nullopt},
        {"sign alone", QStringLiteral("-"), std::nullopt},
        {"point alone", QStringLiteral("."), std::nullopt},
        {"exponent", QStringLiteral("1e3"), std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parseNumberInput(row.text), row.number);
    }
}

TEST(TypedNumber, CostsRoundTheDecimalTextToHundredthsOfAPiastre)
{
    struct Row
    {
        const char *name;
        QString text;
        std::optional<double> piastres;
    };
    const Row rows[] = {
        {"ten-thousandths", QStringLiteral("12.3456"), 1234.56},
        {"thousandths kept", QStringLiteral("12.345"), 1234.5},
        // 2.00025 × 10000 in binary is 20002.4999…: the decimal text's half rounds up.
        {"exact half", QStringLiteral("2.00025"), 200.03},
        {"Arabic-Indic twelve and a half", QStringLiteral("١٢٫٥"), 1250},
        {"negative half away from zero", QStringLiteral("-2.00025"), -200.03},
        {"empty", QString(), std::nullopt},
        {"unreadable", QStringLiteral("12a"), std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(costInputToPiastres(row.text), row.piastres);
    }
}

TEST(TypedNumber, StoredFiguresGoBackIntoFieldsAsTheyRead)
{
    EXPECT_EQ(costFieldText(1234.5), QStringLiteral("12.345"));
    EXPECT_EQ(costFieldText(123456), QStringLiteral("1234.56"));
    EXPECT_EQ(costFieldText(1200), QStringLiteral("12"));
    EXPECT_EQ(costFieldText(std::nullopt), QString());
    EXPECT_EQ(numberFieldText(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(numberFieldText(3.0), QStringLiteral("3"));
    EXPECT_EQ(numberFieldText(std::nullopt), QString());
    // What a field shows reads back to what was stored.
    EXPECT_EQ(costInputToPiastres(costFieldText(1234.56)), 1234.56);
}

TEST(TypedNumber, IngredientFieldsLetInDigitsPointsAndSignsOnly)
{
    EXPECT_TRUE(ingredientNumberChars(QStringLiteral("-12.5")));
    EXPECT_TRUE(ingredientNumberChars(QStringLiteral("−١٢٫٥")));
    EXPECT_FALSE(ingredientNumberChars(QStringLiteral("1,250")));
    EXPECT_FALSE(ingredientNumberChars(QStringLiteral("12 kg")));
}

} // namespace
} // namespace velto::state
