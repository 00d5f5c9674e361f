// The menu's price reading: the money grammar with two decimals; a comma groups thousands as in
// every money field.
#include "menu/data/price_text.h"

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

// A price keeps what was typed and is refused with its reason until it reads: a comma groups
// thousands, a decimal comma, a minus, a third decimal or a letter is refused, never read as a
// part of itself ("12,555abc-" is not 12,555; "7.555" not 7.56).
TEST(PriceText, APriceReadsWholeOrIsRefusedWithItsReason)
{
    const struct
    {
        const char *typed;
        std::optional<std::int64_t> piastres;
        std::optional<QString> refusal;
    } cases[] = {
        {"1,250", 125000, std::nullopt},
        {"1,250.5", 125050, std::nullopt},
        {"١٢٫٥", 1250, std::nullopt},
        {"12,50", std::nullopt, QStringLiteral("common.forms.commaDecimal")},
        {"-5", std::nullopt, QStringLiteral("common.forms.notNegative")},
        {"7.555", std::nullopt, QStringLiteral("common.forms.tooManyDecimals")},
        {"12,555abc-", std::nullopt, QStringLiteral("common.forms.notAnAmount")},
        {"1e3", std::nullopt, QStringLiteral("common.forms.notAnAmount")},
        {"", std::nullopt, QStringLiteral("common.requiredField")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(readPrice(QString::fromUtf8(c.typed)).piastres, c.piastres);
        EXPECT_EQ(priceRefusalKey(QString::fromUtf8(c.typed)), c.refusal);
    }
}

} // namespace
} // namespace velto::menu
