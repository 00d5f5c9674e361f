/*
 * Checks the reading and converting of Latin, Arabic-Indic and Persian digits.
 */
#include "state/format/digits.h"

#include <gtest/gtest.h>

namespace {

using namespace velto::state;

TEST(DigitsTest, ReadsTheThreeSetsAndNothingBesideThem)
{
    // The rows take the ends of the sets and their neighbours, such as '/' and ':' around 0 to 9,
    // to catch a range that is off by one.
    const struct
    {
        char16_t c;
        int value;
    } rows[] = {
        {u'0', 0},    {u'9', 9},    {0x0660, 0},  {0x0669, 9},  {0x06F0, 0},
        {0x06F9, 9},  {u'/', -1},   {u':', -1},   {0x065F, -1}, {0x066A, -1},
        {0x066B, -1}, {0x06EF, -1}, {0x06FA, -1}, {0x0966, -1}, // Devanagari zero: a digit to
                                                                // Unicode, not a set the app reads
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(int(row.c));
        EXPECT_EQ(digitValue(QChar(row.c)), row.value);
    }
    // Empty text passes, so a caller that needs a digit must check for emptiness itself.
    EXPECT_TRUE(allTypedDigits(QString()));
    EXPECT_TRUE(allTypedDigits(QStringLiteral(u"1٢۳")));
    EXPECT_FALSE(allTypedDigits(QStringLiteral(u"12٫5")));
}

TEST(DigitsTest, FoldsToLatinAndBackToArabicIndic)
{
    // Both Arabic sets fold to Latin, while the decimal separator and letters stay.
    EXPECT_EQ(latinDigits(QStringLiteral(u"١٢٫۳۴ ج.م")), QStringLiteral(u"12٫34 ج.م"));
    EXPECT_EQ(arabicIndicDigits(QStringLiteral(u"15 May 2024")), QStringLiteral(u"١٥ May ٢٠٢٤"));
    EXPECT_EQ(latinDigits(arabicIndicDigits(QStringLiteral("0123456789"))),
              QStringLiteral("0123456789"));
}

} // namespace
