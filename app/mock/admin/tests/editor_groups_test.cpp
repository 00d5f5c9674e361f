// The onboarding's modifier groups, options and option recipes on a demo service with the
// administration's answers alone: what a group is made as, what a patch may change, the order of
// options, and the gross quantity an option recipe stores.
#include "test_support.h"

#include "mock/admin/seed.h"

#include <gtest/gtest.h>

namespace velto::mock::admin {
namespace editor_groups_tests {

namespace json = boost::json;
using testing::bodyOf;

using GroupService = testing::AdminEditorService;

// Throws when the row has no "id" or the id is no string, so a malformed answer ends the test here
// instead of going on as an empty id in a later path.
QString idOf(const json::object &row)
{
    return QString::fromStdString(std::string(row.at("id").as_string()));
}

// The refusals run first, on an empty table, then a swap group and a plain one are made and the
// swap is patched. The patch depends on the id and the category type that the swap was given when
// it was made.
TEST(EditorGroups, AGroupIsRefusedInTheServicesWordsOrMadeAsItsEffectSays)
{
    GroupService service;
    // The slug "milk" is what the swap group further down takes its add-on type "milk_type" from,
    // so another slug here changes both expectations there.
    const std::string milk = service.category("milk").toStdString();
    struct Case
    {
        const char *what;
        json::object body;
        std::string error;
    };
    // Each body breaks one rule and fills in what the checks named in the other rows ask for, so
    // the answer can be tied to that rule. "adds with a category" sends no effect at all: a
    // missing effect counts as "adds", which may not carry a swap category.
    const Case refused[] = {
        {"no name",
         {{"selection_type", "single"}},
         "Bad request: Json deserialize error: missing field `name`"},
        {"unknown selection",
         {{"name", "Milk"}, {"selection_type", "any"}},
         "Bad request: selection_type must be 'single' or 'multi'"},
        {"unknown effect",
         {{"name", "Milk"}, {"selection_type", "single"}, {"effect", "drops"}},
         "Bad request: effect must be 'none', 'adds' or 'swaps'"},
        {"swaps without a category",
         {{"name", "Milk"}, {"selection_type", "single"}, {"effect", "swaps"}},
         "Bad request: effect 'swaps' needs swap_category_id"},
        {"adds with a category",
         {{"name", "Milk"}, {"selection_type", "single"}, {"swap_category_id", milk}},
         "Bad request: swap_category_id is only valid with effect 'swaps'"},
        {"another organisation's category",
         {{"name", "Milk"},
          {"selection_type", "single"},
          {"effect", "swaps"},
          {"swap_category_id", "nope"}},
         "Bad request: Swap category not found in this organization"},
    };
    for (const Case &c : refused) {
        const MockResponse response = service.send("POST", "/modifier-groups", c.body);
        EXPECT_EQ(response.status, 400) << c.what;
        // The expected text is wrapped in a json::value so that both sides of the comparison have
        // the same type.
        EXPECT_EQ(bodyOf(response)["error"], json::value(c.error)) << c.what;
    }
    // This has to come before the first accepted POST: with six refusals behind it, a row here
    // would mean that a group was stored before its body was checked.
    EXPECT_TRUE(service.db().table(QStringLiteral("modifier_groups")).isEmpty());

    // A swap is one choice of at most one, its add-on type from the category.
    const json::object swap = service.ok("POST", "/modifier-groups",
                                         json::object{{"name", "Milk"},
                                                      {"selection_type", "multi"},
                                                      {"min_selections", 3},
                                                      {"max_selections", 5},
                                                      {"effect", "swaps"},
                                                      {"swap_category_id", milk},
                                                      {"legacy_addon_type", "extra"}},
                                         201);
    // What was sent as "multi", 3 and 5 is overruled by the effect and comes back as "single", 1
    // and 1, without a refusal.
    EXPECT_EQ(swap.at("selection_type"), "single");
    EXPECT_EQ(swap.at("min_selections"), 1);
    EXPECT_EQ(swap.at("max_selections"), 1);
    // The "extra" in the body gives way to the type of the milk category.
    EXPECT_EQ(swap.at("legacy_addon_type"), "milk_type");
    EXPECT_EQ(swap.at("swap_category_slug"), "milk");
    const json::object extras = service.ok(
        "POST", "/modifier-groups",
        json::object{{"name", "Extras"}, {"selection_type", "multi"}, {"min_selections", 1.9}},
        201);
    // No effect was sent, so this is the default.
    EXPECT_EQ(extras.at("effect"), "adds");
    // The fraction is cut, not rounded: 1.9 becomes 1, where rounding would give 2.
    EXPECT_EQ(extras.at("min_selections"), 1);
    // A maximum that was not sent is present as null, meaning that the key itself is part of the
    // answer; at() would throw without it.
    EXPECT_TRUE(extras.at("max_selections").is_null());

    // A patch renames but keeps the effect and the add-on type; a null max clears it.
    const json::object patched
        = service.ok("PATCH", QStringLiteral("/modifier-groups/%1").arg(idOf(swap)),
                     json::object{{"name", "Milks"},
                                  {"effect", "adds"},
                                  {"legacy_addon_type", "extra"},
                                  {"max_selections", nullptr}},
                     200);
    EXPECT_EQ(patched.at("name"), "Milks");
    // The body asked for "adds" and was still answered with 200: a patch passes over the effect
    // and the add-on type instead of refusing them.
    EXPECT_EQ(patched.at("effect"), "swaps");
    EXPECT_EQ(patched.at("legacy_addon_type"), "milk_type");
    // The maximum of one that a swap is made with is not put back by a patch, so a swap group can
    // end up without a maximum.
    EXPECT_TRUE(patched.at("max_selections").is_null());
    EXPECT_EQ(service.send("PATCH", "/modifier-groups/nope", json::object{{"name", "x"}}).status,
              404);
}

// Soy is made before Almond, against the order of their names, so that the stored order can be
// told from the order of creation. Almond alone names a replaced ingredient, and the patches at
// the end work on it.
TEST(EditorGroups, OptionsStartAtSortZeroInNameOrderAndKeepTheirReplacedIngredient)
{
    GroupService service;
    const QString oat = service.ingredient("Oat milk", "ml");
    const json::object group
        = service.ok("POST", "/modifier-groups",
                     json::object{{"name", "Milk"}, {"selection_type", "single"}}, 201);
    const QString options = QStringLiteral("/modifier-groups/%1/options").arg(idOf(group));
    const MockResponse unpriced = service.send("POST", options, json::object{{"name", "Oat"}});
    EXPECT_EQ(bodyOf(unpriced)["error"],
              "Bad request: Json deserialize error: missing field `price`");
    // The price is filled in so that the request gets past the missing field and is refused for
    // its ingredient.
    const MockResponse foreign = service.send(
        "POST", options,
        json::object{{"name", "Oat"}, {"price", 5}, {"replaces_ingredient_id", "nope"}});
    EXPECT_EQ(bodyOf(foreign)["error"],
              "Bad request: Ingredient not found in this organization's catalog");
    const json::object soy = service.ok(
        "POST", options, json::object{{"name", "Soy"}, {"price", 12.9}, {"sort", 7}}, 201);
    // The price is cut to a whole number as well: 12.9 gives 12, not 13.
    EXPECT_EQ(soy.at("price"), 12);
    // The 7 in the body is ignored when an option is made; a sort takes effect through a patch, as
    // Almond's does below.
    EXPECT_EQ(soy.at("sort"), 0);
    const json::object almond = service.ok(
        "POST", options,
        json::object{
            {"name", "Almond"}, {"price", 10}, {"replaces_ingredient_id", oat.toStdString()}},
        201);
    // Reads the group's row afresh at each call, so the names come in the order stored after the
    // latest write. The group must exist, since the result of find() is dereferenced without a
    // check.
    const auto names = [&] {
        std::vector<std::string> out;
        for (const json::value &option : service.db()
                                             .table(QStringLiteral("modifier_groups"))
                                             .find(idOf(group))
                                             ->at("options")
                                             .as_array())
            out.emplace_back(option.at("name").as_string());
        return out;
    };
    // Both options are at the same sort, so the name decides and Almond goes ahead of the older
    // Soy.
    EXPECT_EQ(names(), (std::vector<std::string>{"Almond", "Soy"}));
    const QString almondPath = QStringLiteral("/modifier-options/%1").arg(idOf(almond));
    // Without the key the replaced ingredient stays; a null clears it.
    EXPECT_EQ(service.ok("PATCH", almondPath, json::object{{"sort", 5}}, 200)
                  .at("replaces_ingredient_id"),
              json::value(oat.toStdString()));
    // Sort outranks the name: Almond, now at 5, falls behind Soy at 0.
    EXPECT_EQ(names(), (std::vector<std::string>{"Soy", "Almond"}));
    EXPECT_TRUE(
        service.ok("PATCH", almondPath, json::object{{"replaces_ingredient_id", nullptr}}, 200)
            .at("replaces_ingredient_id")
            .is_null());
    // An empty body is enough here, as the id is what the request fails on.
    EXPECT_EQ(service.send("PATCH", "/modifier-options/nope", json::object{}).status, 404);
}

// Uses one group of the service's own organisation, switched off by a patch, and one of another
// organisation written straight into the table.
TEST(EditorGroups, ListsHideInactiveGroupsAndAnotherOrganisationsOptionIsRefused)
{
    GroupService service;
    const json::object group
        = service.ok("POST", "/modifier-groups",
                     json::object{{"name", "Milk"}, {"selection_type", "single"}}, 201);
    (void)service.ok("PATCH", QStringLiteral("/modifier-groups/%1").arg(idOf(group)),
                     json::object{{"is_active", false}}, 200);
    const QString org = QString::fromStdString(service.org);
    // "true" and "1" switch the flag on and list the one inactive group. "yes" counts as off and
    // gives an empty list, not an error.
    for (const auto &[flag, count] :
         {std::pair{"true", 1U}, std::pair{"1", 1U}, std::pair{"yes", 0U}}) {
        const MockResponse listed = service.send("GET", "/modifier-groups", nullptr,
                                                 {{"org_id", {org}}, {"include_inactive", {flag}}});
        // An error answer would be an object, and as_array() would throw on it, so this also
        // requires a list for each spelling.
        EXPECT_EQ(json::parse(listed.body.toStdString()).as_array().size(), count) << flag;
    }
    // The other organisation's group is found, then refused.
    json::object other{
        {"org_id", AdminSeed::teyvoOrg().toStdString()},
        {"name", "Theirs"},
        {"options", json::array{json::object{{"id", "their-option"}, {"name", "x"}}}}};
    (void)service.db().table(QStringLiteral("modifier_groups")).insert(std::move(other), false);
    const MockResponse theirs
        = service.send("PATCH", "/modifier-options/their-option", json::object{{"name", "y"}});
    // An unknown option id gives 404, as in the test before, so the lookup must reach across
    // organisations before access is checked. Narrowing it to the caller's own groups would turn
    // this 403 into a 404.
    EXPECT_EQ(theirs.status, 403);
    EXPECT_EQ(bodyOf(theirs)["error"], "Forbidden: Access to this org is not allowed");
}

// Quantities are sent as usable amounts and stored as gross ones in the ingredient's own unit.
// Refusals come first, then a stored recipe, then one line sent back after its stored value was
// changed by hand.
TEST(EditorGroups, AnOptionRecipeStoresTheGrossQuantityAndKeepsItWhenSentBack)
{
    GroupService service;
    // Kept in kg while the lines send grams, so each accepted flour line needs a conversion.
    const QString flour = service.ingredient("Flour", "kg");
    // A yield of 50 means that half of the gross quantity is usable, so the stored quantity is
    // twice the one sent.
    const QString beans = service.ingredient("Beans", "g", {{"yield_pct", 50}});
    const json::object group
        = service.ok("POST", "/modifier-groups",
                     json::object{{"name", "Extras"}, {"selection_type", "multi"}}, 201);
    const json::object option
        = service.ok("POST", QStringLiteral("/modifier-groups/%1/options").arg(idOf(group)),
                     json::object{{"name", "Shot"}, {"price", 500}}, 201);
    const QString recipe = QStringLiteral("/modifier-options/%1/recipe").arg(idOf(option));
    // Without a label the line still carries "size_label", as null; the key is not left out.
    const auto line
        = [](const QString &id, double quantity, const char *unit, json::value label = nullptr) {
              return json::object{{"ingredient_id", id.toStdString()},
                                  {"quantity", quantity},
                                  {"unit", unit},
                                  {"size_label", label}};
          };
    struct Case
    {
        const char *what;
        // A json::value and not an array, because the first case sends an object where a list is
        // expected.
        json::value body;
        std::string error;
    };
    // "small" and " small " count as the same label, so labels are trimmed before duplicates are
    // looked for. In the last case 0.0004 g is 0.0000004 kg, which rounds to nothing in the base
    // unit and is refused instead of being stored as zero.
    const Case refused[] = {
        {"not a list", json::object{}, "Bad request: Json deserialize error: expected a sequence"},
        {"a line without a unit",
         json::array{json::object{{"ingredient_id", "x"}, {"quantity", 1}}},
         "Bad request: Json deserialize error: invalid recipe line"},
        {"twice under one label",
         json::array{line(beans, 1, "g", "small"), line(beans, 2, "g", " small ")},
         "Bad request: Duplicate ingredient in option recipe"},
        {"an unknown ingredient", json::array{line(QStringLiteral("nope"), 1, "g")},
         "Bad request: Linked ingredient not found in this organization's catalog"},
        {"mass as volume", json::array{line(flour, 100, "ml")},
         "Bad request: cannot convert ml to kg"},
        {"too small", json::array{line(flour, 0.0004, "g")},
         "Bad request: quantity 0.0004 g is too small for base unit kg (rounds to 0)"},
    };
    for (const Case &c : refused) {
        const MockResponse response = service.send("PUT", recipe, c.body);
        EXPECT_EQ(response.status, 400) << c.what;
        EXPECT_EQ(bodyOf(response)["error"], json::value(c.error)) << c.what;
    }

    // Uses EXPECT because the lambda returns a value, and a gtest ASSERT can leave only a function
    // that returns void. After a failed status the parse still runs, so the answer's text is
    // printed first.
    const auto stored = [&](json::array lines) {
        const MockResponse response = service.send("PUT", recipe, std::move(lines));
        EXPECT_EQ(response.status, 200) << response.text().toStdString();
        return json::parse(response.body.toStdString()).as_array();
    };
    // 250 g of flour kept in kg; beans at half yield are grossed up; one ingredient per label.
    const json::array first = stored(json::array{
        line(flour, 250, "g"), line(beans, 0.51, "g", "small"), line(beans, 0.51, "g", "large")});
    // An ASSERT, since the lines below index into the list. Beans count twice in it: their labels
    // differ, so they are no duplicate.
    ASSERT_EQ(first.size(), 3U);
    // 250 g / 1000 = 0.25 kg, with no yield to gross it up.
    EXPECT_EQ(first[0].at("quantity"), 0.25);
    EXPECT_EQ(first[0].at("unit"), "kg");
    // 0.51 g usable / 0.5 yield = 1.02 g gross.
    EXPECT_EQ(first[1].at("quantity"), 1.02);
    EXPECT_EQ(first[1].at("size_label"), "small");
    // A line stored as 1.021 shows 0.51 usable: sent back, it keeps 1.021.
    json::object &groupRow
        = *service.db().table(QStringLiteral("modifier_groups")).find(idOf(group));
    groupRow["options"].as_array()[0].as_object()["recipe"].as_array()[1].as_object()["quantity"]
        = 1.021;
    const json::array again = stored(json::array{line(beans, 0.51, "g", "small")});
    // Worked out anew, 0.51 / 0.5 would give 1.02. The stored 1.021 has a usable 0.5105, shown as
    // 0.51, which equals what was sent, so the stored value stays and a save without changes does
    // not drift. The line moved from place 1 to place 0, so it is not matched by position.
    EXPECT_EQ(again[0].at("quantity"), 1.021);
}

} // namespace editor_groups_tests
} // namespace velto::mock::admin
