// The studio mock: the studio view, the sizes, size recipe and size base writes with their
// checks, the catalogue revision, the recipe link, and the item list the demo answers once every
// area is set up.
#include "api/client/menu.h"
#include "mock/menu/tests/test_support.h"
#include "mock/seed_ids.h"
#include "mock/selling/register.h"
#include "mock/selling/support.h"

#include <gtest/gtest.h>

namespace velto::mock::menu::studio_tests {
namespace {

namespace json = boost::json;
using namespace testing;
using selling::textAt;

json::string idText(const QString &id)
{
    return json::string(id.toStdString());
}

QString sizesPath(const QString &item)
{
    return QStringLiteral("/menu-items/") + item + QStringLiteral("/sizes");
}

QString recipePath(const QString &size)
{
    return QStringLiteral("/menu-item-sizes/") + size + QStringLiteral("/recipe");
}

TEST(StudioMockTest, SizesKeepTheirRowsAndSetTheLowestPrice)
{
    MenuService s;
    const QString latte = MenuSeedIds::item(u"latte");
    const QString regular = MockSeed::sizeId(u"latte", u"Regular");
    struct Row
    {
        const char *name;
        json::array sizes;
        const char *error;
    };
    const Row refused[] = {
        {"no size", {}, "A menu item must keep at least one active size"},
        {"only inactive sizes",
         {json::object{{"label", "Regular"}, {"price", 100}, {"is_active", false}}},
         "A menu item must keep at least one active size"},
        {"repeated label",
         {json::object{{"label", "Regular"}, {"price", 100}},
          json::object{{"label", "Regular"}, {"price", 200}}},
         "Duplicate size label 'Regular' in request"},
        {"fractional price",
         {json::object{{"label", "Regular"}, {"price", 12.5}}},
         "Json deserialize error: invalid type: price"},
    };
    const std::size_t linesBefore = s.db().table(QStringLiteral("size_recipe_lines")).length();
    for (const Row &row : refused) {
        SCOPED_TRACE(row.name);
        const MockResponse response
            = s.respond(request("PUT", sizesPath(latte), {{"sizes", row.sizes}}));
        EXPECT_EQ(response.status, 400);
        EXPECT_TRUE(response.text().contains(QString::fromUtf8(row.error)))
            << response.text().toStdString();
    }
    EXPECT_EQ(s.db().table(QStringLiteral("size_recipe_lines")).length(), linesBefore);

    // "Regular" keeps its row and lines; "large" in lower case is a new size and "Large" goes.
    const json::value studio = s.answer(request(
        "PUT", sizesPath(latte),
        {{"sizes",
          json::array{json::object{{"label", "Regular"}, {"price", 12000}},
                      json::object{{"label", "large"}, {"price", 9000}, {"is_active", false}},
                      json::object{{"label", "Grande"}, {"price", 15000}}}}}));
    const json::array &sizes = studio.at("sizes").as_array();
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0].at("id").as_string(), regular.toStdString());
    EXPECT_FALSE(sizes[0].at("recipe").as_array().empty());
    EXPECT_FALSE(
        s.db().table(QStringLiteral("item_sizes")).find(MockSeed::sizeId(u"latte", u"Large")));
    // The inactive size's lower price does not count.
    EXPECT_EQ(selling::intAt(*s.db().table(QStringLiteral("menu_items")).find(latte), "base_price"),
              12000);
    EXPECT_EQ(studio.at("catalog_revision").as_int64(), 2);
}

TEST(StudioMockTest, SizeRecipeKeepsStoredAmountsAndBaseLinesGiveWay)
{
    MenuService s;
    const QString regular = MockSeed::sizeId(u"latte", u"Regular");
    MockTable &ingredients = s.db().table(QStringLiteral("org_ingredients"));
    const QString milk = MenuSeedIds::ingredient(u"full_milk");
    const QString beans = MenuSeedIds::ingredient(u"house_blend");
    // With a 90 % yield, 180 ml usable is stored as 200 ml.
    (*ingredients.find(milk))["yield_pct"] = 90;
    auto put = [&](json::array lines) {
        return s.respond(request("PUT", recipePath(regular), {{"lines", std::move(lines)}}));
    };
    const MockResponse first
        = put({json::object{{"ingredient_id", idText(milk)}, {"quantity", 180}, {"unit", "ml"}},
               json::object{{"ingredient_id", idText(beans)}, {"quantity", 20}, {"unit", "g"}}});
    ASSERT_EQ(first.status, 200) << first.text().toStdString();
    const json::value answer = json::parse(first.body.toStdString());
    QStringList sources;
    for (const json::value &line : answer.at("recipe").as_array()) {
        sources << QString::fromStdString(std::string(line.at("source").as_string()));
        if (line.at("ingredient_id").as_string() == milk.toStdString()) {
            EXPECT_EQ(line.at("quantity").as_string(), "200.000");
        }
    }
    // The own beans line keeps the base's beans line out.
    EXPECT_FALSE(sources.contains(QStringLiteral("base")));
    EXPECT_TRUE(sources.contains(QStringLiteral("rule")));

    // A stored amount whose usable amount is sent again stays exactly as it was.
    auto storedMilk = [&] {
        for (const MockRow &line : s.db().table(QStringLiteral("size_recipe_lines")).rows()) {
            if (textAt(*line, "size_id") == regular && textAt(*line, "ingredient_id") == milk)
                return textAt(*line, "quantity");
        }
        return QString();
    };
    for (const MockRow &line : s.db().table(QStringLiteral("size_recipe_lines")).rows()) {
        if (textAt(*line, "size_id") == regular && textAt(*line, "ingredient_id") == milk)
            (*line)["quantity"] = "200.4";
    }
    ASSERT_EQ(
        put({json::object{{"ingredient_id", idText(milk)}, {"quantity", 180.36}, {"unit", "ml"}}})
            .status,
        200);
    EXPECT_EQ(storedMilk(), QStringLiteral("200.4"));

    struct Row
    {
        const char *name;
        json::array lines;
        const char *error;
    };
    const Row refused[] = {
        {"same ingredient twice",
         {json::object{{"ingredient_id", idText(milk)}, {"quantity", 1}, {"unit", "ml"}},
          json::object{{"ingredient_id", idText(milk)}, {"quantity", 2}, {"unit", "ml"}}},
         "Duplicate ingredient in recipe"},
        {"unknown ingredient",
         {json::object{{"ingredient_id", "nope"}, {"quantity", 1}, {"unit", "ml"}}},
         "Ingredient not found in this organization"},
        {"zero quantity",
         {json::object{{"ingredient_id", idText(milk)}, {"quantity", 0}, {"unit", "ml"}}},
         "Quantity must be more than 0"},
    };
    for (const Row &row : refused) {
        SCOPED_TRACE(row.name);
        const MockResponse response = put(row.lines);
        EXPECT_EQ(response.status, 400);
        EXPECT_TRUE(response.text().contains(QString::fromUtf8(row.error)))
            << response.text().toStdString();
    }
    EXPECT_EQ(storedMilk(), QStringLiteral("200.4"));
}

TEST(StudioMockTest, LinkedCopiesRefuseOwnRecipesUntilUnlinked)
{
    MenuService s;
    const QString latte = MenuSeedIds::item(u"latte");
    const QString copyId = MenuSeedIds::item(u"iced_latte");
    MockRow copy = s.db().table(QStringLiteral("menu_items")).find(copyId);
    (*copy)["recipe_source_item_id"] = idText(latte);
    const QString copySize = MockSeed::sizeId(u"iced_latte", u"Regular");
    EXPECT_EQ(s.respond(request("PUT", recipePath(copySize), {{"lines", json::array()}})).status,
              409);
    const QString basePath
        = QStringLiteral("/menu-item-sizes/") + copySize + QStringLiteral("/base");
    EXPECT_EQ(
        s.respond(request("PUT", basePath, {{"base_id", idText(MenuSeedIds::base(u"espresso"))}}))
            .status,
        409);
    // Clearing the base of a copy is accepted.
    EXPECT_EQ(s.respond(request("PUT", basePath, {{"base_id", nullptr}})).status, 200);

    const json::value link = s.answer(
        request("GET", QStringLiteral("/menu-items/") + copyId + QStringLiteral("/recipe-link")));
    EXPECT_EQ(link.at("recipe_source_item_id").as_string(), latte.toStdString());
    EXPECT_TRUE(link.at("in_sync").is_bool());
    const json::value unlinked = s.answer(request("DELETE", QStringLiteral("/menu-items/") + copyId
                                                                + QStringLiteral("/recipe-link")));
    EXPECT_TRUE(unlinked.at("in_sync").is_null());
    EXPECT_EQ(s.respond(request("PUT", recipePath(copySize), {{"lines", json::array()}})).status,
              200);

    // A base of no organisation's catalogue is refused.
    const QString ownSize = MockSeed::sizeId(u"latte", u"Regular");
    EXPECT_TRUE(
        s.respond(request("PUT",
                          QStringLiteral("/menu-item-sizes/") + ownSize + QStringLiteral("/base"),
                          {{"base_id", "nope"}}))
            .text()
            .contains(QStringLiteral("Recipe base not found in this organization")));
}

TEST(StudioMockTest, ViewShowsQuantitiesWithThreeDecimalsAndSteps)
{
    MenuService s;
    const api::StudioAggregate studio
        = answerOf(s.api.menu().getStudio(MenuSeedIds::item(u"espresso")));
    ASSERT_FALSE(studio.sizes.isEmpty());
    ASSERT_FALSE(studio.sizes[0].recipe.isEmpty());
    for (const auto &line : studio.sizes[0].recipe)
        EXPECT_EQ(line.quantity.section(QLatin1Char('.'), 1).size(), 3)
            << line.quantity.toStdString();
    EXPECT_EQ(studio.catalogRevision, 1);
    const json::value animation = s.answer(request(
        "GET",
        QStringLiteral("/recipes/step-presets/")
            + textAt(*s.db().table(QStringLiteral("recipe_step_presets")).rows().front(), "id")
            + QStringLiteral("/animation")));
    EXPECT_EQ(animation.at("layers").at(0).at("nm").as_string(), "dot");
}

// After every area's demo answers are set up, the catalogue's item list still answers (the
// selling area's fallback list, without sizes, must not take the route).
TEST(StudioMockTest, WholeDemoSetupListsFullItemsWithSizes)
{
    MenuService s;
    selling::registerSellMocks(*s.server, s.db(), selling::testing::localRules());
    const json::value items
        = s.answer(request("GET", QStringLiteral("/menu-items"), {},
                           {{QStringLiteral("org_id"), {SeedIds::oakrunOrg()}},
                            {QStringLiteral("full"), {QStringLiteral("true")}}}));
    ASSERT_FALSE(items.as_array().empty());
    for (const json::value &item : items.as_array())
        EXPECT_FALSE(item.at("all_sizes").as_array().empty()) << item.at("name");
}

} // namespace
} // namespace velto::mock::menu::studio_tests
