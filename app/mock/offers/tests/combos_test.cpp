// The combos list and the combo editor's answers: search, filters and order, the body checks
// with the service's codes, what a save stores, and the live economics preview.
#include "mock/offers/seed.h"
#include "mock/offers/tests/test_support.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"

#include <gtest/gtest.h>

namespace velto::mock::offers {
namespace {

namespace json = boost::json;
using selling::textAt;
using testing::idText;
using testing::OffersService;

// The tests send requests to the demo combo routes and check both the answers and the tables
// behind them. Each test makes its own OffersService; respond gives the status and raw text,
// answer gives parsed JSON, and db() opens the tables for checking what was or was not stored.
// Request bodies are built from the inside out: choice makes one entry, slotBody wraps entries in
// a slot, and comboBody adds name, price and windows. The persona set with actAs stays in force
// for later requests, so checks made as another organisation come last in their tests.
json::array namesOf(const json::value &page)
{
    json::array names;
    for (const json::value &row : page.as_object().at("data").as_array())
        names.push_back(row.as_object().at("name"));
    return names;
}

TEST(CombosListTest, SearchesFiltersAndOrdersTheOrganisationsCombos)
{
    OffersService s;
    const json::value all = s.answer("GET", QStringLiteral("/combos"));
    EXPECT_EQ(all.as_object().at("total").to_number<qint64>(), 6);
    EXPECT_EQ(namesOf(all).front(), "Brunch for Two");
    const json::object &first = all.as_object().at("data").as_array()[0].as_object();
    EXPECT_EQ(first.at("slot_count").to_number<qint64>(), 2);
    EXPECT_EQ(first.at("window_count").to_number<qint64>(), 1);

    // Spaces around the search text and letter case are ignored, and the word may stand anywhere
    // in the name. The expected array also fixes the order of the matches.
    EXPECT_EQ(namesOf(s.answer("GET", QStringLiteral("/combos"), {}, {{"q", {"  COOKIE "}}})),
              (json::array{"Coffee & Cookie", "Kids' Cocoa & Cookie"}));
    // The query is Arabic while the name answered is English, so the search has to look at more
    // than the name shown in the list.
    EXPECT_EQ(namesOf(s.answer("GET", QStringLiteral("/combos"), {}, {{"q", {"السحور"}}})),
              (json::array{"Ramadan Suhoor Box"}));
    EXPECT_EQ(namesOf(s.answer("GET", QStringLiteral("/combos"), {}, {{"is_active", {"false"}}})),
              (json::array{"Ramadan Suhoor Box"}));

    // The flag must be spelled exactly true or false: a capital letter or a 0 is refused with 400
    // instead of being read as false or dropped from the filter.
    const struct
    {
        const char *key;
        const char *value;
        const char *message;
    } refusals[] = {
        {"is_active", "False", "provided string was not `true` or `false`"},
        {"is_active", "0", "provided string was not `true` or `false`"},
        {"category_id", "bakery", "UUID parsing failed"},
    };
    for (const auto &row : refusals) {
        const MockResponse refused
            = s.respond("GET", QStringLiteral("/combos"), {},
                        {{QString::fromLatin1(row.key), {QString::fromLatin1(row.value)}}});
        EXPECT_EQ(refused.status, 400) << row.value;
        EXPECT_TRUE(refused.text().contains(QLatin1String(row.message)))
            << refused.text().toStdString();
    }
    // Another organisation's owner sees none of them.
    s.actAs(Persona::SulvaneOnly);
    EXPECT_EQ(
        s.answer("GET", QStringLiteral("/combos")).as_object().at("total").to_number<qint64>(), 0);
}

// The body carries the item's id and no name, which leaves the name in a saved combo for the
// service to fill in.
json::object choice(const QString &item)
{
    return json::object{{"menu_item_id", idText(item)}};
}

// The bounds are JSON values rather than integers so that a row can pass nullptr, which stands for
// a missing bound.
json::object slotBody(json::array choices, json::value min = 1, json::value max = 1)
{
    return json::object{{"name", "Drink"}, {"min", min}, {"max", max}, {"choices", choices}};
}

// The spaces around the name are deliberate: the storing test expects "Test combo" back. Without a
// second argument the combo has an empty list of windows.
json::object comboBody(json::array slotList, json::array windows = {})
{
    return json::object{{"name", " Test combo "},
                        {"price", 9000},
                        {"slots", std::move(slotList)},
                        {"windows", std::move(windows)}};
}

TEST(ComboEditorTest, RefusesTheFirstFaultWithTheServicesCodes)
{
    OffersService s;
    const QString latte = MockSeed::menuItemId(u"latte");
    const QString croissantCombo = OffersSeed::comboId(u"morning-croissant");
    const json::object good = slotBody(json::array{choice(latte)});
    // The name becomes two spaces, not an absent field, so the row that uses it shows that a blank
    // name counts as none.
    json::object nameless = good;
    nameless["name"] = "  ";
    json::object both = choice(latte);
    both["category_id"] = idText(MockSeed::categoryId(u"hot"));
    // The slot offers just the latte, so a cookie as its default is an item that no choice covers.
    json::object badDefault = good;
    badDefault["default_item_id"] = idText(MockSeed::menuItemId(u"cookie"));
    // The slot names a category and never the latte itself. Its row expects 201, so a default may
    // be covered by a choice's category as well as by a direct item.
    json::object viaCategory = slotBody(
        json::array{json::object{{"category_id", idText(MockSeed::categoryId(u"hot"))}}});
    viaCategory["default_item_id"] = idText(latte);
    // Weekdays default to 127, which has the seven lowest bits set and is accepted; the row with
    // 128 goes one past it and is refused. Both times may be null, as the weekdays row relies on:
    // its fault is reported for the weekdays, not the times.
    const auto window = [](json::value start, json::value end, json::value weekdays = 127) {
        return json::object{{"starts_at", start}, {"ends_at", end}, {"weekdays", weekdays}};
    };
    // The times stay null so that the reversed dates are the one fault in this window.
    json::object backwards = window(nullptr, nullptr);
    backwards["valid_from"] = "2026-10-09";
    backwards["valid_to"] = "2026-10-08";

    // Slots and windows are counted from 1 in the messages: the nameless slot follows a good one
    // and is reported as slot 2. With bounds 3 and 2 the fault is laid on min, and with 0 and 0 on
    // max. For windows, equal times are refused, but 22:00 to 02:00 is accepted, so an end earlier
    // than the start is no fault.
    const struct
    {
        const char *name;
        json::object body;
        int status;
        const char *code; // empty: none
        const char *text;
    } rows[] = {
        {"no slots", comboBody({}), 400, "COMBO_SLOTS_REQUIRED", "Add at least one slot."},
        {"second slot nameless", comboBody({good, nameless}), 400, "COMBO_SLOT_INVALID",
         "Check slot 2 (name)."},
        {"max 0", comboBody({slotBody({choice(latte)}, 0, 0)}), 400, "COMBO_SLOT_INVALID",
         "Check slot 1 (max)."},
        {"min above max", comboBody({slotBody({choice(latte)}, 3, 2)}), 400, "COMBO_SLOT_INVALID",
         "Check slot 1 (min)."},
        {"min missing", comboBody({slotBody({choice(latte)}, nullptr, 2)}), 400,
         "COMBO_SLOT_INVALID", "Check slot 1 (min)."},
        {"both ids", comboBody({slotBody({both})}), 400, "COMBO_SLOT_INVALID",
         "Check slot 1 (choices)."},
        {"same item twice", comboBody({slotBody({choice(latte), choice(latte)})}), 400,
         "COMBO_SLOT_INVALID", "Check slot 1 (choices)."},
        {"nested combo", comboBody({slotBody({choice(croissantCombo)})}), 400, "COMBO_NESTED",
         "A combo can't contain another combo."},
        {"unknown item", comboBody({slotBody({choice(QStringLiteral("nope"))})}), 400,
         "COMBO_CHOICE_NOT_ALLOWED", "That item can't be chosen here."},
        {"default nobody offers", comboBody({badDefault}), 400, "COMBO_SLOT_INVALID",
         "Check slot 1 (default_item_id)."},
        {"equal times", comboBody({good}, {window("10:00", "10:00")}), 400, "COMBO_SLOT_INVALID",
         "Check window 1 (ends_at)."},
        {"one-digit hour", comboBody({good}, {window("9:30", "11:00")}), 400, "COMBO_SLOT_INVALID",
         "Check window 1 (starts_at)."},
        {"weekdays 128", comboBody({good}, {window(nullptr, nullptr, 128)}), 400,
         "COMBO_SLOT_INVALID", "Check window 1 (weekdays)."},
        {"dates backwards", comboBody({good}, {backwards}), 400, "COMBO_SLOT_INVALID",
         "Check window 1 (valid_to)."},
        {"default through its category", comboBody({viaCategory}), 201, "", ""},
        {"past midnight", comboBody({good}, {window("22:00", "02:00")}), 201, "", ""},
    };
    for (const auto &row : rows) {
        // The count is taken afresh for each row because the accepted rows at the end add combos
        // to this table.
        const std::size_t before = s.db().table(QStringLiteral("menu_items")).length();
        const MockResponse response = s.respond("POST", QStringLiteral("/combos"), row.body);
        EXPECT_EQ(response.status, row.status) << row.name << ": " << response.text().toStdString();
        if (row.status != 400)
            continue;
        EXPECT_EQ(s.db().table(QStringLiteral("menu_items")).length(), before) << row.name;
        // The same body is posted a second time to get its answer as JSON. That is harmless
        // because a refused body stores nothing, as the line above has just checked.
        const json::object answer
            = s.answer("POST", QStringLiteral("/combos"), row.body).as_object();
        EXPECT_EQ(textAt(answer, "code"), QLatin1String(row.code)) << row.name;
        EXPECT_EQ(textAt(answer, "error"), QString::fromUtf8(row.text)) << row.name;
    }
}

TEST(ComboEditorTest, StoresTheComboAndAnswersItsRecord)
{
    OffersService s;
    const QString latte = MockSeed::menuItemId(u"latte");
    // One window time has seconds and the other has not, and weekdays are left out. The answer
    // must give the start as 09:30 and fill in 127 for the weekdays.
    const json::object created
        = s.answer("POST", QStringLiteral("/combos"),
                   comboBody({slotBody({choice(latte)})},
                             {json::object{{"starts_at", "09:30:00"}, {"ends_at", "11:00"}}}))
              .as_object();
    const QString id = textAt(created, "id");
    EXPECT_EQ(textAt(created, "name"), QStringLiteral("Test combo"));
    // The combo counts as fixed: its one slot takes exactly one item and has a single choice.
    EXPECT_TRUE(created.at("is_fixed").as_bool());
    const json::object &window = created.at("windows").as_array()[0].as_object();
    EXPECT_EQ(window.at("starts_at").as_string(), "09:30");
    EXPECT_EQ(window.at("weekdays").to_number<qint64>(), 127);
    const json::object &storedSlot = created.at("slots").as_array()[0].as_object();
    EXPECT_FALSE(textAt(storedSlot, "id").isEmpty());
    // The choice carries the item's stored name, whatever the body says.
    EXPECT_EQ(storedSlot.at("choices").as_array()[0].as_object().at("name").as_string(),
              "Caffè Latte");
    // One latte at its cheapest active size.
    qint64 cheapest = 0;
    // Zero means that no size has been seen yet, so the first active price is taken as it is and
    // later ones replace it only when lower. With prices 7000, 6500 and 8000 the result would be
    // 6500.
    for (const MockRow &size : s.db().table(QStringLiteral("item_sizes")).rows()) {
        if (textAt(*size, "menu_item_id") == latte && size->at("is_active") != false)
            cheapest = cheapest == 0 ? selling::intAt(*size, "price_override")
                                     : std::min(cheapest, selling::intAt(*size, "price_override"));
    }
    // Without this check, a latte with no active sizes would leave zero, and the comparison below
    // could pass with nothing priced.
    ASSERT_GT(cheapest, 0);
    EXPECT_EQ(created.at("economics").as_object().at("list_default").to_number<qint64>(), cheapest);

    // Reading it back, and replacing it: windows get new ids on every save.
    const json::object read = s.answer("GET", QStringLiteral("/combos/") + id).as_object();
    EXPECT_EQ(read.at("slots"), created.at("slots"));
    const json::object replaced
        = s.answer("PUT", QStringLiteral("/combos/") + id,
                   comboBody({slotBody({choice(latte)})},
                             {json::object{{"starts_at", "09:30"}, {"ends_at", "11:00"}}}))
              .as_object();
    // The reference still points into the first answer, so this sets the first save's window id
    // against the one made by the replacement.
    EXPECT_NE(replaced.at("windows").as_array()[0].as_object().at("id"), window.at("id"));

    // The body has no slots and would be refused by itself, so the Uuid message shows that the
    // path is parsed first. The text is searched as raw JSON, hence the backslashes before the
    // quotes.
    const MockResponse badId = s.respond("PUT", QStringLiteral("/combos/abc"), comboBody({}));
    EXPECT_EQ(badId.status, 400);
    EXPECT_TRUE(badId.text().contains(QStringLiteral("can not parse \\\"abc\\\" to a Uuid")))
        << badId.text().toStdString();
    // Another organisation's combo is not found before its body is looked at.
    s.actAs(Persona::SulvaneOnly);
    // The slotless body would give 400 if it were checked first; 404 shows that ownership is
    // settled before that.
    EXPECT_EQ(s.respond("PUT", QStringLiteral("/combos/") + id, comboBody({})).status, 404);
}

TEST(ComboEditorTest, EconomicsPreviewDrawsFreshIdsAndStoresNothing)
{
    OffersService s;
    const json::object body{
        {"price", 1000},
        {"slots", json::array{json::object{{"min", 1}, {"max", 1}, {"choices", json::array()}}}}};
    const std::size_t specs = s.db().table(QStringLiteral("combo_specs")).length();
    // Each call posts the same body again and returns the slot id by value, so the id outlives the
    // answer it was read from. The slot is sent without an id and without choices, which is what
    // brings the warning that carries one.
    const auto emptySlotId = [&] {
        const json::object answer
            = s.answer("POST", QStringLiteral("/combos/economics"), body).as_object();
        const json::object &warning = answer.at("warnings").as_array()[0].as_object();
        EXPECT_EQ(warning.at("code").as_string(), "SLOT_EMPTY_NOW");
        return warning.at("vars").as_object().at("slot_id");
    };
    EXPECT_NE(emptySlotId(), emptySlotId());
    EXPECT_EQ(s.db().table(QStringLiteral("combo_specs")).length(), specs);
}

TEST(ComboEditorTest, SeededCombosEconomicsAgainstTheSeedMinimum)
{
    OffersService s;
    const json::object morning
        = s.answer("GET", QStringLiteral("/combos/") + OffersSeed::comboId(u"morning-croissant"))
              .as_object();
    const json::object &economics = morning.at("economics").as_object();
    // The organisation's minimum margin appears in the combo's economics as text with four
    // decimals, not as a number.
    EXPECT_EQ(economics.at("min_margin").as_string(), "0.5500");
    EXPECT_EQ(economics.at("price").to_number<qint64>(), 16500);
    EXPECT_TRUE(morning.at("available_now").as_bool());
}

TEST(ComboEditorTest, DeletingAComboAsAMenuItemHidesIt)
{
    OffersService s;
    const QString id = OffersSeed::comboId(u"coffee-cookie");
    // A combo is a menu item too, so its id works on the menu item route. Afterwards the combo is
    // gone from both its own route and the list, whose total falls from the seeded 6 to 5.
    EXPECT_EQ(s.respond("DELETE", QStringLiteral("/menu-items/") + id).status, 204);
    EXPECT_EQ(s.respond("GET", QStringLiteral("/combos/") + id).status, 404);
    EXPECT_EQ(
        s.answer("GET", QStringLiteral("/combos")).as_object().at("total").to_number<qint64>(), 5);
    // The composition stays behind.
    EXPECT_TRUE(s.db().table(QStringLiteral("combo_specs")).find(id));
}

} // namespace
} // namespace velto::mock::offers
