#include "team/data/money_text.h"

#include <gtest/gtest.h>

#include <optional>

using namespace velto::team;

TEST(TeamMoneyText, ReadPoundsTable)
{
    struct Row
    {
        const char *text;
        std::optional<std::int64_t> piastres;
    };
    const Row rows[] = {
        {"1500", 150000},
        {" 1,500.50 ", 150050},
        {"1,250.5", 125050},
        {"1,234,567", 123456700},
        {"١٥٠٠٫٥", 150050},
        {"۱۵۰۰", 150000},
        {"١٢٬٥٠٠٫٧٥", 1250075}, // Arabic-Indic digits with both Arabic separators
        {"١٢٫٥", 1250},
        {"+5", 500},
        {"1e3", 100000},
        {".5", 50},
        {"1.005", 100}, // the product is taken in binary floating point
        {"0.125", 13},  // halves away from zero
        // A comma is a thousands separator only before exactly three digits.
        {"12,5", std::nullopt},
        {"3000,50", std::nullopt},
        {"١٢٬٥", std::nullopt},
        {"1,2500", std::nullopt},
        {",500", std::nullopt},
        {"1.250,500", std::nullopt},
        // Worth no piastre, or more than a JSON number carries: nothing, never 0 or a wrapped
        // conversion.
        {"0.004", std::nullopt},
        {"1e300", std::nullopt},
        {"1e400", std::nullopt},
        {"90071992547409.92", std::nullopt},
        {"90071992547409.91", 9007199254740991},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1 500", std::nullopt},
        {"abc", std::nullopt},
        {"Infinity", std::nullopt},
        {"NaN", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(readPounds(QString::fromUtf8(row.text)), row.piastres);
    }
}

TEST(TeamMoneyText, EgpTextReadsBackToTheSameAmount)
{
    const std::pair<std::int64_t, const char *> rows[] = {
        {150000, "1500"}, {1250, "12.5"}, {123, "1.23"}, {1, "0.01"}, {0, "0"}, {-150, "-1.5"},
    };
    for (const auto &[piastres, text] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(egpText(piastres), QString::fromLatin1(text));
        if (piastres > 0) {
            EXPECT_EQ(readPounds(egpText(piastres)), piastres);
        }
    }
}

TEST(TeamMoneyText, LatinDigitsKeepsOtherCharacters)
{
    EXPECT_EQ(latinDigits(QString::fromUtf8("٠١٢٣٤٥٦٧٨٩ ۰۱۲۳۴۵۶۷۸۹ a٫")),
              QString::fromUtf8("0123456789 0123456789 a٫"));
}
