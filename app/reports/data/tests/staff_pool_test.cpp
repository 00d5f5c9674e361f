// The staff drinks report's wording of a drink and its money, the stat cards a row holds, and
// the staff money of an order line its order sheet shows.

#include "reports/data/staff_pool.h"

#include "state/testing/catalog_port.h"

#include <gtest/gtest.h>

#include <limits>

namespace velto::reports {
namespace {

// Sets just the wording's three inputs; the amounts of the drink keep their defaults. A size of
// nullopt means none was recorded, which the cases below keep apart from an empty one.
api::StaffDrink staffDrinkOf(const char *name, std::optional<QString> size, qint64 quantity)
{
    api::StaffDrink drink;
    drink.itemName = QString::fromUtf8(name);
    drink.sizeLabel = std::move(size);
    drink.quantity = quantity;
    return drink;
}

// The size is joined by " · " and the quantity by " × ". An absent size and an empty one both
// leave out the separator, and a quantity of 1 adds no suffix.
TEST(StaffDrinkText, NamesTheSizeAndAQuantityFromTwo)
{
    // Builds a translator that knows one key in one language. The Arabic one therefore holds no
    // English word, so the recorded "Large" has to be recognised by the wording function, not
    // looked up in the table.
    const auto translator = [](const char *language, const char *large) {
        const state::StringTable table{{QStringLiteral("sizes.large"), QString::fromUtf8(large)}};
        return state::Translator(std::make_shared<const state::Strings>(
                                     state::StringTables{{QString::fromLatin1(language), table}}),
                                 QString::fromLatin1(language));
    };
    // Both translators are named locals because the cases hold references to them and are read in
    // the loop at the end.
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

// The comp decides whether a drink is priced. Without one the expected money is a default
// StaffDrinkMoney, even though extras of 500 and a reported 9000 were given.
TEST(StaffDrinkMoneyOf, TellsUnpricedPricedAndAMismatchApart)
{
    // Each amount may be missing, and missing is not the same as 0: extras of nullopt stay nullopt
    // in the result, while extras of 0 come back as Piastres(0).
    const auto drink = [](std::optional<qint64> comp, std::optional<qint64> extras,
                          std::optional<qint64> reported) {
        api::StaffDrink d;
        d.compMinor = api::optionalPiastres(comp);
        d.extrasMinor = api::optionalPiastres(extras);
        d.compMinorReported = api::optionalPiastres(reported);
        return d;
    };
    const struct
    {
        const char *name;
        api::StaffDrink drink;
        // The last amount is filled only when the till's figure differs from the comp: 7500
        // against 6500 is kept, 6500 against 6500 gives nullopt.
        StaffDrinkMoney money;
    } cases[] = {
        {"unpriced, whatever the till said", drink(std::nullopt, 500, 9000), {}},
        {"priced without extras",
         drink(6500, std::nullopt, std::nullopt),
         {true, api::Piastres(6500), std::nullopt, std::nullopt}},
        {"the till agrees",
         drink(6500, 2500, 6500),
         {true, api::Piastres(6500), api::Piastres(2500), std::nullopt}},
        {"the till differs",
         drink(6500, 0, 7500),
         {true, api::Piastres(6500), api::Piastres(0), api::Piastres(7500)}},
    };
    for (const auto &each : cases) {
        // Names the case in a failure message, since the comparison alone would not tell which row
        // of the table broke.
        SCOPED_TRACE(each.name);
        EXPECT_EQ(staffDrinkMoney(each.drink), each.money);
    }
}

TEST(StaffStatColumns, FollowTheWindowsWidth)
{
    // Both sides of each limit are tried: 1280 gives four columns and 1279 two, 640 gives two and
    // 639 one. A width of 0 must still give one column, never none.
    const std::pair<int, int> cases[] = {{1280, 4}, {1279, 2}, {640, 2}, {639, 1}, {0, 1}};
    for (const auto &[width, columns] : cases)
        EXPECT_EQ(staffStatColumns(width), columns) << width;
}

// One order line as plain numbers, in the minor unit api::Piastres takes, with the staff money
// expected of it.
struct StaffLineCase
{
    const char *name;
    qint64 lineTotal;
    qint64 quantity;
    // Only a comp above 0 makes the line a staff drink by itself; nullopt, 0 and a negative one
    // need the id beside them.
    std::optional<qint64> comp;
    // Presence is what counts, so nullopt and an empty string are different inputs here.
    std::optional<QString> drinkId;
    // Totals for the whole line, counted once whatever the quantity, unlike the optionals below,
    // which are unit prices and are multiplied by it.
    std::vector<qint64> addons;
    std::vector<qint64> optionals;
    // The whole value, the free part and the charged part, in that order; nullopt when the line is
    // no staff drink.
    std::optional<state::StaffDrinkLine> money;
};

// The charged part is the line total plus the add-on totals plus the optionals for every unit, and
// the whole is that plus the comp. In the first case 0 + 500 + 500 × 2 = 1500 is charged, and with
// the comp of 2500 the whole is 4000.
TEST(StaffDrinkLineOf, IsTheLinesChargedAndFreeMoneyWhenItIsAStaffDrink)
{
    const StaffLineCase cases[] = {
        // Extras are the optionals' prices for every unit: (300 + 200) × 2.
        {"comp, an add-on and two optionals",
         0,
         2,
         2500,
         std::nullopt,
         {500},
         {300, 200},
         state::StaffDrinkLine{api::Piastres(4000), api::Piastres(2500), api::Piastres(1500)}},
        {"a staff drink id, no comp",
         1200,
         1,
         std::nullopt,
         QStringLiteral("sd1"),
         {},
         {},
         state::StaffDrinkLine{api::Piastres(1200), api::Piastres(0), api::Piastres(1200)}},
        // The id alone makes it one, even empty.
        {"an empty staff drink id",
         900,
         1,
         std::nullopt,
         QString(),
         {},
         {},
         state::StaffDrinkLine{api::Piastres(900), api::Piastres(0), api::Piastres(900)}},
        {"a negative comp with an id counts no comp",
         700,
         1,
         -300,
         QStringLiteral("sd2"),
         {},
         {},
         state::StaffDrinkLine{api::Piastres(700), api::Piastres(0), api::Piastres(700)}},
        {"a comp of 1 and nothing charged",
         0,
         1,
         1,
         std::nullopt,
         {},
         {},
         state::StaffDrinkLine{api::Piastres(1), api::Piastres(1), api::Piastres(0)}},
        {"no comp and no id", 1500, 1, std::nullopt, std::nullopt, {200}, {}, std::nullopt},
        {"a comp of 0 and no id", 1500, 1, 0, std::nullopt, {}, {}, std::nullopt},
    };
    state::testing::LocalCatalogPort rules;
    for (const StaffLineCase &each : cases) {
        SCOPED_TRACE(each.name);
        // A fresh line for each case, so the add-ons and optionals appended for one cannot count
        // in the next.
        api::OrderItemFull line;
        line.lineTotal = api::Piastres(each.lineTotal);
        line.quantity = each.quantity;
        line.staffCompMinor = api::optionalPiastres(each.comp);
        line.staffDrinkId = each.drinkId;
        for (const qint64 total : each.addons) {
            api::OrderItemAddon addon;
            addon.lineTotal = api::Piastres(total);
            line.addons.append(addon);
        }
        for (const qint64 price : each.optionals) {
            api::OrderItemOptional optional;
            optional.price = api::Piastres(price);
            line.optionals.append(optional);
        }
        EXPECT_EQ(staffDrinkLine(rules, line), each.money);
    }
}

// The largest qint64 plus an add-on of 1 has no 64-bit result. The call must throw instead of
// wrapping round to a negative amount.
TEST(StaffDrinkLineOf, MoneyBeyondSixtyFourBitsFailsTheCall)
{
    state::testing::LocalCatalogPort rules;
    api::OrderItemFull line;
    // A comp above 0 makes this a staff drink, so the call has money to work out and cannot simply
    // answer nullopt.
    line.staffCompMinor = api::Piastres(100);
    line.quantity = 1;
    line.lineTotal = api::Piastres(std::numeric_limits<qint64>::max());
    api::OrderItemAddon addon;
    addon.lineTotal = api::Piastres(1);
    line.addons.append(addon);
    // Only the throw matters, so the result is discarded openly with the cast.
    EXPECT_THROW((void)staffDrinkLine(rules, line), std::overflow_error);
}

} // namespace
} // namespace velto::reports
