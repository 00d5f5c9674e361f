// The recipe editors' routes: an add-on's unlabelled recipe lines, and ingredients created from
// a recipe editor; and the registrar run twice over one database.
#include "mock/menu/tests/test_support.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"

#include <gtest/gtest.h>

namespace velto::mock::menu::recipes_tests {
namespace {

namespace json = boost::json;
using namespace testing;

TEST(RecipesMockTest, AddonRecipeKeepsLinesForEverySize)
{
    MenuService s;
    const QString caramel = MockSeed::optionId(u"toppings", u"caramel");
    const json::value lines
        = s.answer(request("GET", QStringLiteral("/recipes/addons/") + caramel));
    // The "Large" line is left out; the kept line's id counts it in the positions all the same.
    ASSERT_EQ(lines.as_array().size(), 1u);
    EXPECT_EQ(lines.at(0).at("id").as_string(),
              mockUuid(QStringLiteral("option-recipe-line:") + caramel + QStringLiteral(":0"))
                  .toStdString());
    EXPECT_EQ(lines.at(0).at("quantity_used").to_number<double>(), 10);
    EXPECT_EQ(s.respond(request("GET", QStringLiteral("/recipes/addons/nothing"))).status, 404);
}

TEST(RecipesMockTest, IngredientsCreatedFromAnEditor)
{
    MenuService s;
    const QString path
        = QStringLiteral("/inventory/orgs/") + SeedIds::oakrunOrg() + QStringLiteral("/catalog");
    struct Row
    {
        const char *name;
        json::object body;
        int status;
        const char *text;
    };
    const Row rows[] = {
        // The unit is checked before the name.
        {"empty body", {}, 400, "Unit must be one of: g, kg, ml, l, pcs"},
        {"upper-case unit",
         {{"name", "Salt"}, {"unit", "KG"}},
         400,
         "Unit must be one of: g, kg, ml, l, pcs"},
        {"blank name", {{"name", "  "}, {"unit", "g"}}, 400, "name cannot be empty"},
        {"same name exactly",
         {{"name", "Sugar"}, {"unit", "g"}},
         409,
         "An ingredient with this name already exists in the catalog"},
        {"same name in another case", {{"name", "SUGAR"}, {"unit", "g"}}, 201, "\"SUGAR\""},
        // A value of the wrong JSON type is refused, not stored as nothing.
        {"cost as text",
         {{"name", "Salt"}, {"unit", "g"}, {"cost_per_unit", "12"}},
         400,
         "cost_per_unit must be a number"},
        {"cost as number",
         {{"name", "Pepper"}, {"unit", "g"}, {"cost_per_unit", 12}},
         201,
         "\"cost_per_unit\":1.2E1"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const MockResponse response = s.respond(request("POST", path, row.body));
        EXPECT_EQ(response.status, row.status) << response.text().toStdString();
        EXPECT_TRUE(response.text().contains(QString::fromUtf8(row.text)))
            << response.text().toStdString();
    }
}

TEST(CatalogRegistrarTest, ASecondRunWritesNoSeedRows)
{
    MenuService s;
    const QStringList routes = s.server->routes();
    std::map<QString, std::size_t> sizes;
    for (const char *table : {"org_ingredients", "item_sizes", "size_recipe_lines",
                              "modifier_groups", "item_group_links", "menu_price_overrides"})
        sizes[QString::fromLatin1(table)] = s.db().table(QString::fromLatin1(table)).length();
    // A second registration is refused after its seed step, which writes nothing.
    EXPECT_THROW(registerCatalogMenuMocks(*s.server, s.db(), s.rules), MockArgumentError);
    for (const auto &[table, size] : sizes)
        EXPECT_EQ(s.db().table(table).length(), size) << table.toStdString();
    EXPECT_EQ(s.server->routes().size(), routes.size());
    // The items mock answers an item's patch; the groups mock keeps out of the item routes.
    EXPECT_TRUE(routes.contains(QStringLiteral("PATCH /menu-items/{id}")));
}

} // namespace
} // namespace velto::mock::menu::recipes_tests
