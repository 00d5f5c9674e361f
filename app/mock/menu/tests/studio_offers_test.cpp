// The studio's writes of what is offered with an item: its own options, the groups attached to
// it, its preparation steps and its meal slot.
#include "mock/menu/tests/test_support.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"

#include <gtest/gtest.h>

namespace velto::mock::menu::studio_offers_tests {
namespace {

namespace json = boost::json;
using namespace testing;
using selling::textAt;

json::string idText(const QString &id)
{
    return json::string(id.toStdString());
}

// The tail must bring its own leading slash. It is read as Latin-1, which suits the plain ASCII
// paths used here, and the item id goes in without escaping.
QString itemPath(const QString &item, const char *tail)
{
    return QStringLiteral("/menu-items/") + item + QLatin1String(tail);
}

// Builds on itself: the options group made by the first good write gives the option id and the
// group id that later steps use, down to offering the espresso's own options to the latte. The
// steps cannot be reordered or run alone.
TEST(StudioOffersTest, OwnOptionsStayApartFromAttachedGroups)
{
    MenuService s;
    const QString espresso = MenuSeedIds::item(u"espresso");
    const json::string milk = idText(MenuSeedIds::ingredient(u"full_milk"));
    // The same ingredient for two sizes is still a duplicate in an option recipe.
    const MockResponse duplicate = s.respond(request(
        "PUT", itemPath(espresso, "/options"),
        {{"options", json::array{json::object{
                         {"name", "Milk shot"},
                         {"price", 500},
                         {"recipe", json::array{json::object{{"ingredient_id", milk},
                                                             {"quantity", 20},
                                                             {"unit", "ml"},
                                                             {"size_label", "Single"}},
                                                json::object{{"ingredient_id", milk},
                                                             {"quantity", 30},
                                                             {"unit", "ml"},
                                                             {"size_label", "Double"}}}}}}}}));
    EXPECT_TRUE(
        duplicate.text().contains(QStringLiteral("Duplicate ingredient in an option recipe")));
    MockTable &groups = s.db().table(QStringLiteral("modifier_groups"));
    // Counted after the refused write and not before it. Had that write left an options group
    // behind, the good write would find and reuse it, the count would not grow, and the check for
    // one more group would fail.
    const std::size_t groupCount = groups.length();

    // The first write makes the item's own options group.
    const json::value made = s.answer(request(
        "PUT", itemPath(espresso, "/options"),
        {{"options",
          json::array{json::object{
              {"name", "Milk shot"},
              {"price", 500},
              {"recipe", json::array{json::object{
                             {"ingredient_id", milk}, {"quantity", 20}, {"unit", "ml"}}}}}}}}));
    ASSERT_EQ(made.as_array().size(), 1u);
    EXPECT_EQ(groups.length(), groupCount + 1);
    const json::string optionId = made.at(0).at("id").as_string();
    // Updating it by id without a recipe keeps the recipe and the stored translations.
    const QString own = [&] {
        // Finds the group by its flag, as the write answers with the options and not with the
        // group's id. It takes the first flagged group, so it relies on the espresso's being the
        // first in the table.
        for (const MockRow &g : groups.rows())
            if (selling::boolAt(*g, "is_item_options"))
                return textAt(*g, "id");
        return QString();
    }();
    (*groups.find(own))["options"].as_array()[0].as_object()["name_translations"]
        = json::object{{"ar", "شوت حليب"}};
    // Sends the id, a new name and a new price, and leaves out the recipe and the translations.
    // For an option with a known id a missing field means keep, which the next checks read back;
    // the translations are read from the table, where they were put by hand.
    const json::value renamed = s.answer(
        request("PUT", itemPath(espresso, "/options"),
                {{"options",
                  json::array{json::object{{"id", optionId}, {"name", "Milk"}, {"price", 600}}}}}));
    EXPECT_EQ(renamed.at(0).at("id").as_string(), optionId);
    EXPECT_EQ(renamed.at(0).at("recipe").as_array().size(), 1u);
    EXPECT_EQ(groups.find(own)->at("options").at(0).at("name_translations"),
              (json::object{{"ar", "شوت حليب"}}));

    // Attaching nothing detaches the shared groups and keeps the own options group.
    const json::value studio = s.answer(
        request("PUT", itemPath(espresso, "/modifier-groups"), {{"groups", json::array()}}));
    EXPECT_TRUE(studio.at("modifier_groups").as_array().empty());
    EXPECT_EQ(studio.at("options").as_array().size(), 1u);
    // Without "groups" nothing changes, the revision included.
    const json::value same = s.answer(request("PUT", itemPath(espresso, "/modifier-groups"), {}));
    // An empty list and a missing one differ: the empty array above detached the shared groups,
    // while this body without the key is no change at all. Equal revisions show that nothing was
    // counted as a write.
    EXPECT_EQ(same.at("catalog_revision"), studio.at("catalog_revision"));
    // Another item's own options cannot be newly attached.
    const MockResponse foreign
        = s.respond(request("PUT", itemPath(MenuSeedIds::item(u"latte"), "/modifier-groups"),
                            {{"groups", json::array{json::object{{"group_id", idText(own)}}}}}));
    // The answer's text is raw JSON, in which a quote inside a message has a backslash before it.
    // The literal therefore spells out both characters; a quote alone, without the backslash,
    // would not be found at this place.
    EXPECT_TRUE(foreign.text().contains(QStringLiteral(
        "Options\\\" is another item's own options, not a group that can be attached")))
        << foreign.text().toStdString();
    EXPECT_TRUE(s.respond(request("PUT", itemPath(espresso, "/modifier-groups"),
                                  {{"groups", json::array{json::object{{"sort", 1}}}}}))
                    .text()
                    .contains(QStringLiteral("Duplicate group in attach-set")));
}

TEST(StudioOffersTest, StepsAreCheckedOneByOne)
{
    MenuService s;
    const QString path = QStringLiteral("/recipes/steps/") + MenuSeedIds::item(u"latte");
    const json::object custom{{"kind", "custom"}, {"title", "Stir"}};
    json::array forty;
    // Forty is the most that passes: this list is accepted with 200, and one more step tips it
    // over. As the same valid step is used throughout, the count alone decides.
    for (int i = 0; i < 40; ++i)
        forty.push_back(custom);
    EXPECT_EQ(s.respond(request("PUT", path, {{"steps", forty}})).status, 200);
    json::array fortyOne = forty;
    fortyOne.push_back(custom);
    EXPECT_TRUE(s.respond(request("PUT", path, {{"steps", fortyOne}}))
                    .text()
                    .contains(QStringLiteral("At most 40 steps")));
    MockTable &presets = s.db().table(QStringLiteral("recipe_step_presets"));
    // In this table the id doubles as the slug, which is why the value works both for find() and
    // as preset_slug. The preset is switched off before the rows run, so the first row names one
    // that exists but is inactive.
    const QString slug = textAt(*presets.rows().front(), "id");
    (*presets.find(slug))["is_active"] = false;
    struct Row
    {
        const char *name;
        json::object step;
        const char *error;
    };
    // Each request holds one step, so the messages speak of step 1: they count from one. Blank
    // text is treated as absent, both for the slug and for the title. The last note has 281
    // characters, one over the limit; the accepted write further down sends 280.
    const Row rows[] = {
        {"inactive preset",
         {{"kind", "preset"}, {"preset_slug", idText(slug)}},
         "Step 1: no such step"},
        {"preset without slug",
         {{"kind", "preset"}, {"preset_slug", "  "}},
         "Step 1 needs a preset"},
        {"custom without a name", {{"kind", "custom"}, {"title", " "}}, "Step 1 needs a name"},
        {"unknown kind", {{"kind", "video"}}, "Step 1: unknown kind 'video'"},
        {"note too long",
         {{"kind", "custom"}, {"title", "Stir"}, {"note", std::string(281, 'x')}},
         "Step 1's note is too long"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const MockResponse response
            = s.respond(request("PUT", path, {{"steps", json::array{row.step}}}));
        EXPECT_TRUE(response.text().contains(QString::fromUtf8(row.error)))
            << response.text().toStdString();
    }
    // A custom step with only an Arabic title shows it in both languages.
    const json::value saved = s.answer(
        request("PUT", path,
                {{"steps", json::array{json::object{{"kind", "custom"}, {"title_ar", "قلّب"}},
                                       json::object{{"kind", "custom"},
                                                    {"title", "Pour"},
                                                    {"note", std::string(280, 'x')}}}}}));
    ASSERT_EQ(saved.as_array().size(), 2u);
    EXPECT_EQ(saved.at(0).at("name"), json::value("قلّب"));
    EXPECT_EQ(saved.at(0).at("name_ar"), json::value("قلّب"));
}

// Starts with a combo whose slot names the latte directly, then turns to slots that match by
// category. The accepted writes are expected to answer 204, which carries no body, so what was
// stored is read from the item's row.
TEST(StudioOffersTest, MealTargetsMustOfferTheItem)
{
    MenuService s;
    const QString latte = MenuSeedIds::item(u"latte");
    MockTable &items = s.db().table(QStringLiteral("menu_items"));
    items.insert(json::object{{"id", "combo-1"},
                              {"org_id", idText(SeedIds::oakrunOrg())},
                              {"name", "Breakfast"},
                              {"kind", "combo"}},
                 false);
    // A combo takes two rows with the same id: the item row says that it is a combo, and this spec
    // row holds its slots.
    s.db()
        .table(QStringLiteral("combo_specs"))
        .insert(json::object{{"id", "combo-1"},
                             {"slots", json::array{json::object{
                                           {"id", "drink"},
                                           {"choices", json::array{json::object{
                                                           {"menu_item_id", idText(latte)}}}}}}}},
                false);
    const QString path = itemPath(latte, "/meal");
    // Names a combo but no slot. This gets a message of its own, apart from the one for a slot
    // that does not fit. Sending both as null, further down, is accepted and clears the meal.
    const MockResponse half = s.respond(request("PUT", path, {{"combo_id", "combo-1"}}));
    EXPECT_EQ(half.status, 400);
    EXPECT_TRUE(half.text().contains(QStringLiteral("MEAL_TARGET_INVALID")));
    EXPECT_TRUE(
        half.text().contains(QStringLiteral("Give both the combo and its slot, or neither.")));
    // The combo and slot are the same pair that the next request gets accepted, so the refusal
    // comes down to the item: the mocha is not among the slot's choices.
    EXPECT_TRUE(s.respond(request("PUT", itemPath(MenuSeedIds::item(u"mocha"), "/meal"),
                                  {{"combo_id", "combo-1"}, {"slot_id", "drink"}}))
                    .text()
                    .contains(QStringLiteral("That combo has no slot for this item.")));
    EXPECT_EQ(
        s.respond(request("PUT", path, {{"combo_id", "combo-1"}, {"slot_id", "drink"}})).status,
        204);
    EXPECT_EQ(items.find(latte)->at("meal").at("slot_id"), json::value("drink"));
    EXPECT_EQ(s.respond(request("PUT", path, {{"combo_id", nullptr}, {"slot_id", nullptr}})).status,
              204);
    EXPECT_TRUE(items.find(latte)->at("meal").is_null());

    // A slot offers an item by its id, or by its category only where the choice names no item.
    const json::string hot = idText(textAt(*items.find(latte), "category_id"));
    // Writes both rows of a combo under one id, with a single slot called "slot", so the cases
    // below differ just in what is passed in. A null org stands for Oakrun; deleted sets the
    // item's deleted_at and leaves the spec in place.
    const auto combo = [&](const char *id, const char *org, json::array choices,
                           bool deleted = false) {
        items.insert(json::object{{"id", id},
                                  {"org_id", org ? json::value(org)
                                                 : json::value(idText(SeedIds::oakrunOrg()))},
                                  {"kind", "combo"},
                                  {"deleted_at", deleted ? json::value("2026-09-01T00:00:00.000Z")
                                                         : json::value(nullptr)}},
                     false);
        s.db()
            .table(QStringLiteral("combo_specs"))
            .insert(json::object{{"id", id},
                                 {"slots",
                                  json::array{json::object{{"id", "slot"}, {"choices", choices}}}}},
                    false);
    };
    const json::array byCategory{json::object{{"category_id", hot}}};
    combo("by-category", nullptr, byCategory);
    combo("elsewhere", "another-org", byCategory);
    combo("deleted", nullptr, byCategory, true);
    // This choice carries the latte's category but names the mocha. The named item decides and the
    // category is then ignored, so the latte is refused although its category matches.
    combo("other-item", nullptr,
          json::array{json::object{{"menu_item_id", idText(MenuSeedIds::item(u"mocha"))},
                                   {"category_id", hot}}});
    // The one accepted target comes first, and the order matters: the refusals after it must leave
    // the stored meal alone, which the last check of the test confirms by still finding
    // "by-category".
    const struct
    {
        const char *combo;
        int status;
    } targets[] = {{"by-category", 204},
                   {"elsewhere", 400},
                   {"deleted", 400},
                   {"other-item", 400},
                   {"missing-combo", 400}};
    for (const auto &row : targets) {
        SCOPED_TRACE(row.combo);
        const MockResponse response
            = s.respond(request("PUT", path, {{"combo_id", row.combo}, {"slot_id", "slot"}}));
        EXPECT_EQ(response.status, row.status) << response.text().toStdString();
        if (row.status == 400) {
            EXPECT_TRUE(
                response.text().contains(QStringLiteral("That combo has no slot for this item.")));
        }
    }
    // A plain item is no combo to be a meal of.
    EXPECT_TRUE(
        s.respond(request("PUT", path,
                          {{"combo_id", idText(MenuSeedIds::item(u"mocha"))}, {"slot_id", "slot"}}))
            .text()
            .contains(QStringLiteral("That combo has no slot for this item.")));
    EXPECT_EQ(items.find(latte)->at("meal").at("combo_id"), json::value("by-category"));
}

// Re-attaching a group keeps its attachment; an included option must be the group's own.
TEST(StudioOffersTest, ReattachingKeepsTheAttachmentAndChecksIncludedOptions)
{
    MenuService s;
    const QString latte = MenuSeedIds::item(u"latte");
    const QString path = itemPath(latte, "/modifier-groups");
    const json::string milk = idText(MenuSeedIds::group(u"milk"));
    const json::value before = s.answer(request("GET", itemPath(latte, "/studio")));
    // Starts out as JSON null and stays so if the latte has no milk group, which the assertion
    // catches. Without a real id here, the later comparison would prove nothing.
    json::value attachment;
    for (const json::value &group : before.at("modifier_groups").as_array()) {
        if (group.at("group_id") == json::value(milk))
            attachment = group.at("attachment_id");
    }
    ASSERT_FALSE(attachment.is_null());
    // The list is the whole set of attachments, so naming the milk group alone detaches any
    // others. The milk group was attached already and must keep its attachment_id even though its
    // settings change.
    const json::value after = s.answer(request(
        "PUT", path,
        {{"groups",
          json::array{json::object{{"group_id", milk},
                                   {"max_override", 1.7},
                                   {"included_option_ids",
                                    json::array{idText(MockSeed::optionId(u"milk", u"oat"))}}}}}}));
    ASSERT_EQ(after.at("modifier_groups").as_array().size(), 1u);
    const json::object &kept = after.at("modifier_groups").at(0).as_object();
    EXPECT_EQ(kept.at("attachment_id"), attachment);
    // The fractional 1.7 is cut down to 1, not rounded to 2.
    EXPECT_EQ(kept.at("max").as_int64(), 1);
    // One request is one revision step, even when it changes an attachment and detaches others.
    // The two refused writes below must add none.
    EXPECT_EQ(after.at("catalog_revision").as_int64(),
              before.at("catalog_revision").as_int64() + 1);

    const MockResponse foreign = s.respond(
        request("PUT", path,
                {{"groups", json::array{json::object{
                                {"group_id", milk},
                                {"included_option_ids",
                                 json::array{idText(MockSeed::optionId(u"extras", u"shot"))}}}}}}));
    EXPECT_TRUE(foreign.text().contains(
        QStringLiteral("included_option_ids must be options of the group")));
    EXPECT_TRUE(s.respond(request("PUT", path,
                                  {{"groups", json::array{json::object{{"group_id", "nope"}}}}}))
                    .text()
                    .contains(QStringLiteral(
                        "One or more modifier groups do not exist in this organization")));
    EXPECT_EQ(s.answer(request("GET", itemPath(latte, "/studio"))).at("catalog_revision"),
              after.at("catalog_revision"));
}

// A swap group attached offering only the option ticked left the recipe's own line out of the
// offer, so the pick was priced and deducted as an added option on top of the drink's beans.
TEST(StudioPreviewTest, AGroupOfferingOnlyOneOptionStillSwapsOverItsDefault)
{
    MenuService s;
    const QString espresso = MenuSeedIds::item(u"espresso");
    const QString ethiopia = MockSeed::optionId(u"beans", u"ethiopia");
    // where() returns handles to the stored rows, so setting included_option_ids through the first
    // one changes what the preview reads. The assertion makes sure that there is a first, and no
    // second link that would keep the old offer.
    MockRows links
        = s.db().table(QStringLiteral("item_group_links")).where([&](const json::object &l) {
              return textAt(l, "menu_item_id") == espresso
                     && textAt(l, "group_id") == MenuSeedIds::group(u"beans");
          });
    ASSERT_EQ(links.size(), 1u);
    (*links.front())["included_option_ids"] = json::array{idText(ethiopia)};

    const json::value swapped = s.answer(request("POST", itemPath(espresso, "/preview"),
                                                 {{"option_ids", json::array{idText(ethiopia)}}}));
    const json::object &line = swapped.at("price").at("options").at(0).as_object();
    // The attachment offers Ethiopia alone, yet the reason names House blend: the default is found
    // among the group's options even when it is not one of those offered.
    EXPECT_EQ(line.at("reason").as_string(), "swap over House blend");
    EXPECT_EQ(line.at("price_delta").as_int64(), 2500);
    // Swaps are counted, not just looked for: exactly one line must be replaced. No line may have
    // the source "option", as that would deduct the picked beans on top of the drink's own.
    int swaps = 0;
    for (const json::value &d : swapped.at("deductions").as_array()) {
        EXPECT_NE(d.at("source"), json::value("option")) << json::serialize(d);
        swaps += d.at("source") == json::value("swap") ? 1 : 0;
    }
    EXPECT_EQ(swaps, 1);
}

} // namespace
} // namespace velto::mock::menu::studio_offers_tests

namespace velto::mock::menu::studio_offers_tests {
namespace {

// A swap group made by hand and attached offering only "Oat milk": the pick must swap the drink's
// milk, priced over the group's default when it has one, never be added on top of the milk as an
// option (0.14 of oat milk instead of its 180 ml in place of the full cream).
TEST(StudioPreviewTest, AHandMadeSwapGroupOfferingOneOptionSwapsTheRecipesLine)
{
    // withDefault decides whether the group gets an option for full cream, the milk in the latte's
    // recipe. With it the reason names that option, "Full cream"; without it, the reason names the
    // ingredient itself, "Full cream milk".
    const struct
    {
        const char *name;
        bool withDefault;
        const char *reason;
    } rows[] = {
        {"with a default option", true, "swap over Full cream"},
        // No option matches the recipe's milk: no default, the full price, the line still swapped.
        {"without a default option", false, "swap over Full cream milk"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A new service for each row, so the group and options made for one case do not exist in
        // the next.
        MenuService s;
        const QString latte = MenuSeedIds::item(u"latte");
        const json::value group = s.answer(
            request("POST", "/modifier-groups",
                    {{"name", "Milk choice"},
                     {"selection_type", "single"},
                     {"effect", "swaps"},
                     {"swap_category_id", idText(MenuSeedIds::ingredientCategory(u"milk"))}}));
        const QString groupId = QString::fromStdString(std::string(group.at("id").as_string()));
        // Takes two requests, as the recipe is written through a route of its own once the option
        // has an id. The 1 ml is far from the drink's 180 ml, so the deducted amount later tells
        // whose quantity was used.
        const auto option = [&](const char *name, qint64 price, const char16_t *ingredient) {
            const json::value made = s.answer(
                request("POST", QStringLiteral("/modifier-groups/") + groupId + "/options",
                        {{"name", name}, {"price", price}, {"is_active", true}}));
            const QString id = QString::fromStdString(std::string(made.at("id").as_string()));
            // The body of this route is a bare array, so it is set on the finished request instead
            // of being passed as named fields.
            api::ApiRequest recipe
                = request("PUT", QStringLiteral("/modifier-options/") + id + "/recipe");
            recipe.body = json::array{
                json::object{{"ingredient_id", idText(MenuSeedIds::ingredient(ingredient))},
                             {"quantity", 1},
                             {"unit", "ml"}}};
            (void)s.answer(recipe);
            return id;
        };
        // The returned id is dropped because this option is left out of included_option_ids: it
        // belongs to the group but is not offered on the latte.
        if (row.withDefault)
            (void)option("Full cream", 0, u"full_milk");
        const QString oat = option("Oat milk", 2500, u"oat_milk");
        (void)s.answer(request(
            "PUT", itemPath(latte, "/modifier-groups"),
            {{"groups",
              json::array{json::object{{"group_id", idText(groupId)},
                                       {"included_option_ids", json::array{idText(oat)}}}}}}));

        const json::value swapped = s.answer(
            request("POST", itemPath(latte, "/preview"),
                    {{"size_label", "Regular"}, {"option_ids", json::array{idText(oat)}}}));
        const json::object &line = swapped.at("price").at("options").at(0).as_object();
        EXPECT_EQ(line.at("reason").as_string(), row.reason);
        // Comes out the same in both cases: 2500 minus the default's price of 0, or the full 2500
        // when there is no default.
        EXPECT_EQ(line.at("price_delta").as_int64(), 2500);
        int oatLines = 0;
        for (const json::value &d : swapped.at("deductions").as_array()) {
            EXPECT_NE(d.at("source"), json::value("option")) << json::serialize(d);
            EXPECT_NE(d.at("ingredient_id").as_string(),
                      MenuSeedIds::ingredient(u"full_milk").toStdString());
            if (d.at("source") == json::value("swap")) {
                ++oatLines;
                EXPECT_EQ(d.at("ingredient_id").as_string(),
                          MenuSeedIds::ingredient(u"oat_milk").toStdString());
                // The recipe's 180, not the option's own 1. to_number accepts an integer or a
                // floating value, so the check does not depend on which of the two the answer
                // holds.
                EXPECT_EQ(d.at("quantity").to_number<double>(), 180);
            }
        }
        EXPECT_EQ(oatLines, 1);
    }
}

TEST(StudioPreviewTest, QuantitiesAreBoundedAndCostsMayBeIncomplete)
{
    MenuService s;
    const QString latte = itemPath(MenuSeedIds::item(u"latte"), "/preview");
    // Quantities are cut to whole numbers and held between 1 and 999: 2.9 gives 2, 1000 gives 999,
    // and 0 and -3 give 1. 1e300 does not fit a 64-bit integer, so the limits must come before the
    // conversion, which C++ leaves undefined for such values.
    const struct
    {
        json::value sent;
        std::int64_t answered;
    } quantities[] = {{0, 1}, {-3, 1}, {2.9, 2}, {1000, 999}, {1e300, 999}, {-1e300, 1}};
    for (const auto &row : quantities) {
        SCOPED_TRACE(json::serialize(row.sent));
        const json::value answer = s.answer(request("POST", latte, {{"quantity", row.sent}}));
        EXPECT_EQ(answer.at("quantity").as_int64(), row.answered);
        // With no options picked, the total is the base times the quantity, so this shows that the
        // limited quantity is the one priced, not the one sent.
        EXPECT_EQ(answer.at("price").at("total").as_int64(),
                  row.answered * answer.at("price").at("base").as_int64());
    }

    // The pistachio paste has no cost: the others are still summed, the margin is unknown.
    const json::value pistachio
        = s.answer(request("POST", itemPath(MenuSeedIds::item(u"pistachio_latte"), "/preview")));
    EXPECT_EQ(pistachio.at("cost").at("cost_missing"), json::value(true));
    EXPECT_GT(pistachio.at("cost").at("total").as_int64(), 0);
    EXPECT_TRUE(pistachio.at("cost").at("margin_pct").is_null());

    // An item with no active size previews at its base price with nothing deducted; naming a
    // size is refused. At no price the margin is unknown.
    for (const std::int64_t price : {500, 0}) {
        SCOPED_TRACE(price);
        MockTable &items = s.db().table(QStringLiteral("menu_items"));
        // Both rounds use the ids "bare" and "bare-r" on one service, so the second put must take
        // the place of the first for the new price to count.
        items.put(
            {{"id", "bare"}, {"org_id", idText(SeedIds::oakrunOrg())}, {"base_price", price}});
        // The item does have a size, but an inactive one, which the preview treats like none: it
        // is neither picked by default nor accepted by its label, as the last check of the round
        // shows.
        s.db()
            .table(QStringLiteral("item_sizes"))
            .put({{"id", "bare-r"},
                  {"menu_item_id", "bare"},
                  {"label", "Regular"},
                  {"is_active", false}});
        const QString bare = itemPath(QStringLiteral("bare"), "/preview");
        const json::value plain = s.answer(request("POST", bare));
        EXPECT_TRUE(plain.at("size_label").is_null());
        EXPECT_EQ(plain.at("price").at("total").as_int64(), price);
        EXPECT_TRUE(plain.at("deductions").as_array().empty());
        EXPECT_EQ(plain.at("cost").at("cost_missing"), json::value(false));
        // At 500 with no cost the margin is (500 - 0) / 500, which is 1. At a price of 0 the same
        // sum would divide by zero, so the answer is null.
        EXPECT_EQ(plain.at("cost").at("margin_pct"),
                  price > 0 ? json::value(1.0) : json::value(nullptr));
        EXPECT_TRUE(
            s.respond(request("POST", bare, {{"size_label", "Regular"}}))
                .text()
                .contains(QStringLiteral("Bad request: Unknown size 'Regular' for this item")));
    }
}

TEST(StudioPreviewTest, SwapsPriceOverTheDefaultAndSkipPackagingOnDineIn)
{
    MenuService s;
    const QString path = itemPath(MenuSeedIds::item(u"espresso"), "/preview");
    const QString house = MockSeed::optionId(u"beans", u"house");
    const QString ethiopia = MockSeed::optionId(u"beans", u"ethiopia");

    const json::value plain = s.answer(request("POST", path));
    EXPECT_EQ(plain.at("quantity").as_int64(), 1);
    // Tells which option stands for the drink's own beans, keyed by group id. It is the one that
    // the swap below is priced against.
    EXPECT_EQ(plain.at("defaults").at(MenuSeedIds::group(u"beans").toStdString()).as_string(),
              house.toStdString());
    EXPECT_EQ(plain.at("price").at("total"), plain.at("price").at("base"));

    const json::value swapped = s.answer(request("POST", path,
                                                 {{"quantity", 2.9},
                                                  {"service_mode", "dine_in"},
                                                  {"option_ids", json::array{idText(ethiopia)}}}));
    EXPECT_EQ(swapped.at("quantity").as_int64(), 2);
    const json::object &line = swapped.at("price").at("options").at(0).as_object();
    EXPECT_EQ(line.at("price_delta").as_int64(), 2500);
    EXPECT_EQ(line.at("reason").as_string(), "swap over House blend");
    // 2.9 is cut to 2, and the swap's extra belongs to each drink: the base plus 2500 is doubled,
    // instead of 2500 being added once to two bases.
    EXPECT_EQ(swapped.at("price").at("total").as_int64(),
              2 * (plain.at("price").at("base").as_int64() + 2500));
    // The checks inside the loop run just for lines that match, so these flags are what proves
    // that such lines were there.
    bool sawSwap = false, sawPackaging = false;
    for (const json::value &d : swapped.at("deductions").as_array()) {
        if (d.at("source") == json::value("swap")) {
            sawSwap = true;
            EXPECT_EQ(d.at("ingredient_id").as_string(),
                      MenuSeedIds::ingredient(u"ethiopia").toStdString());
        }
        if (d.at("source") == json::value("packaging")) {
            sawPackaging = true;
            // On dine-in the packaging stays in the list, marked as skipped and with a note,
            // instead of disappearing from it.
            EXPECT_TRUE(d.at("skipped").as_bool());
            EXPECT_EQ(d.at("note"), json::value("skipped on dine-in"));
        }
    }
    EXPECT_TRUE(sawSwap);
    EXPECT_TRUE(sawPackaging);

    // Picking the default is a swap over itself at no charge.
    const json::value same
        = s.answer(request("POST", path, {{"option_ids", json::array{idText(house)}}}));
    EXPECT_EQ(same.at("price").at("options").at(0).at("price_delta").as_int64(), 0);

    EXPECT_TRUE(s.respond(request("POST", path, {{"size_label", "Huge"}}))
                    .text()
                    .contains(QStringLiteral("Unknown size 'Huge' for this item")));
    EXPECT_TRUE(s.respond(request("POST", path, {{"option_ids", json::array{"nope"}}}))
                    .text()
                    .contains(QStringLiteral("Option nope is not offered on this item")));
}

} // namespace
} // namespace velto::mock::menu::studio_offers_tests

namespace velto::mock::menu::studio_offers_tests {
namespace {

TEST(StudioIngredientEditTest, CostMustNotBeNegative)
{
    MenuService s;
    const QString path = QStringLiteral("/inventory/orgs/") + SeedIds::oakrunOrg()
                         + QStringLiteral("/catalog/") + MenuSeedIds::ingredient(u"sugar");
    EXPECT_TRUE(s.respond(request("PATCH", path, {{"cost_per_unit", -1}}))
                    .text()
                    .contains(QStringLiteral("cost_per_unit must be zero or more")));
    // Zero is on the allowed side of the limit, so an ingredient can be set to cost nothing, while
    // -1 is refused.
    const json::value edited = s.answer(request("PATCH", path, {{"cost_per_unit", 0}}));
    EXPECT_EQ(edited.at("cost_per_unit").to_number<double>(), 0);
    // Another organisation's path is refused before the ingredient is looked up.
    const QString foreign = QStringLiteral("/inventory/orgs/") + SeedIds::quarrowOrg()
                            + QStringLiteral("/catalog/") + MenuSeedIds::ingredient(u"sugar");
    // The two statuses keep two cases apart: a path under another organisation is refused with
    // 403, while the own organisation with an unknown ingredient id gets 404.
    EXPECT_EQ(s.respond(request("PATCH", foreign, {{"name", "x"}})).status, 403);
    EXPECT_EQ(s.respond(request("PATCH",
                                QStringLiteral("/inventory/orgs/") + SeedIds::oakrunOrg()
                                    + QStringLiteral("/catalog/nope"),
                                {{"name", "x"}}))
                  .status,
              404);
}

} // namespace
} // namespace velto::mock::menu::studio_offers_tests
