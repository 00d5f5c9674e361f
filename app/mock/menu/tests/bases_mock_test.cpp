// Recipe bases and packaging rules: lines kept in the ingredient's unit, names unique per
// organisation, the items using a base rebuilt, the catalogue revision, rule matches and apply;
// and the shared reads that list bases, groups and ingredient categories.
#include "api/client/menu.h"
#include "mock/menu/tests/test_support.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"

#include <gtest/gtest.h>

namespace velto::mock::menu::bases_tests {
namespace {

namespace json = boost::json;
using namespace testing;
using selling::textAt;

// Boost.JSON takes no QString, so seed ids pass through UTF-8 text before they go into a request
// body.
json::string idText(const QString &id)
{
    return json::string(id.toStdString());
}

QString espressoBase()
{
    return MenuSeedIds::base(u"espresso");
}

// Sends six line lists to one base in turn. Only the first is accepted, and the last checks read
// the table after the five refusals, so they also show that a refused list leaves the stored lines
// alone.
TEST(BasesMockTest, LinesAreCheckedAndStoredInTheIngredientsUnit)
{
    MenuService s;
    const QString path
        = QStringLiteral("/recipe-bases/") + espressoBase() + QStringLiteral("/lines");
    const json::string beans = idText(MenuSeedIds::ingredient(u"house_blend"));
    struct Row
    {
        const char *name;
        json::array lines;
        const char *error; // nullptr: accepted
    };
    // The accepted row must stay first and be the only accepted one, since the checks after the
    // loop expect its two lines. It mixes units on purpose: 0.02 kg must end up as 20 g, the unit
    // of the ingredient.
    const Row rows[] = {
        {"same ingredient for every size and for Large",
         {json::object{{"ingredient_id", beans}, {"quantity", 0.02}, {"unit", "kg"}},
          json::object{
              {"ingredient_id", beans}, {"quantity", 27}, {"unit", "g"}, {"size_label", "Large"}}},
         nullptr},
        {"same ingredient twice for one trimmed label",
         {json::object{
              {"ingredient_id", beans}, {"quantity", 1}, {"unit", "g"}, {"size_label", "Large"}},
          json::object{
              {"ingredient_id", beans}, {"quantity", 1}, {"unit", "g"}, {"size_label", " Large "}}},
         "Duplicate ingredient for the same size in base"},
        {"quantity given as text",
         {json::object{{"ingredient_id", beans}, {"quantity", "5"}, {"unit", "g"}}},
         "quantity must be >= 0"},
        {"an unknown unit",
         {json::object{{"ingredient_id", beans}, {"quantity", 1}, {"unit", "oz"}}},
         "Unknown unit 'oz'"},
        {"volume into mass without a density",
         {json::object{{"ingredient_id", beans}, {"quantity", 1}, {"unit", "ml"}}},
         "Cannot convert 'ml' to 'g': set a density (g/ml) on the ingredient"},
        {"too small to keep",
         {json::object{{"ingredient_id", beans}, {"quantity", 0.0001}, {"unit", "g"}}},
         "quantity 0.0001 g is too small for base unit g (rounds to 0)"},
    };
    for (const Row &row : rows) {
        // Names the row in a failure message, as all rows share the same checks.
        SCOPED_TRACE(row.name);
        const MockResponse response
            = s.respond(request("PUT", path, json::object{{"lines", row.lines}}));
        if (!row.error) {
            // Stops the test here on failure, because the checks after the loop would have no
            // lines to look at.
            ASSERT_EQ(response.status, 200) << response.text().toStdString();
            continue;
        }
        EXPECT_EQ(response.status, 400);
        EXPECT_TRUE(response.text().contains(QString::fromUtf8(row.error)))
            << response.text().toStdString();
    }
    // The stored row is read straight from the table, where quantities are kept as text: "20", not
    // 20.
    const json::object &base = *s.db().table(QStringLiteral("recipe_bases")).find(espressoBase());
    const json::array &lines = base.at("lines").as_array();
    ASSERT_EQ(lines.size(), 2u);
    // Kilograms are kept as grams; the unlabelled line comes first.
    EXPECT_EQ(lines[0].at("quantity").as_string(), "20");
    EXPECT_EQ(lines[0].at("unit").as_string(), "g");
    EXPECT_EQ(lines[1].at("size_label").as_string(), "Large");
}

// Follows one service through creating, renaming, changing and deleting bases. The order matters:
// the revisions 2 and 3 hold only while no other raising call comes before them. The seeded shot
// of 18 is expected although the test above changes that base, so each test needs its own
// MenuService.
TEST(BasesMockTest, SavesRebuildUsersAndRaiseTheRevision)
{
    MenuService s;
    const api::MenuApi &menu = s.api.menu();
    api::CreateRecipeBaseRequest create;
    create.name = QStringLiteral("Tea pot");
    const api::RecipeBaseOut created = answerOf(menu.createBase(create));
    EXPECT_TRUE(created.lines.isEmpty());

    const QString path = QStringLiteral("/recipe-bases/") + created.id;
    // An empty change still counts: the organisation's first raise gives 2.
    EXPECT_EQ(s.answer(request("PATCH", path, {{"is_active", true}})).at("catalog_revision"),
              json::value(2));
    EXPECT_EQ(s.answer(request("PATCH", path, {{"is_active", true}})).at("catalog_revision"),
              json::value(3));

    // Names are unique per organisation in any letter case; the own name may change case.
    EXPECT_EQ(s.respond(request("PATCH", path, {{"name", "ESPRESSO SHOT"}})).status, 409);
    // The same name in other letters is accepted here because the base is compared with the other
    // bases, not with itself.
    EXPECT_EQ(s.answer(request("PATCH", path, {{"name", "TEA POT"}})).at("base").at("name"),
              json::value("TEA POT"));

    // Changing the espresso base's shot rewrites the base lines of the lattes' sizes.
    const QString regular = MockSeed::sizeId(u"latte", u"Regular");
    // Gives the quantity of the first base line of the regular latte, or an empty text when it has
    // none. It reads the table at each call, so the same helper serves before the change, after it
    // and after the delete.
    auto baseQuantity = [&] {
        for (const MockRow &line : s.db().table(QStringLiteral("size_recipe_lines")).rows()) {
            if (textAt(*line, "size_id") == regular
                && textAt(*line, "source") == QLatin1String("base"))
                return textAt(*line, "quantity");
        }
        return QString();
    };
    EXPECT_EQ(baseQuantity(), QStringLiteral("18"));
    // Replaces the base's lines with a single shot of 19 g. No size is touched directly, so the 19
    // found below can only come from the rebuild of the sizes using the base.
    const json::value saved = s.answer(request(
        "PUT", QStringLiteral("/recipe-bases/") + espressoBase() + QStringLiteral("/lines"),
        json::object{
            {"lines", json::array{json::object{
                          {"ingredient_id", idText(MenuSeedIds::ingredient(u"house_blend"))},
                          {"quantity", 19},
                          {"unit", "g"}}}}}));
    EXPECT_GT(saved.at("sizes_changed").as_int64(), 0);
    EXPECT_EQ(baseQuantity(), QStringLiteral("19"));

    // Deleting detaches its sizes and rebuilds them; a second delete is not found.
    const api::RecipeBaseUsage usage = answerOf(menu.getBaseUsage(espressoBase()));
    // More sizes than items, since an item can use the base in several of its sizes.
    EXPECT_GT(usage.sizeCount, usage.itemCount);
    answerOf(menu.deleteBase(espressoBase()));
    // The size itself is still there; an empty text here means its base_id was cleared.
    EXPECT_EQ(textAt(*s.db().table(QStringLiteral("item_sizes")).find(regular), "base_id"),
              QString());
    // With the base gone, the rebuild must leave no base line behind on the size.
    EXPECT_EQ(baseQuantity(), QString());
    EXPECT_EQ(failureOf(menu.deleteBase(espressoBase())).message(),
              QStringLiteral("Not found: Recipe base not found"));
    for (const api::RecipeBaseOut &base : answerOf(menu.listBases()))
        EXPECT_NE(base.id, espressoBase());
}

// Covers what a packaging rule must hold when it is made and when it is changed, then applying the
// rules twice.
TEST(BasesMockTest, RulesNeedAMatchAndApplyRaisesTheRevision)
{
    MenuService s;
    const api::MenuApi &menu = s.api.menu();
    const json::string cup = idText(MenuSeedIds::ingredient(u"cup_8oz"));
    // Returns the raw response, because most calls here are meant to fail and are judged by their
    // error text.
    auto post = [&](json::object body) {
        return s.respond(request("POST", QStringLiteral("/packaging-rules"), std::move(body)));
    };
    EXPECT_TRUE(post({{"name", "Cups"}, {"match_size_label", "Small"}})
                    .text()
                    .contains(QStringLiteral("missing field `lines`")));
    // A label of spaces counts as no match at all. The empty "lines" is enough to get past the
    // missing-field check above, so the answer is about the match.
    EXPECT_TRUE(
        post({{"name", "Cups"}, {"match_size_label", "   "}, {"lines", json::array()}})
            .text()
            .contains(QStringLiteral("A rule must match a category, a size label or an item")));
    EXPECT_TRUE(
        post(
            {{"name", "Cups"},
             {"match_size_label", "Small"},
             {"lines",
              json::array{json::object{{"ingredient_id", cup}, {"quantity", 1}, {"unit", "pcs"}},
                          json::object{{"ingredient_id", cup}, {"quantity", 2}, {"unit", "pcs"}}}}})
            .text()
            .contains(QStringLiteral("Duplicate ingredient in rule")));

    // A rule matching an item that is later deleted cannot be renamed any more.
    const MockResponse made = post(
        {{"name", "Mocha cup"},
         {"match_item_id", idText(MenuSeedIds::item(u"mocha"))},
         {"lines", json::array{json::object{
                       {"ingredient_id", cup}, {"quantity", 1}, {"unit", "pcs"}, {"sort", 9}}}}});
    // The body is parsed as a rule next, which makes sense only if the rule was made.
    ASSERT_EQ(made.status, 201) << made.text().toStdString();
    const json::value rule = json::parse(made.body.toStdString());
    // The line was sent with sort 9 and comes back with 0: the position in the list decides, not
    // the number sent.
    EXPECT_EQ(rule.at("lines").at(0).at("sort").as_int64(), 0);
    const QString rulePath = QStringLiteral("/packaging-rules/")
                             + QString::fromStdString(std::string(rule.at("id").as_string()));
    // The item is this rule's only match, so clearing it would leave the rule matching nothing.
    EXPECT_TRUE(s.respond(request("PATCH", rulePath, {{"match_item_id", nullptr}}))
                    .text()
                    .contains(QStringLiteral("A rule must match")));
    answerOf(menu.deleteMenuItem(MenuSeedIds::item(u"mocha")));
    // Only the name is sent, yet the stored match_item_id is checked again, and the deleted item
    // makes the change fail.
    EXPECT_TRUE(
        s.respond(request("PATCH", rulePath, {{"name", "Renamed"}}))
            .text()
            .contains(QStringLiteral("match_item_id is not a menu item of this organization")));

    const api::ApplyPackagingRulesResult first = answerOf(menu.applyRules());
    // The second run finds nothing left to change but still raises the revision by one. The two
    // runs are compared with each other because the calls before them may have raised it too.
    const api::ApplyPackagingRulesResult second = answerOf(menu.applyRules());
    EXPECT_EQ(second.catalogRevision, first.catalogRevision + 1);
    EXPECT_EQ(second.sizesChanged, 0);
    EXPECT_GT(second.sizesWithRule, 0);

    // The first delete answers 204 with no rule left behind, so the second finds nothing and
    // answers 404.
    EXPECT_EQ(s.respond(request("DELETE", rulePath)).status, 204);
    EXPECT_EQ(s.respond(request("DELETE", rulePath)).status, 404);
}

TEST(SharedMenuMockTest, ListsLeaveOutWhatIsGoneOrInactive)
{
    MenuService s;
    const api::MenuApi &menu = s.api.menu();
    const QString org = SeedIds::oakrunOrg();
    // The inactive "serving" group shows only when asked for.
    auto hasServing = [&](bool inactive) {
        api::ApiQuery query{{QStringLiteral("org_id"), {org}}};
        if (inactive)
            query = {{QStringLiteral("org_id"), {org}},
                     {QStringLiteral("include_inactive"), {QStringLiteral("1")}}};
        // Goes through the service with the given query, so the filter on inactive groups is
        // tested along with the list.
        const json::value rows
            = s.answer(request("GET", QStringLiteral("/modifier-groups"), {}, query));
        for (const json::value &row : rows.as_array()) {
            if (row.at("id").as_string() == MenuSeedIds::group(u"serving").toStdString())
                return true;
        }
        return false;
    };
    // Both calls are needed: the second proves the group exists, so the first shows it was left
    // out and not merely absent.
    EXPECT_FALSE(hasServing(false));
    EXPECT_TRUE(hasServing(true));

    // Deleted ingredients still count towards their category.
    const QString milk = MenuSeedIds::ingredientCategory(u"milk");
    // Gives the category's ingredient count, or -1 when the category is not in the list.
    auto milkCount = [&] {
        const json::value rows = s.answer(request("GET", QStringLiteral("/inventory/orgs/") + org
                                                             + QStringLiteral("/categories")));
        for (const json::value &row : rows.as_array()) {
            if (row.at("id").as_string() == milk.toStdString())
                return row.at("ingredient_count").as_int64();
        }
        return std::int64_t(-1);
    };
    // The count is taken first, then the oat milk is marked as deleted directly in its row, which
    // leaves the category list as the only thing under test.
    const std::int64_t before = milkCount();
    (*s.db()
          .table(QStringLiteral("org_ingredients"))
          .find(MenuSeedIds::ingredient(u"oat_milk")))["deleted_at"]
        = "2026-10-01T00:00:00.000Z";
    EXPECT_EQ(milkCount(), before);

    // Bases are listed by name without regard to case, deleted ones left out.
    QStringList names;
    for (const api::RecipeBaseOut &base : answerOf(menu.listBases()))
        names << base.name;
    QStringList sorted = names;
    // Sorts a copy by lower-case name and compares it with the order received, so the test does
    // not depend on the seeded names.
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(names.size(), 3);
}

} // namespace
} // namespace velto::mock::menu::bases_tests
