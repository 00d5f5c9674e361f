// The offers rules: sale windows against the wall clock, the time and date readers, fixed
// combos, the economics of a combo and the availability the combo record answers.
#include "mock/clock.h"
#include "mock/offers/rules.h"
#include "mock/offers/seed.h"
#include "mock/offers/tests/test_support.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"

#include <gtest/gtest.h>

#include <limits>

namespace velto::mock::offers {
namespace {

namespace json = boost::json;
using selling::textAt;
using testing::idText;
using testing::OffersService;

// 2026-10-09 is a Friday.
OffersWallTime at(int day, int hour, int minute, int second = 0)
{
    // The time is a day number and the seconds since midnight: at(9, 23, 30) gives 23 * 3600 + 30
    // * 60 = 84600. The LL suffix does the sum in 64 bits.
    return {daysFromCivil(2026, 10, day), hour * 3600LL + minute * 60LL + second};
}

// Times are json::values so that a row can pass null for "no time". In the weekday mask Sunday is
// 1, Friday 32 and Saturday 64; the default 127 is every day.
json::object window(json::value start, json::value end, qint64 weekdays = 127)
{
    return json::object{{"weekdays", weekdays}, {"starts_at", start}, {"ends_at", end}};
}

TEST(OffersRulesTest, SaleWindowsAgainstTheWallClock)
{
    // Friday's bit alone, with an end before the start. Such a window runs into Saturday, and the
    // hours after midnight are judged by the day it began: Saturday 01:30 counts as Friday, Friday
    // 01:30 as Thursday.
    const json::object lateFriday = window("22:00", "02:00", 32);
    // Both dates are inclusive: with the same day at either end, 23:59 on that day matches and
    // 00:00 on the next does not.
    json::object oneDay = window(nullptr, nullptr);
    oneDay["valid_from"] = "2026-10-08";
    oneDay["valid_to"] = "2026-10-08";
    json::object soon = window(nullptr, nullptr);
    // A date that can't be read closes the window; it is not treated as an absent limit.
    soon["valid_to"] = "soon";
    // The end is exclusive, so 09:00 to 17:00 holds at 16:59:59 and not at 17:00:00. Two null
    // times mean the whole day, but a single null closes the window, as do equal times and the
    // unreadable "24:00". Parts may have one digit: "9:5" is 09:05.
    const struct
    {
        const char *name;
        json::object window;
        OffersWallTime now;
        bool matches;
    } rows[] = {
        {"late friday 23:30", lateFriday, at(9, 23, 30), true},
        {"after midnight, judged as friday", lateFriday, at(10, 1, 30), true},
        {"friday 01:30 belongs to thursday", lateFriday, at(9, 1, 30), false},
        {"the end is exclusive", lateFriday, at(10, 2, 0), false},
        {"between end and start", lateFriday, at(9, 12, 0), false},
        {"day window opens on the second", window("09:00", "17:00"), at(9, 9, 0), true},
        {"last second", window("09:00", "17:00"), at(9, 16, 59, 59), true},
        {"closes on the end", window("09:00", "17:00"), at(9, 17, 0), false},
        {"start without end", window("10:00", nullptr), at(9, 11, 0), false},
        {"equal start and end", window("10:00", "10:00"), at(9, 10, 0), false},
        {"24:00 is no time", window("10:00", "24:00"), at(9, 11, 0), false},
        {"one-digit parts", window("9:5", "17:00"), at(9, 9, 5), true},
        {"no times, every day", window(nullptr, nullptr), at(9, 3, 0), true},
        {"mask 0 never", window(nullptr, nullptr, 0), at(9, 3, 0), false},
        {"sunday and saturday: saturday", window(nullptr, nullptr, 65), at(10, 3, 0), true},
        {"sunday and saturday: friday", window(nullptr, nullptr, 65), at(9, 3, 0), false},
        {"one-day window on its day", oneDay, at(8, 23, 59), true},
        {"one-day window the day after", oneDay, at(9, 0, 0), false},
        {"unreadable date", soon, at(8, 12, 0), false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(windowMatches(row.window, row.now), row.matches) << row.name;
}

TEST(OffersRulesTest, WindowsOfOtherBranchesDoNotApply)
{
    // The window is shut at noon and bound to one branch, so the answer depends on whether it is
    // counted at all.
    json::object onlyA = window("09:00", "10:00");
    onlyA["branch_id"] = "branch-a";
    const json::array windows{onlyA};
    const OffersWallTime noon = at(9, 12, 0);
    // Windows of another branch are set aside before the check, and a question without a branch
    // sets aside every branch-bound one. If none is left, the answer is open, as for an empty
    // list.
    EXPECT_FALSE(windowsOpen(windows, QStringLiteral("branch-a"), noon));
    EXPECT_TRUE(windowsOpen(windows, QStringLiteral("branch-b"), noon));
    EXPECT_TRUE(windowsOpen(windows, std::nullopt, noon));
    EXPECT_TRUE(windowsOpen(json::array(), std::nullopt, noon));
}

TEST(OffersRulesTest, ReadsDatesWithCalendarRolloverAndRefusesOtherShapes)
{
    // The readers take a pointer to a value, so each input needs a name of its own.
    const json::value feb30 = "2026-02-30";
    const json::value month13 = " 2026-13-01 ";
    const json::value loose = "2026-1-5";
    // February 2026 has 28 days, so the 30th lies two days past its end and becomes 2 March. In
    // the same way month 13 becomes January of the next year; the blanks around that text are
    // ignored.
    EXPECT_EQ(calendarDay(&feb30), daysFromCivil(2026, 3, 2));
    EXPECT_EQ(calendarDay(&month13), daysFromCivil(2027, 1, 1));
    // The date reader wants two digits for month and day, although the time reader accepts "9:5".
    EXPECT_EQ(calendarDay(&loose), std::nullopt);
    const json::value seconds = "23:59:59";
    const json::value tooManyParts = "1:2:3:4";
    // 23 * 3600 + 59 * 60 + 59 = 86399, the last second of the day.
    EXPECT_EQ(secondsOfDay(&seconds), 86399);
    EXPECT_EQ(secondsOfDay(&tooManyParts), std::nullopt);
}

TEST(OffersRulesTest, FixedSlotsOfferNoChoiceAtAll)
{
    // A choice carries both keys, and the one not in use is null, so the check has to look at
    // values and not at which keys exist.
    const json::object item{{"menu_item_id", "x"}, {"category_id", nullptr}};
    const json::object category{{"menu_item_id", nullptr}, {"category_id", "c"}};
    // No slots at all do not count as fixed.
    EXPECT_FALSE(isFixedSlots(json::array()));
    EXPECT_TRUE(isFixedSlots(
        json::array{json::object{{"min", 1}, {"max", 1}, {"choices", json::array{item}}}}));
    // A category can stand for several items, so it leaves a choice even when one piece is asked
    // for.
    EXPECT_FALSE(isFixedSlots(
        json::array{json::object{{"min", 1}, {"max", 1}, {"choices", json::array{category}}}}));
    // One item, but the guest may take one or two, which is a choice of quantity.
    EXPECT_FALSE(isFixedSlots(
        json::array{json::object{{"min", 1}, {"max", 2}, {"choices", json::array{item}}}}));
}

TEST(OffersRulesTest, RateFractionWritesFourDecimalsHalfAwayFromZero)
{
    EXPECT_EQ(rateFraction(0.55), QStringLiteral("0.5500"));
    EXPECT_EQ(rateFraction(-0.25), QStringLiteral("-0.2500"));
    // The fifth decimal is 9 and the carry runs through: 0.54996 becomes 0.5500, not 0.5499.
    EXPECT_EQ(rateFraction(0.54996), QStringLiteral("0.5500"));
    EXPECT_EQ(rateFraction(1), QStringLiteral("1.0000"));
    // 0.00005 is half a step of the last decimal and goes up to 0.0001, where rounding down would
    // give zero.
    EXPECT_EQ(rateFraction(0.00005), QStringLiteral("0.0001"));
}

// A menu of two live items in a category of the demo organisation, priced 3000 and 5000, the
// first costed.
struct EconomicsMenu
{
    // Writes straight into the tables of the service under test, so it has to be built before the
    // first analyseCombo. The object keeps nothing; its work is done in the constructor.
    explicit EconomicsMenu(MockDb &db)
    {
        const json::string org = idText(SeedIds::oakrunOrg());
        MockTable &items = db.table(QStringLiteral("menu_items"));
        items.put(json::object{{"id", "cheap"},
                               {"org_id", org},
                               {"category_id", "cat"},
                               {"base_price", 3000},
                               {"deleted_at", nullptr}});
        // Has no row in the cost table, which is what makes cost_max unknown in the slot test.
        items.put(json::object{{"id", "dear"},
                               {"org_id", org},
                               {"category_id", "cat"},
                               {"base_price", 5000},
                               {"deleted_at", nullptr}});
        // Shares the category but is deleted. At 1000 it would be the cheapest candidate, so a
        // list_min of 3000 shows that it was left out.
        items.put(json::object{{"id", "gone"},
                               {"org_id", org},
                               {"category_id", "cat"},
                               {"base_price", 1000},
                               {"deleted_at", "2026-01-01T00:00:00.000Z"}});
        // Costs are keyed by item id and size label joined with a bar. An item without sizes goes
        // by the label one_size.
        db.table(QStringLiteral("offers_item_costs"))
            .put(json::object{{"id", "cheap|one_size"}, {"cost", 1000}});
    }
};

// min and max are ints here; the test of extreme counts overwrites them afterwards with 64-bit
// values.
json::object slot(const char *id, int min, int max, json::array choices,
                  json::value defaultItem = nullptr)
{
    return json::object{{"id", id},
                        {"min", min},
                        {"max", max},
                        {"default_item_id", std::move(defaultItem)},
                        {"choices", choices}};
}

json::object itemChoice(const char *id, json::value size = nullptr)
{
    return json::object{{"menu_item_id", id}, {"included_size_label", std::move(size)}};
}

// Keeps the warnings in the order they were answered, so comparing with an array checks the order
// as well as the codes.
json::array codesOf(const json::object &economics)
{
    json::array codes;
    for (const json::value &warning : economics.at("warnings").as_array())
        codes.push_back(warning.as_object().at("code"));
    return codes;
}

// The price check costs an item and size as its card does: from the menu's recipe, where the
// offers seed's own table had Espresso Single at 9.00 against 19.20 on its card, and knew no
// cost for an item made later; the table is read only for an item without a recipe.
TEST(OffersRulesTest, EconomicsCostAnItemAsItsCardDoes)
{
    OffersService s;
    const QString org = SeedIds::oakrunOrg();
    // Asks for up to 500 items on the page, and the loop below covers that one page.
    api::ApiQuery query;
    query.add(QStringLiteral("org_id"), org);
    query.add(QStringLiteral("per_page"), QStringLiteral("500"));
    const json::value catalogue = s.answer("GET", QStringLiteral("/costing/catalog"), {}, query);
    const auto recipeSizes
        = s.db().table(QStringLiteral("size_recipe_lines")).rows(); // copied: the table is read
    // Counts how often each source of cost was met. Without them the test would pass on an empty
    // catalogue or with one branch unvisited.
    int withRecipe = 0, withoutRecipe = 0;
    for (const json::value &item : catalogue.at("data").as_array()) {
        const QString id = textAt(item.as_object(), "id");
        // The question is asked for the whole item: a recipe line on any of its sizes takes all
        // its sizes down the recipe branch.
        const bool recipe
            = std::any_of(recipeSizes.begin(), recipeSizes.end(),
                          [&](const MockRow &line) { return textAt(*line, "menu_item_id") == id; });
        for (const json::value &sku : item.at("sku_costs").as_array()) {
            const json::object &card = sku.as_object();
            const QString label = textAt(card, "size_label");
            // Names the item and size in any failure, since the checks run in a loop over the
            // catalogue.
            SCOPED_TRACE((textAt(item.as_object(), "name") + u' ' + label).toStdString());
            // One piece of one item in one size, so cost_default is exactly the cost of that size.
            // The price of 100000 passed below has no part in the cost.
            const json::array oneSlot{
                slot("s1", 1, 1,
                     json::array{json::object{{"menu_item_id", jsonString(id)},
                                              {"included_size_label", jsonString(label)}}})};
            const json::object checked = analyseCombo(s.db(), std::nullopt, org, 100000, oneSlot);
            const json::value &cost = checked.at("cost_default");
            if (recipe) {
                ++withRecipe;
                // A card can show a number while some ingredient has no cost. Such a partial sum
                // does not count as known, and the combo must answer null for it.
                const bool known
                    = card.at("cost").is_number() && !card.at("cost_missing").as_bool();
                // ASSERT, because reading a number from a null cost would throw.
                ASSERT_EQ(cost.is_number(), known);
                if (known) {
                    EXPECT_EQ(cost.to_number<qint64>(), card.at("cost").to_number<qint64>());
                }
            } else {
                ++withoutRecipe;
                // Without a recipe the seed's table decides: the row's cost if there is one,
                // otherwise null.
                const MockRow seeded
                    = s.db().table(QStringLiteral("offers_item_costs")).find(id + u'|' + label);
                ASSERT_EQ(cost.is_number(), static_cast<bool>(seeded));
                if (seeded) {
                    EXPECT_EQ(cost.to_number<qint64>(), seeded->at("cost").to_number<qint64>());
                }
            }
        }
    }
    EXPECT_GT(withRecipe, 0);
    EXPECT_GT(withoutRecipe, 0);
}

TEST(OffersRulesTest, EconomicsOfSlots)
{
    OffersService s;
    // The variable is not used again; building it puts the items in place.
    EconomicsMenu menu(s.db());
    const QString org = SeedIds::oakrunOrg();

    // No slots: nothing to compare, and no saving.
    const json::object none = analyseCombo(s.db(), std::nullopt, org, 1000, json::array());
    // With nothing in the combo the cost is 0, so the margin is (1000 - 0) / 1000 = 1 and the
    // saving is 0 - 1000.
    EXPECT_EQ(none.at("margin_default").as_string(), "1.0000");
    EXPECT_EQ(none.at("saving_default").to_number<qint64>(), -1000);
    EXPECT_EQ(codesOf(none), (json::array{"NO_SAVING"}));

    // Price 0: no margins, never below the minimum.
    const json::object free = analyseCombo(s.db(), std::nullopt, org, 0, json::array());
    // A margin divides by the price, so at 0 it is null. The saving is then 0, and that already
    // counts as none.
    EXPECT_TRUE(free.at("margin_default").is_null());
    EXPECT_EQ(codesOf(free), (json::array{"NO_SAVING"}));

    // One slot of both items through the category: list prices from the candidates, the dear
    // one uncosted.
    const json::array oneSlot{
        slot("s1", 1, 2, json::array{json::object{{"category_id", "cat"}}}, "cheap")};
    // The default takes one "cheap": 3000 list, 1000 cost. The minimum is one of the cheapest,
    // 3000; the maximum is two of the dearest, 2 * 5000 = 10000. Branch "b" has no prices of its
    // own and is echoed in the answer.
    const json::object both = analyseCombo(s.db(), QStringLiteral("b"), org, 2500, oneSlot);
    EXPECT_EQ(both.at("branch_id").as_string(), "b");
    EXPECT_EQ(both.at("list_default").to_number<qint64>(), 3000);
    EXPECT_EQ(both.at("list_min").to_number<qint64>(), 3000);
    EXPECT_EQ(both.at("list_max").to_number<qint64>(), 10000);
    EXPECT_EQ(both.at("cost_default").to_number<qint64>(), 1000);
    // The dearest pick includes an item without a cost, so the maximum is null and not a sum of
    // the known part.
    EXPECT_TRUE(both.at("cost_max").is_null());
    // The worst known margin is the default's 0.6, above the seed's 0.55.
    EXPECT_EQ(both.at("margin_default").as_string(), "0.6000");
    // The saving is 3000 - 2500 = 500, so NO_SAVING is absent.
    EXPECT_EQ(codesOf(both), (json::array{"COST_UNKNOWN"}));

    // An item choice naming a deleted item warns and yields nothing; a size no active size
    // carries drops the item silently; an empty required slot is reported and collected.
    QSet<QString> empty;
    // The second slot has a min of 0 and is reported as empty all the same.
    const json::array broken{slot("s1", 1, 1, json::array{itemChoice("gone")}),
                             slot("s2", 0, 1, json::array{itemChoice("cheap", "Large")})};
    // The last argument is optional and collects the ids of the empty slots; the calls above leave
    // it out.
    const json::object faults = analyseCombo(s.db(), std::nullopt, org, 100, broken, &empty);
    // Nothing is picked, so any price is no saving.
    EXPECT_EQ(codesOf(faults),
              (json::array{"CHOICE_INACTIVE", "SLOT_EMPTY_NOW", "SLOT_EMPTY_NOW", "NO_SAVING"}));
    EXPECT_EQ(empty, (QSet<QString>{QStringLiteral("s1"), QStringLiteral("s2")}));

    // Cost above price: a negative margin, below the minimum, first in the list.
    const json::array costly{slot("s1", 1, 1, json::array{itemChoice("cheap")})};
    // Cost 1000 against a price of 800 gives (800 - 1000) / 800 = -0.25. The saving is 3000 - 800
    // = 2200, so the margin is the single complaint.
    const json::object loss = analyseCombo(s.db(), std::nullopt, org, 800, costly);
    EXPECT_EQ(loss.at("margin_default").as_string(), "-0.2500");
    EXPECT_EQ(codesOf(loss), (json::array{"MARGIN_BELOW_MIN"}));
    EXPECT_EQ(loss.at("warnings").as_array()[0].as_object().at("vars").as_object().at("min"),
              "0.5500");

    // The preview's body is not checked: counts and a price at the ends of the range saturate
    // the totals rather than wrapping them into the other sign.
    const qint64 huge = std::numeric_limits<qint64>::max() / 2;
    // Built with zeros first because slot() takes ints; the large counts are written into the
    // object afterwards.
    json::array hostile{slot("s1", 0, 0, json::array{itemChoice("cheap")})};
    hostile[0].as_object()["min"] = huge;
    hostile[0].as_object()["max"] = huge;
    // About 4.6e18 pieces at 3000 are far beyond 64 bits, so the product is capped. The saving
    // needs a cap of its own, since subtracting the lowest possible price from the highest total
    // overflows again.
    const json::object bounded
        = analyseCombo(s.db(), std::nullopt, org, std::numeric_limits<qint64>::min(), hostile);
    EXPECT_EQ(bounded.at("list_default").to_number<qint64>(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(bounded.at("cost_max").to_number<qint64>(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(bounded.at("saving_default").to_number<qint64>(), std::numeric_limits<qint64>::max());
}

TEST(OffersRulesTest, EconomicsAtABranchUseItsOwnSizePrices)
{
    OffersService s;
    EconomicsMenu menu(s.db());
    const QString org = SeedIds::oakrunOrg();
    // Gives "cheap" a real size, so the choice below can name "Regular" and a branch override has
    // a size id to point at.
    s.db()
        .table(QStringLiteral("item_sizes"))
        .put(json::object{{"id", "cheap-regular"},
                          {"menu_item_id", "cheap"},
                          {"label", "Regular"},
                          {"price_override", 3000}});
    MockTable &overrides = s.db().table(QStringLiteral("menu_price_overrides"));
    // Writes one price for the Regular size at one branch, for no particular channel. Each call
    // passes its own id, so the two rows stay apart.
    const auto priceAt = [&](const char *id, const char *branch, json::value price) {
        overrides.put(json::object{{"id", id},
                                   {"scope", "branch"},
                                   {"branch_id", branch},
                                   {"channel", nullptr},
                                   {"target_type", "menu_item_size"},
                                   {"target_id", "cheap-regular"},
                                   {"price", std::move(price)}});
    };
    priceAt("o1", "zam", 3500);
    // A branch override that only switches availability keeps the catalogue price.
    priceAt("o2", "maa", nullptr);
    const json::array regular{slot("s1", 1, 1, json::array{itemChoice("cheap", "Regular")})};
    // The first row has no branch and gives the catalogue price the others are measured against.
    // The last shows that another branch's 3500 does not leak into a branch without overrides.
    const struct
    {
        const char *name;
        std::optional<QString> branch;
        qint64 list;
    } rows[] = {
        {"organisation", std::nullopt, 3000},
        {"branch with its own price", QStringLiteral("zam"), 3500},
        {"branch with a null price", QStringLiteral("maa"), 3000},
        {"branch without overrides", QStringLiteral("other"), 3000},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const json::object economics = analyseCombo(s.db(), row.branch, org, 2000, regular);
        EXPECT_EQ(economics.at("list_default").to_number<qint64>(), row.list);
        // The saving follows the branch's list price: 3500 - 2000 = 1500 at "zam" and 1000
        // elsewhere.
        EXPECT_EQ(economics.at("saving_default").to_number<qint64>(), row.list - 2000);
    }
}

TEST(OffersRulesTest, AvailabilityFollowsTheMockClockAndTheWindowsBranch)
{
    OffersService s;
    MockTable &items = s.db().table(QStringLiteral("menu_items"));
    const json::object &brunch = *items.find(OffersSeed::comboId(u"brunch-for-two"));
    // Friday 11:00 in Cairo (08:00 UTC): the brunch window is Zamalek's.
    auto &clock = s.server->context().clock();
    // Availability is read from the mock clock, so it has to be set before comboJson is called;
    // the same question gets another answer once the clock moves.
    clock.setNowMs(utcMillis(2026, 10, 9, 8, 0));
    EXPECT_TRUE(comboJson(s.db(), brunch, SeedIds::zamalek()).at("available_now").as_bool());
    clock.setNowMs(utcMillis(2026, 10, 9, 12, 0)); // 15:00 in Cairo: closed
    EXPECT_FALSE(comboJson(s.db(), brunch, SeedIds::zamalek()).at("available_now").as_bool());
    // At the same closed hour Maadi may sell it, because the window belongs to another branch and
    // so does not restrict this one.
    EXPECT_TRUE(comboJson(s.db(), brunch, SeedIds::maadi()).at("available_now").as_bool());

    // The suhoor box runs 22:00 to 03:00 but is switched off.
    const json::object &suhoor = *items.find(OffersSeed::comboId(u"suhoor-box"));
    // The record can't show whether the night window works, as the switch alone makes it
    // unavailable. The window is therefore taken from the spec and checked directly below.
    EXPECT_FALSE(comboJson(s.db(), suhoor).at("available_now").as_bool());
    const json::object spec = comboSpec(s.db(), OffersSeed::comboId(u"suhoor-box"));
    // A reference into spec, which has to stay alive for the checks below.
    const json::object &night = spec.at("windows").as_array()[0].as_object();
    // 2026-03-01 is inside its dates: 23:30 that evening and 02:30 after it match.
    EXPECT_TRUE(windowMatches(night, {daysFromCivil(2026, 3, 1), 23 * 3600 + 30 * 60}));
    // 02:30 is 2 * 3600 + 30 * 60 = 9000 seconds, before the end at 10800; the next line shows
    // that 03:00 itself is outside.
    EXPECT_TRUE(windowMatches(night, {daysFromCivil(2026, 3, 2), 2 * 3600 + 30 * 60}));
    EXPECT_FALSE(windowMatches(night, {daysFromCivil(2026, 3, 2), 3 * 3600}));
    // 02:30 on the day after its last date still belongs to the last evening.
    EXPECT_TRUE(windowMatches(night, {daysFromCivil(2026, 3, 20), 2 * 3600 + 30 * 60}));
    // At 23:00 a new evening would begin, on a day past the last date, so the date now rules it
    // out.
    EXPECT_FALSE(windowMatches(night, {daysFromCivil(2026, 3, 20), 23 * 3600}));
}

TEST(OffersRulesTest, FullMenuItemGivesAnItemWithoutSizesOneSize)
{
    OffersService s;
    // The item is passed in directly and is not stored in the table, so it has no size rows.
    const json::object item{{"id", "solo"}, {"base_price", 4200}};
    const json::object full = menuItemFullJson(s.db(), item);
    EXPECT_TRUE(full.at("sizes").as_array().empty());
    const json::object &only = full.at("all_sizes").as_array()[0].as_object();
    EXPECT_EQ(only.at("label").as_string(), "one_size");
    EXPECT_EQ(only.at("price_override").to_number<qint64>(), 4200);
    EXPECT_EQ(only.at("id"),
              menuItemFullJson(s.db(), item).at("all_sizes").as_array()[0].as_object().at("id"));
}

} // namespace
} // namespace velto::mock::offers
