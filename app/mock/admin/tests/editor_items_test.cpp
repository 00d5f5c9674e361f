// The onboarding's item editor on a demo service with the administration's answers alone: an
// item's sizes where its price lives, the size recipe's stored and usable quantities and cost, the
// groups it attaches and the add-ons they allow, its picture, and the two views it is read back in.
#include "test_support.h"

#include "mock/admin/seed.h"
#include "mock/seed.h"

#include <gtest/gtest.h>

namespace velto::mock::admin {
namespace editor_items_tests {

namespace json = boost::json;
using testing::bodyOf;

// Takes a json::value so that it serves both an element of an array and a whole object, which is
// converted on the way in. Throws when the id is missing or is no string.
QString idOf(const json::value &row)
{
    return QString::fromStdString(std::string(row.at("id").as_string()));
}

// Adds the item routes to the shared service. make() insists on a 201 and hands back the item,
// while putSizes() and putRecipe() return the raw response, so that a test can check a refusal as
// well as a success.
struct ItemService : testing::AdminEditorService
{
    // The base class is constructed before this member, so its insert() can already be used here.
    // Each test builds its own service and so gets its own category.
    QString drinks = insert("categories", {{"name", "Drinks"}, {"deleted_at", nullptr}});

    json::object make(const char *name, std::int64_t price, const QString &category) const
    {
        return ok("POST", "/menu-items",
                  json::object{{"org_id", org},
                               {"category_id", category.toStdString()},
                               {"name", name},
                               {"base_price", price}},
                  201);
    }
    [[nodiscard]] MockResponse putSizes(const json::object &item, json::array sizes) const
    {
        return send("PUT", QStringLiteral("/menu-items/%1/sizes").arg(idOf(item)),
                    json::object{{"sizes", std::move(sizes)}});
    }
    // A null leaves the "lines" key out of the body, which is how the missing field is tested. An
    // empty array is still sent, and clears the recipe.
    [[nodiscard]] MockResponse putRecipe(const QString &sizeId, json::value lines) const
    {
        json::object body;
        if (!lines.is_null())
            body["lines"] = std::move(lines);
        return send("PUT", QStringLiteral("/menu-item-sizes/%1/recipe").arg(sizeId),
                    std::move(body));
    }
    // Counts in the table and not through a route, so that lines left behind by a size that is
    // gone would still be seen.
    [[nodiscard]] std::size_t linesOf(const QString &sizeId) const
    {
        return db()
            .table(QStringLiteral("size_recipe_lines"))
            .where([&](const json::object &row) { return mockField(row, "size_id") == sizeId; })
            .size();
    }
};

// Without the third argument the entry has no "is_active" key at all, which the service treats
// differently from false: a missing flag counts as active.
json::object size(const char *label, std::int64_t price, json::value active = nullptr)
{
    json::object entry{{"label", label}, {"price", price}};
    if (!active.is_null())
        entry["is_active"] = active;
    return entry;
}

json::object line(const QString &ingredient, double quantity, const char *unit)
{
    return {{"ingredient_id", ingredient.toStdString()}, {"quantity", quantity}, {"unit", unit}};
}

// A failure is reported at the lines of this helper and not at the caller's, so the text in "what"
// is what tells the cases apart.
void expectRefused(const MockResponse &response, int status, const std::string &error,
                   const char *what)
{
    EXPECT_EQ(response.status, status) << what;
    EXPECT_EQ(bodyOf(response)["error"], json::value(error)) << what;
}

// One item is followed through its whole life: the size it is made with, refused lists, two
// replacements, then a renamed label. Each step relies on the ids and the revision left by the one
// before.
TEST(EditorItems, AnItemsPriceLivesInItsSizesMatchedByLabel)
{
    ItemService service;
    const json::object made = service.make("Latte", 4500, service.drinks);
    // A new item's price is its one size, which only the full list shows.
    EXPECT_TRUE(made.at("sizes").as_array().empty());
    ASSERT_EQ(made.at("all_sizes").as_array().size(), 1U);
    EXPECT_EQ(made.at("all_sizes").at(0).at("label"), "one_size");
    EXPECT_EQ(made.at("all_sizes").at(0).at("price_override"), 4500);
    // Kept so that the size can be looked up in the table after the first replacement has dropped
    // it.
    const QString oneSize = idOf(made.at("all_sizes").at(0));

    struct Case
    {
        const char *what;
        // Null stands for a body without the "sizes" key.
        json::value sizes;
        std::string error;
    };
    // The repeated "small" has "large" between its two entries, so comparing neighbours would not
    // be enough to find it. The case with no active size would leave the item without a price.
    const Case refused[] = {
        {"no sizes", nullptr, "Bad request: Json deserialize error: missing field `sizes`"},
        {"none active", json::array{size("small", 10, false), size("large", 20, false)},
         "Bad request: A menu item must keep at least one active size — that is where its price "
         "lives."},
        {"a label twice", json::array{size("small", 10), size("large", 20), size("small", 30)},
         "Bad request: Duplicate size label 'small' in request"},
        {"a price that is no number",
         json::array{json::object{{"label", "small"}, {"price", "ten"}}},
         "Bad request: Json deserialize error: invalid type: price"},
    };
    const QString sizes = QStringLiteral("/menu-items/%1/sizes").arg(idOf(made));
    for (const Case &c : refused) {
        json::object body;
        if (!c.sizes.is_null())
            body["sizes"] = c.sizes;
        expectRefused(service.send("PUT", sizes, body), 400, c.error, c.what);
    }

    // One inactive entry beside one without the flag: the second counts as active.
    const MockResponse first
        = service.putSizes(made, json::array{size("small", 4000), size("large", 5500, false)});
    // Stops here on a refusal, as the lines below read fields that an error body does not have.
    ASSERT_EQ(first.status, 200) << first.text().toStdString();
    const json::object studio = bodyOf(first);
    // The studio answer lists active sizes, so "large", sent as inactive, is missing from it.
    ASSERT_EQ(studio.at("sizes").as_array().size(), 1U);
    EXPECT_EQ(studio.at("sizes").at(0).at("price"), 4000);
    // Taken after an accepted write, as the base for the next one: one replacement adds exactly
    // one, however many sizes it holds.
    const std::int64_t revision = studio.at("catalog_revision").as_int64();
    const MockResponse second
        = service.putSizes(made, json::array{size("small", 4200), size("large", 5500)});
    const json::object both = bodyOf(second);
    EXPECT_EQ(both.at("catalog_revision"), revision + 1);
    ASSERT_EQ(both.at("sizes").as_array().size(), 2U);
    const QString small = idOf(both.at("sizes").at(0));
    // The label "small" is in both lists, so the size keeps its id while its price goes from 4000
    // to 4200. Recipes hang on that id, and a new one would cut them loose.
    EXPECT_EQ(idOf(studio.at("sizes").at(0)), small);
    // The item's own price follows its cheapest active size; the "one_size" went.
    const json::object full
        = service.ok("GET", QStringLiteral("/menu-items/%1").arg(idOf(made)), nullptr, 200);
    // The lower of 4200 and 5500; the 4500 the item was made with is gone.
    EXPECT_EQ(full.at("base_price"), 4200);
    // Two and not three: the full list would show an inactive "one_size" too, so that size was
    // removed, not switched off.
    EXPECT_EQ(full.at("all_sizes").as_array().size(), 2U);
    EXPECT_FALSE(service.db().table(QStringLiteral("item_sizes")).find(oneSize));

    // Renaming a label drops that size with its recipe; the one sent again keeps both.
    const QString milk = service.ingredient("Milk", "ml", {{"cost_per_unit", 0.35}});
    // Both sizes get a recipe before the rename, so that the one that is kept and the one that is
    // dropped can be compared afterwards.
    ASSERT_EQ(service.putRecipe(small, json::array{line(milk, 100, "ml")}).status, 200);
    const QString large = idOf(both.at("sizes").at(1));
    ASSERT_EQ(service.putRecipe(large, json::array{line(milk, 200, "ml")}).status, 200);
    // "large" is not in this list and "grande" is new: a label is the size's identity here, so a
    // rename is a removal and an addition.
    const json::object renamed
        = bodyOf(service.putSizes(made, json::array{size("small", 4200), size("grande", 6000)}));
    EXPECT_EQ(idOf(renamed.at("sizes").at(0)), small);
    // 100 ml at 0.35 = 35, so the recipe is still attached and still costed.
    EXPECT_EQ(renamed.at("sizes").at(0).at("cost_piastres"), 35);
    EXPECT_EQ(service.linesOf(small), 1U);
    EXPECT_FALSE(service.db().table(QStringLiteral("item_sizes")).find(large));
    // The lines have to go with their size; otherwise they would stay in the table under an id
    // that no longer exists.
    EXPECT_EQ(service.linesOf(large), 0U);
}

// The counterpart of the test before: for an item that comes from the seed, a size left out of the
// list is switched off, where an item made through the route loses it.
TEST(EditorItems, ASeededItemKeepsTheSizesItNoLongerSendsAsInactive)
{
    ItemService service;
    // A copy, so the changes to its organisation and deletion mark leave the seed itself as it
    // was.
    json::object seeded = service.db().seed().menuItems().at(0).as_object();
    seeded["deleted_at"] = nullptr;
    seeded["org_id"] = service.org;
    const json::object &item = service.db().table(QStringLiteral("menu_items")).insert(seeded);
    // The sizes are written straight into the table, because sending them through the route would
    // already apply the behaviour under test.
    for (const char *label : {"small", "large"})
        (void)service.db()
            .table(QStringLiteral("item_sizes"))
            .insert({{"menu_item_id", item.at("id")},
                     {"label", label},
                     {"price_override", 100},
                     {"is_active", true}},
                    false);
    ASSERT_EQ(service.putSizes(item, json::array{size("small", 100)}).status, 200);
    const json::object full
        = service.ok("GET", QStringLiteral("/menu-items/%1").arg(idOf(item)), nullptr, 200);
    // An ASSERT, because the entry at index 1 is read next. Both sizes are still there although
    // one was sent.
    ASSERT_EQ(full.at("all_sizes").as_array().size(), 2U);
    EXPECT_EQ(full.at("all_sizes").at(1).at("label"), "large");
    EXPECT_EQ(full.at("all_sizes").at(1).at("is_active"), false);
}

// Three ingredients cover the separate concerns: flour needs a unit conversion and has no cost,
// beans have a yield to gross up, and sugar has a plain cost. Refusals come first, then a recipe
// with an unknown cost, one with a full cost and an empty one.
TEST(EditorItems, ASizeRecipeStoresTheGrossQuantityAndCostsTheSize)
{
    ItemService service;
    const json::object made = service.make("Cake", 3000, service.drinks);
    // A new item has exactly one size, and it shows in "all_sizes" alone, so the id is read from
    // there.
    const QString sizeId = idOf(made.at("all_sizes").at(0));
    const QString flour = service.ingredient("Flour", "kg");
    // At a yield of 80, 200 g usable needs 250 g gross. The slug is what the full view later shows
    // as the line's category.
    const QString beans = service.ingredient(
        "Beans", "g", {{"yield_pct", 80}, {"cost_per_unit", 0.06}, {"category_slug", "coffee"}});
    const QString sugar = service.ingredient("Sugar", "g", {{"cost_per_unit", 0.35}});

    struct Case
    {
        const char *what;
        json::value lines;
        int status;
        std::string error;
    };
    // The sugar lines count as duplicates although one is in g and the other in kg: the ingredient
    // decides, not the unit. A line without a unit gets as far as the conversion and is refused
    // there, with "null" as the unit's name.
    const Case refused[] = {
        {"no lines", nullptr, 400, "Bad request: Json deserialize error: missing field `lines`"},
        {"an ingredient twice", json::array{line(sugar, 1, "g"), line(sugar, 2, "kg")}, 400,
         "Bad request: Duplicate ingredient in recipe"},
        {"an unknown ingredient", json::array{line(QStringLiteral("nope"), 1, "g")}, 400,
         "Bad request: Linked ingredient not found in this organization's catalog"},
        {"no unit",
         json::array{json::object{{"ingredient_id", sugar.toStdString()}, {"quantity", 1}}}, 400,
         "Bad request: cannot convert null to g"},
        {"volume as mass", json::array{line(flour, 100, "ml")}, 400,
         "Bad request: cannot convert ml to kg"},
        {"too small", json::array{line(flour, 0.0004, "g")}, 400,
         "Bad request: quantity 0.0004 g is too small for base unit kg (rounds to 0)"},
    };
    // One line is stored first, so that a refusal that had already cleared the recipe would show
    // in the count after the loop.
    ASSERT_EQ(service.putRecipe(sizeId, json::array{line(sugar, 100, "g")}).status, 200);
    for (const Case &c : refused)
        expectRefused(service.putRecipe(sizeId, c.lines), c.status, c.error, c.what);
    // The refusals left the line before them.
    EXPECT_EQ(service.linesOf(sizeId), 1U);
    // An empty list is a valid body, so the unknown size is the one thing wrong with this request.
    expectRefused(service.putRecipe(QStringLiteral("nope"), json::array{}), 404,
                  "Not found: Size not found", "an unknown size");

    const MockResponse costed = service.putRecipe(
        sizeId, json::array{line(flour, 250, "g"), line(beans, 200, "g"), line(sugar, 100, "g")});
    ASSERT_EQ(costed.status, 200) << costed.text().toStdString();
    const json::object result = bodyOf(costed);
    // A reference into "result", which therefore has to stay alive as a named object for as long
    // as the lines are read.
    const json::array &recipe = result.at("recipe").as_array();
    ASSERT_EQ(recipe.size(), 3U);
    // 250 g of flour kept in kg; beans at 80% yield grossed up to 250 and shown as 200 usable.
    EXPECT_EQ(recipe[0].at("quantity"), "0.25");
    // Quantities are text in this view, and flour without a yield has the same usable and gross
    // amount.
    EXPECT_EQ(recipe[0].at("usable_quantity"), "0.25");
    EXPECT_EQ(recipe[0].at("unit"), "kg");
    // 200 g / 0.8 = 250 g gross.
    EXPECT_EQ(recipe[1].at("quantity"), "250");
    EXPECT_EQ(recipe[1].at("usable_quantity"), "200");
    // The cost is taken on the gross quantity: 250 g at 0.06 = 15, where the usable 200 g would
    // give 12.
    EXPECT_EQ(recipe[1].at("line_cost_piastres"), 15);
    // 100 g at 0.35 = 35.
    EXPECT_EQ(recipe[2].at("line_cost_piastres"), 35);
    // Flour has no cost: the size's cost is unknown, the other lines keep theirs.
    EXPECT_TRUE(recipe[0].at("line_cost_piastres").is_null());
    // One line without a cost makes the whole sum unknown. The answer is null and not the partial
    // 50, and the flag beside it says why.
    EXPECT_TRUE(result.at("cost_piastres").is_null());
    EXPECT_EQ(result.at("cost_incomplete"), true);

    // The full view reads the stored lines as reals, with the ingredient's category.
    const json::object full
        = service.ok("GET", QStringLiteral("/menu-items/%1").arg(idOf(made)), nullptr, 200);
    const json::array &rows = full.at("recipes").as_array();
    ASSERT_EQ(rows.size(), 3U);
    // The same stored line is a number here and text in the answer to the PUT, so the two views
    // cannot share one reader.
    EXPECT_EQ(rows[1].at("quantity_used"), 250.0);
    EXPECT_EQ(rows[1].at("usable_quantity"), 200.0);
    EXPECT_EQ(rows[1].at("category"), "coffee");
    // Flour was made without a category slug and falls under "general".
    EXPECT_EQ(rows[0].at("category"), "general");
    EXPECT_EQ(rows[0].at("size_label"), "one_size");

    const json::object priced = bodyOf(
        service.putRecipe(sizeId, json::array{line(beans, 200, "g"), line(sugar, 100, "g")}));
    // Without the flour the sum is complete: 15 + 35 = 50.
    EXPECT_EQ(priced.at("cost_piastres"), 50);
    EXPECT_EQ(priced.at("cost_incomplete"), false);
    const json::object cleared = bodyOf(service.putRecipe(sizeId, json::array{}));
    EXPECT_TRUE(cleared.at("recipe").as_array().empty());
    // An empty recipe has no cost either, but it is not incomplete: a null cost needs the flag to
    // tell "nothing to cost" from "a cost is missing".
    EXPECT_TRUE(cleared.at("cost_piastres").is_null());
    EXPECT_EQ(cleared.at("cost_incomplete"), false);
    // Clearing the recipe is a write like any other and moves the revision on by one.
    EXPECT_EQ(cleared.at("catalog_revision"), priced.at("catalog_revision").as_int64() + 1);
}

// A first attachment sets the base, two refusals must leave it alone, and a second attachment then
// replaces it with a narrower one.
TEST(EditorItems, AttachedAddOnGroupsAllowTheirLinkedOptions)
{
    ItemService service;
    const json::object made = service.make("Flat white", 5000, service.drinks);
    // Both groups hold options with the same ids and differ in their add-on type alone, so the ids
    // the item allows show whether that type is respected.
    const auto group = [&](json::value addonType) {
        return service.insert(
            "modifier_groups",
            {{"name", "Milk"},
             {"legacy_addon_type", addonType},
             {"options", json::array{json::object{{"id", "oat"}}, json::object{{"id", "soy"}}}}});
    };
    const std::string milk = group("milk_type").toStdString();
    const std::string sizes = group(nullptr).toStdString();
    // A row with little more than another organisation's id: the group exists, and still has to be
    // refused as if it did not.
    const std::string theirs(service.db()
                                 .table(QStringLiteral("modifier_groups"))
                                 .insert({{"org_id", AdminSeed::teyvoOrg().toStdString()}})
                                 .at("id")
                                 .as_string());
    const QString path = QStringLiteral("/menu-items/%1/modifier-groups").arg(idOf(made));
    const auto attach = [&](json::array groups) {
        return service.send("PUT", path, json::object{{"groups", std::move(groups)}});
    };
    // Attaches the milk group and keeps the revision in one step. It has to run before the
    // refusals, which are measured against it.
    const std::int64_t before = bodyOf(attach(json::array{json::object{{"group_id", milk}}}))
                                    .at("catalog_revision")
                                    .as_int64();
    expectRefused(
        attach(json::array{json::object{{"group_id", sizes}}, json::object{{"group_id", sizes}}}),
        400, "Bad request: Duplicate group in attach-set", "a group twice");
    expectRefused(attach(json::array{json::object{{"group_id", theirs}}}), 400,
                  "Bad request: One or more modifier groups do not exist in this organization",
                  "another organisation's group");
    const QString item = QStringLiteral("/menu-items/%1").arg(idOf(made));
    const json::object kept = service.ok("GET", item, nullptr, 200);
    // The first link survived both refusals. It was sent without a list of options, which allows
    // all of the group's: "oat" and "soy".
    EXPECT_EQ(kept.at("allowed_addon_ids"), (json::array{"oat", "soy"}));

    // Only a group with an add-on type allows options, limited to the link's list.
    const json::object studio = bodyOf(attach(json::array{
        json::object{{"group_id", sizes}},
        json::object{{"group_id", milk}, {"included_option_ids", json::array{"soy"}}}}));
    // One step on from the first attachment, so the two refused requests in between did not count.
    EXPECT_EQ(studio.at("catalog_revision"), before + 1);
    // "oat" is gone although the group without an add-on type has an option of that id and no
    // limit, so that group adds nothing to the list.
    EXPECT_EQ(service.ok("GET", item, nullptr, 200).at("allowed_addon_ids"), (json::array{"soy"}));
    const MockRows links = service.db().table(QStringLiteral("item_group_links")).rows();
    // The table holds two links, not three: the new set replaced the first link to the milk group
    // instead of being added to it.
    ASSERT_EQ(links.size(), 2U);
    // The sort comes from the place in the request, counted from zero; none was sent.
    EXPECT_EQ(links[1]->at("sort"), 1);
    // A body without a list changes nothing.
    EXPECT_EQ(bodyOf(service.send("PUT", path, json::object{})).at("catalog_revision"), before + 1);
}

// Three items in two categories serve the list, and the espresso then goes through the patch and
// the upload. The order matters at the end, as the patch clears the picture that the upload has to
// set.
TEST(EditorItems, ItemsAreListedByCategoryPatchedAndGivenAPicture)
{
    ItemService service;
    const QString food = service.insert("categories", {{"name", "Food"}});
    (void)service.make("latte", 4000, service.drinks);
    const json::object espresso = service.make("Espresso", 3000, service.drinks);
    (void)service.make("Bagel", 2500, food);
    const QString org = QString::fromStdString(service.org);
    const MockResponse listed = service.send(
        "GET", "/menu-items", nullptr, {{"org_id", {org}}, {"category_id", {service.drinks}}});
    const json::array rows = json::parse(listed.body.toStdString()).as_array();
    // The bagel is left out by the category filter.
    ASSERT_EQ(rows.size(), 2U);
    // Listed by name and not by creation, as the latte was made first.
    EXPECT_EQ(rows[0].at("name"), "Espresso");
    EXPECT_EQ(rows[1].at("name"), "latte");
    expectRefused(service.send("GET", "/menu-items"), 400,
                  "Bad request: Query deserialize error: missing field `org_id`", "no org");

    const json::object theirs{{"org_id", AdminSeed::teyvoOrg().toStdString()}};
    // The id of a category that does exist, but in another organisation. It is used twice, to
    // refuse a new item and to refuse moving an item into it.
    const QString foreign = QString::fromStdString(std::string(
        service.db().table(QStringLiteral("categories")).insert(theirs).at("id").as_string()));
    struct Made
    {
        const char *what;
        json::object body;
        std::string error;
    };
    // The bodies are otherwise complete, so each is refused for the field or the category that its
    // row names.
    const Made refused[] = {
        {"no name",
         {{"org_id", service.org}, {"base_price", 1}},
         "Bad request: Json deserialize error: missing field `name`"},
        {"no price",
         {{"org_id", service.org}, {"name", "Tea"}},
         "Bad request: Json deserialize error: missing field `base_price`"},
        {"another organisation's category",
         {{"org_id", service.org},
          {"name", "Tea"},
          {"base_price", 1},
          {"category_id", foreign.toStdString()}},
         "Bad request: Category not found in this organization"},
    };
    for (const Made &c : refused)
        expectRefused(service.send("POST", "/menu-items", c.body), 400, c.error, c.what);

    const QString path = QStringLiteral("/menu-items/%1").arg(idOf(espresso));
    expectRefused(service.send("PATCH", path, json::object{{"category_id", foreign.toStdString()}}),
                  400, "Bad request: Category not found in this organization", "a foreign move");
    const json::object patched
        = service.ok("PATCH", path,
                     json::object{{"name_translations", json::object{{"ar", "إسبريسو"}}},
                                  {"base_price", 3500},
                                  {"description", nullptr},
                                  {"image_url", nullptr}},
                     200);
    // The Arabic name was sent alone, and the English one is still there beside it: the
    // translations are merged, not replaced.
    EXPECT_EQ(patched.at("name_translations"),
              (json::object{{"en", "Espresso"}, {"ar", "إسبريسو"}}));
    // This is the item's own price. After the patch it is 3500 while the size stays at the 3000 it
    // was made with, so the two can differ until the sizes are sent again.
    EXPECT_EQ(patched.at("base_price"), 3500);
    // The size keeps its price: a patch does not reprice.
    const json::object full = service.ok("GET", path, nullptr, 200);
    EXPECT_EQ(full.at("all_sizes").at(0).at("price_override"), 3000);

    // The picture is kept inline, as a data address of its type.
    const QString upload = QStringLiteral("/uploads/menu-items/%1").arg(idOf(espresso));
    // A request without a file, for an item that exists, so the missing picture is the reason for
    // the refusal.
    api::ApiRequest empty = testing::request("POST", upload);
    expectRefused(service.respond(std::move(empty)), 400,
                  "Bad request: No image file received in field 'image'", "no image");
    api::ApiRequest picture = testing::request("POST", upload);
    // The field must be called "image", the name the refusal above asks for. The length of 4 is
    // given outright, so the bytes are taken as they are, without a terminating zero.
    picture.files.push_back({QStringLiteral("image"), QStringLiteral("cup.png"),
                             QByteArray("\x89PNG", 4), QStringLiteral("image/png")});
    const json::object answer = bodyOf(service.respond(std::move(picture)));
    EXPECT_EQ(answer.at("status"), "processing");
    // The type comes from the upload's content type, and the four bytes become eight base64
    // characters, the last two of them padding.
    EXPECT_EQ(answer.at("image_url"), "data:image/png;base64,iVBORw==");
    EXPECT_FALSE(answer.at("asset_job_id").as_string().empty());
    // The patch set the picture to null, so the address read here can only have come from the
    // upload, which stores it on the item.
    EXPECT_EQ(service.ok("GET", path, nullptr, 200).at("image_url"), answer.at("image_url"));
    // This request has no file either, yet it is answered with 404 and not with the 400 for a
    // missing picture: the item is looked up before the file is.
    api::ApiRequest gone = testing::request("POST", QStringLiteral("/uploads/menu-items/nope"));
    expectRefused(service.respond(std::move(gone)), 404, "Not found: Menu item not found",
                  "an unknown item");
}

} // namespace editor_items_tests
} // namespace velto::mock::admin
