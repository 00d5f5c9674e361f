// The menu's price typing: a comma is the decimal point, letters and signs are dropped, and what
// is kept must be a price of at most two decimals or the edit is refused.
#include "menu/data/price_text.h"

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

TEST(PriceText, TypingKeepsOnlyWhatMakesAPrice)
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
        {"a comma is the point", QStringLiteral("12,5"), QStringLiteral("12.5")},
        {"letters and signs dropped", QStringLiteral("ab-5c"), QStringLiteral("5")},
        {"a trailing minus", QStringLiteral("12.55-"), QStringLiteral("12.55")},
        {"a third decimal", QStringLiteral("7.555"), std::nullopt},
        // "12,555" is no thousands grouping here: it is 12.555, one decimal too many.
        {"a grouped paste", QStringLiteral("12,555abc-"), std::nullopt},
        {"two points", QStringLiteral("1.2.3"), std::nullopt},
        {"Arabic digits kept as typed", QStringLiteral("١٢٫٥"), QStringLiteral("١٢٫٥")},
        {"Arabic third decimal", QStringLiteral("١٫٢٣٤"), std::nullopt},
        {"exponent letters", QStringLiteral("1e3"), QStringLiteral("13")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(typedPrice(c.typed), c.kept);
    }
}

// Typed a key at a time, "12,555abc-" is 12.55: the third decimal and what follows never land.
TEST(PriceText, TypedKeyByKeyACommaPriceReadsAsPoundsAndPiastres)
{
    QString field;
    for (const QChar c : QStringLiteral("12,555abc-")) {
        if (const std::optional<QString> kept = typedPrice(field + c))
            field = *kept;
    }
    EXPECT_EQ(field, QStringLiteral("12.55"));
    EXPECT_EQ(readPrice(field).piastres, 1255);
    EXPECT_EQ(readPrice(QStringLiteral("١٢٫٥")).piastres, 1250);
}

// The pricing cells and a choice's price read "1,250" as grouped thousands and refuse a sign.
TEST(PriceText, AGroupedPriceTakesGroupingAndNoSign)
{
    const struct
    {
        const char *typed;
        bool typable;
    } cases[] = {{"1,250", true},  {"1,250.5", true}, {"-5", false},
                 {"7.555", false}, {"ab", false},     {"", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(typableGroupedPrice(QString::fromLatin1(c.typed)), c.typable);
    }
}

} // namespace
} // namespace velto::menu
