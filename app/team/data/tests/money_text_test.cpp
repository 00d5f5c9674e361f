/*
 * Checks that egpText writes piastres as plain pounds without trailing zeros, that readAmount
 * turns them back into the same count, and that digits are made Latin.
 */
#include "team/data/money_text.h"

#include <gtest/gtest.h>

using namespace velto::team;

TEST(TeamMoneyText, EgpTextReadsBackToTheSameAmount)
{
    const std::pair<std::int64_t, const char *> rows[] = {
        {150000, "1500"}, {1250, "12.5"}, {123, "1.23"}, {1, "0.01"}, {0, "0"}, {-150, "-1.5"},
    };
    for (const auto &[piastres, text] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(egpText(piastres), QString::fromLatin1(text));
        // Zero and negative amounts are checked as text and not read back.
        if (piastres > 0) {
            EXPECT_EQ(velto::state::readAmount(egpText(piastres), kPayAmount).piastres, piastres);
        }
    }
}

TEST(TeamMoneyText, LatinDigitsKeepsOtherCharacters)
{
    // Both Arabic and Persian digits are changed, while the Arabic decimal mark stays.
    EXPECT_EQ(latinDigits(QString::fromUtf8("٠١٢٣٤٥٦٧٨٩ ۰۱۲۳۴۵۶۷۸۹ a٫")),
              QString::fromUtf8("0123456789 0123456789 a٫"));
}
