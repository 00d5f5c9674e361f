// The menu's price typing: the money grammar's filter with two decimals; a leading minus stays to
// be refused as below zero, and a comma groups thousands as in every money field.
#include "menu/data/price_text.h"

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

TEST(PriceText, TypingKeepsOnlyWhatCouldBeAPrice)
{
    const struct
    {
        const char *name;
        QString typed;
        std::optional<QString> kept;
    } cases[] = {
        {"empty", QString(), QString()},
        {"a lone point", QStringLiteral("."), QStringLiteral(".")},
        {"a leading point", QStringLiteral(".5"), QStringLiteral(".5")},
        // Kept to be refused on reading with its reason, never turned into a point.
        {"a decimal comma", QStringLiteral("12,5"), QStringLiteral("12,5")},
        {"letters refused", QStringLiteral("ab-5c"), std::nullopt},
        // "-5" lost its minus as typed and saved as 5: it stays, and reads as below zero.
        {"a leading minus", QStringLiteral("-5"), QStringLiteral("-5")},
        {"a trailing minus", QStringLiteral("12.55-"), std::nullopt},
        {"a third decimal", QStringLiteral("7.555"), std::nullopt},
        {"a grouped paste with letters", QStringLiteral("12,555abc-"), std::nullopt},
        {"two points", QStringLiteral("1.2.3"), std::nullopt},
        {"Arabic digits kept as typed", QStringLiteral("١٢٫٥"), QStringLiteral("١٢٫٥")},
        {"Arabic third decimal", QStringLiteral("١٫٢٣٤"), std::nullopt},
        {"exponent letters", QStringLiteral("1e3"), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(typedPrice(c.typed), c.kept);
    }
}

// Typed a key at a time, "12,555abc-" keeps "12,555": twelve thousand five hundred and fifty-five
// pounds, as every money field reads it; "12,50" is refused, not read as 12.50 or 1,250.
TEST(PriceText, TypedKeyByKeyACommaGroupsThousands)
{
    QString field;
    for (const QChar c : QStringLiteral("12,555abc-")) {
        if (const std::optional<QString> kept = typedPrice(field + c))
            field = *kept;
    }
    EXPECT_EQ(field, QStringLiteral("12,555"));
    EXPECT_EQ(readPrice(field).piastres, 1255500);
    EXPECT_EQ(readPrice(QStringLiteral("12,50")).refusal, state::AmountRefusal::CommaDecimal);
    EXPECT_EQ(readPrice(QStringLiteral("١٢٫٥")).piastres, 1250);
}

// The pricing cells and a choice's price read "1,250" as grouped thousands; a minus stays while
// typed and the price it makes is refused as below zero, with that reason.
TEST(PriceText, AGroupedPriceTakesGroupingAndReadsASignAsBelowZero)
{
    const struct
    {
        const char *typed;
        bool typable;
    } cases[] = {{"1,250", true},  {"1,250.5", true}, {"-5", true}, {"5-", false},
                 {"7.555", false}, {"ab", false},     {"", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(typableGroupedPrice(QString::fromLatin1(c.typed)), c.typable);
    }
    EXPECT_EQ(readPrice(QStringLiteral("-5")).refusal, state::AmountRefusal::Negative);
    EXPECT_EQ(priceRefusalKey(QStringLiteral("-5")), QStringLiteral("common.forms.notNegative"));
}

} // namespace
} // namespace velto::menu
