// The staff drinks report's wording of a drink and its money, and the stat cards a row holds.

#include "reports/data/staff_pool.h"

#include <gtest/gtest.h>

namespace velto::reports {
namespace {

api::StaffDrink staffDrinkOf(const char *name, std::optional<QString> size, qint64 quantity)
{
    api::StaffDrink drink;
    drink.itemName = QString::fromUtf8(name);
    drink.sizeLabel = std::move(size);
    drink.quantity = quantity;
    return drink;
}

TEST(StaffDrinkText, NamesTheSizeAndAQuantityFromTwo)
{
    const auto translator = [](const char *language, const char *large) {
        const state::StringTable table{{QStringLiteral("sizes.large"), QString::fromUtf8(large)}};
        return state::Translator(std::make_shared<const state::Strings>(
                                     state::StringTables{{QString::fromLatin1(language), table}}),
                                 QString::fromLatin1(language));
    };
    const state::Translator en = translator("en", "Large");
    const state::Translator ar = translator("ar", "كبير");
    const struct
    {
        api::StaffDrink drink;
        const state::Translator &t;
        QString text;
    } cases[] = {
        {staffDrinkOf("Americano", std::nullopt, 1), en, QStringLiteral("Americano")},
        {staffDrinkOf("Latte", QStringLiteral(""), 1), en, QStringLiteral("Latte")},
        {staffDrinkOf("Latte", QStringLiteral("Large"), 3), en,
         QStringLiteral("Latte · Large × 3")},
        // The Arabic page read "Latte · Large": the size is named in the page's language, the
        // item as it was recorded.
        {staffDrinkOf("Latte", QStringLiteral("Large"), 1), ar, QString::fromUtf8("Latte · كبير")},
        // A size of the menu's own stays as typed.
        {staffDrinkOf("Latte", QStringLiteral("Jumbo"), 1), ar, QStringLiteral("Latte · Jumbo")},
        {staffDrinkOf("Green Tea", std::nullopt, 2), en, QStringLiteral("Green Tea × 2")},
    };
    for (const auto &each : cases)
        EXPECT_EQ(staffDrinkItemText(each.drink, each.t), each.text);
}

TEST(StaffDrinkMoneyOf, TellsUnpricedPricedAndAMismatchApart)
{
    const auto drink = [](std::optional<qint64> comp, std::optional<qint64> extras,
                          std::optional<qint64> reported) {
        api::StaffDrink d;
        d.compMinor = comp;
        d.extrasMinor = extras;
        d.compMinorReported = reported;
        return d;
    };
    const struct
    {
        const char *name;
        api::StaffDrink drink;
        StaffDrinkMoney money;
    } cases[] = {
        {"unpriced, whatever the till said", drink(std::nullopt, 500, 9000), {}},
        {"priced without extras",
         drink(6500, std::nullopt, std::nullopt),
         {true, 6500, std::nullopt, std::nullopt}},
        {"the till agrees", drink(6500, 2500, 6500), {true, 6500, 2500, std::nullopt}},
        {"the till differs", drink(6500, 0, 7500), {true, 6500, 0, 7500}},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(staffDrinkMoney(each.drink), each.money);
    }
}

TEST(StaffStatColumns, FollowTheWindowsWidth)
{
    const std::pair<int, int> cases[] = {{1280, 4}, {1279, 2}, {640, 2}, {639, 1}, {0, 1}};
    for (const auto &[width, columns] : cases)
        EXPECT_EQ(staffStatColumns(width), columns) << width;
}

} // namespace
} // namespace velto::reports
