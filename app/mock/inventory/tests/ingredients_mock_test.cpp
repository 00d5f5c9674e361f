// The demo's ingredient catalogue answers as the demo assembles them: one catalogue the recipes
// and the stock name, an edit whose unit change converts every stored figure, a null that clears,
// refusals that come before any write, and a branch's pars.
#include "mock/inventory/ingredients.h"
#include "mock/inventory/register.h"
#include "mock/inventory/tests/inventory_service.h"

#include "mock/admin/register.h"
#include "mock/menu/register.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"
#include "state/testing/catalog_port.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace velto::mock::inventory {
namespace {

namespace json = boost::json;
using selling::textAt;

// Adds one text of four tables to the demo service, so a test can compare the state before and
// after a request. A write to a table outside this list would go unnoticed by that comparison.
struct CatalogService : testing::InventoryDemoService
{
    // Every table the catalogue's writes touch, as text.
    [[nodiscard]] std::string tables() const
    {
        // The base must be named: this class's own tables() hides the one that takes a list, so an
        // unqualified call would not compile.
        return InventoryDemoService::tables(
            {"org_ingredients", "ingredient_categories", "branch_stock", "stock_movements"});
    }
};

// Listing and creating both use this path; one ingredient is reached by appending its id, as
// itemPath does.
const QString kCatalog
    = QStringLiteral("/inventory/orgs/") + SeedIds::oakrunOrg() + QStringLiteral("/catalog");

// Takes the seed's short key, not an id. The key is turned into the id the tables hold, so it must
// be one the menu seed knows, such as "sugar".
QString itemPath(const char *key)
{
    return kCatalog + QLatin1Char('/') + MenuSeedIds::ingredient(QString::fromLatin1(key));
}

QString parPath(const QString &branch, const char *key)
{
    return QStringLiteral("/inventory/branches/") + branch + QStringLiteral("/stock/")
           + MenuSeedIds::ingredient(QString::fromLatin1(key)) + QStringLiteral("/par");
}

// Finds the one row of an ingredient at a branch, or a null row when the branch holds none, so
// check the result before using it. The row is the table's own and not a copy: values written
// through it are what the next request reads, and a request's changes show in it.
MockRow stockRow(MockDb &db, const QString &branch, const char *key)
{
    const QString id = MenuSeedIds::ingredient(QString::fromLatin1(key));
    return db.table(QStringLiteral("branch_stock")).firstWhere([&](const json::object &row) {
        return textAt(row, "branch_id") == branch && textAt(row, "org_ingredient_id") == id;
    });
}

TEST(IngredientCatalogMock, TheRecipesTheStockAndTheCatalogueNameOneIngredient)
{
    const CatalogService s;
    const json::value listed = s.parsed(s.respond("GET", kCatalog));
    std::set<std::string> ids;
    // Ids are gathered into a set first, so each recipe line and stock row below is one lookup and
    // repeats do no harm.
    for (const json::value &row : listed.as_array())
        ids.insert(std::string(row.at("id").as_string()));
    // Every recipe line and every stock row names a listed ingredient.
    for (const MockRow &line : s.db().table(QStringLiteral("size_recipe_lines")).rows())
        EXPECT_TRUE(ids.count(textAt(*line, "ingredient_id").toStdString()))
            << textAt(*line, "ingredient_id").toStdString();
    for (const MockRow &row : s.db().table(QStringLiteral("branch_stock")).rows())
        EXPECT_TRUE(ids.count(textAt(*row, "org_ingredient_id").toStdString()));
    // Full cream milk is one id on a count line and on a recipe line.
    const std::string milk = MenuSeedIds::ingredient(u"full_milk").toStdString();
    bool counted = false;
    // Two flags are kept because the shared id must turn up on both sides; finding it in the
    // counts alone would not show that the recipes use it.
    for (const MockRow &item : s.db().table(QStringLiteral("stocktake_items")).rows())
        counted = counted || textAt(*item, "org_ingredient_id").toStdString() == milk;
    bool inRecipe = false;
    for (const MockRow &line : s.db().table(QStringLiteral("size_recipe_lines")).rows())
        inRecipe = inRecipe || textAt(*line, "ingredient_id").toStdString() == milk;
    EXPECT_TRUE(counted && inRecipe);
    // The five the recipes lacked joined, soy milk inactive.
    for (const char *key : {"decaf", "soy_milk", "heavy_cream", "ice_cream", "blueberry_muffin"})
        EXPECT_TRUE(ids.count(MenuSeedIds::ingredient(QString::fromLatin1(key)).toStdString()))
            << key;
}

TEST(IngredientCatalogMock, AUnitChangeConvertsStockParsMovementsAndCost)
{
    const CatalogService s;
    const QString zamalek = SeedIds::zamalek();
    const MockRow stock = stockRow(s.db(), zamalek, "house_blend");
    // A null row must end the test here, since the lines below write through it.
    ASSERT_TRUE(stock);
    (*stock)["on_hand"] = 2.5;
    (*stock)["par_min"] = 1.0;
    (*stock)["cost_per_unit"] = 240.0;
    // The table is written directly and no request is sent, so nothing converts yet: on_hand stays
    // 2.5 and the movements keep their seeded numbers, which from here on count as kilograms.
    s.db()
        .table(QStringLiteral("org_ingredients"))
        .update(MenuSeedIds::ingredient(u"house_blend"),
                json::object{{"unit", "kg"}, {"cost_per_unit", 240.0}});
    // Every movement of the ingredient, as held in kilograms before the change.
    std::map<QString, double> before;
    // Quantities are kept by movement id, so each can be found again after the change whatever
    // order the rows then come in.
    for (const MockRow &row : s.db().table(QStringLiteral("stock_movements")).rows()) {
        if (textAt(*row, "org_ingredient_id") == MenuSeedIds::ingredient(u"house_blend"))
            before[textAt(*row, "id")] = (*row)["quantity"].to_number<double>();
    }
    // Without a movement to compare, the last loop would skip every row and pass having checked
    // nothing.
    ASSERT_FALSE(before.empty());
    // The unit goes alone, because a body that also carries cost_per_unit is refused, as the next
    // test shows.
    const MockResponse answer = s.respond("PATCH", itemPath("house_blend"), {{"unit", "g"}});
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    // From kilograms to grams amounts are multiplied and the cost divided by 1000: 2.5 becomes
    // 2500 and 240 becomes 0.24. The value on hand stays the same, 2.5 x 240 = 2500 x 0.24 = 600.
    EXPECT_EQ((*stock)["on_hand"].to_number<double>(), 2500);
    EXPECT_EQ((*stock)["par_min"].to_number<double>(), 1000);
    // 0.24 has no exact binary form, so the costs are compared with a tolerance of a few last
    // digits, while 2500 and 1000 are compared exactly.
    EXPECT_DOUBLE_EQ((*stock)["cost_per_unit"].to_number<double>(), 0.24);
    EXPECT_DOUBLE_EQ(s.parsed(answer).at("cost_per_unit").to_number<double>(), 0.24);
    for (const MockRow &row : s.db().table(QStringLiteral("stock_movements")).rows()) {
        // Rows not noted before the change are passed over, which leaves out the movements of
        // other ingredients.
        const auto held = before.find(textAt(*row, "id"));
        if (held == before.end())
            continue;
        EXPECT_EQ(textAt(*row, "unit"), u"g");
        // The expected figure is rounded to three places as well, since a product such as 0.0184 x
        // 1000 may carry binary noise in its last digits.
        EXPECT_DOUBLE_EQ((*row)["quantity"].to_number<double>(),
                         roundPlaces(3, held->second * 1000));
    }
}

TEST(IngredientCatalogMock, RefusedEditsChangeNothing)
{
    // One refused edit: key picks the ingredient, body is sent as it stands, and text is a
    // fragment the answer must contain, so that a refusal for another reason with the same status
    // does not pass.
    struct Row
    {
        const char *name;
        const char *key;
        json::object body;
        int status;
        const char *text;
    };
    const Row rows[] = {
        {"across measures", "sugar", {{"unit", "ml"}}, 400, "within the same measure"},
        {"pieces to grams", "cup_12oz", {{"unit", "g"}}, 400, "within the same measure"},
        {"unit and cost together",
         "sugar",
         {{"unit", "kg"}, {"cost_per_unit", 3}},
         400,
         "separate requests"},
        // The name is checked before anything converts.
        {"unit change with a taken name",
         "sugar",
         {{"unit", "kg"}, {"name", "Ice"}},
         409,
         "already exists"},
        {"cost as text", "sugar", {{"cost_per_unit", "3"}}, 400, "cost_per_unit must be a number"},
        {"name as a number", "sugar", {{"name", 3}}, 400, "name must be text"},
        {"another organisation's category",
         "sugar",
         {{"category_id", "nope"}},
         400,
         "Category does not belong"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each case gets its own service, so an edit that wrongly went through could not change
        // the outcome of the cases after it.
        const CatalogService s;
        const std::string before = s.tables();
        const MockResponse response = s.respond("PATCH", itemPath(row.key), row.body);
        EXPECT_EQ(response.status, row.status) << response.body.toStdString();
        EXPECT_TRUE(response.text().contains(QString::fromLatin1(row.text)))
            << response.body.toStdString();
        // Comparing all four tables catches a half-finished edit too, for example stock already
        // converted to kilograms when the taken name is refused.
        EXPECT_EQ(s.tables(), before);
    }
}

TEST(IngredientCatalogMock, ANullClearsTheFieldAndANullCategoryIsTheDefault)
{
    const CatalogService s;
    // pack_unit is left out on purpose, so that the last check can tell an absent member from a
    // null one.
    const MockResponse answer = s.respond("PATCH", itemPath("sugar"),
                                          {{"pack_size", nullptr},
                                           {"description", nullptr},
                                           {"category_id", nullptr},
                                           {"cost_per_unit", nullptr},
                                           {"supplier_id", nullptr}});
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    const json::value shown = s.parsed(answer);
    // Each key must be present and null, because at() throws on a missing key. supplier_name was
    // not in the request; it has to clear along with supplier_id.
    for (const char *key :
         {"pack_size", "description", "cost_per_unit", "supplier_id", "supplier_name"})
        EXPECT_TRUE(shown.at(key).is_null()) << key;
    EXPECT_EQ(shown.at("category_slug"), "general");
    // An absent member keeps what is stored.
    EXPECT_EQ(shown.at("pack_unit"), "sack");
}

TEST(IngredientCatalogMock, ParsAreCheckedBeforeTheyAreStored)
{
    const CatalogService s;
    const QString zamalek = SeedIds::zamalek();
    // One par request and the status it must get. The refused cases change nothing, so the
    // accepted ones start from the seeded row.
    struct Row
    {
        const char *name;
        json::object body;
        int status;
    };
    const Row rows[] = {
        {"negative", {{"par_min", -1}}, 400},
        {"min above max", {{"par_min", 10}, {"par_max", 5}}, 400},
        {"text", {{"par_min", "5"}}, 400},
        // A level left out clears it; equal levels pass.
        {"min only", {{"par_min", 5}}, 200},
        {"equal", {{"par_min", 5}, {"par_max", 5}}, 200},
    };
    // One service and one row serve all the cases, so an accepted case leaves its pars for the
    // next. The row shows each write as it happens.
    const MockRow stock = stockRow(s.db(), zamalek, "sugar");
    ASSERT_TRUE(stock);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The row changes in place, so its earlier state has to be kept as text; a second handle
        // to it would show the new values.
        const std::string before = json::serialize(*stock);
        const MockResponse response = s.respond("PUT", parPath(zamalek, "sugar"), row.body);
        EXPECT_EQ(response.status, row.status) << response.body.toStdString();
        if (row.status != 200) {
            EXPECT_EQ(json::serialize(*stock), before);
            continue;
        }
        // Both accepted bodies set par_min to 5. A new accepted case with another minimum needs
        // this figure to come from its body.
        EXPECT_EQ((*stock)["par_min"].to_number<double>(), 5);
        // par_max must be null exactly when the body left it out: null after "min only", a number
        // after "equal".
        EXPECT_EQ(s.parsed(response).at("par_max").is_null(), !row.body.contains("par_max"));
    }
    // A branch holding no row of the ingredient gets one at nothing on hand.
    const QString heliopolis = SeedIds::heliopolis();
    // Makes sure the request below has to create the row; with one already there it would only
    // test an update.
    EXPECT_FALSE(stockRow(s.db(), heliopolis, "sugar"));
    EXPECT_EQ(s.respond("PUT", parPath(heliopolis, "sugar"), {{"par_min", 2}}).status, 200);
    const MockRow made = stockRow(s.db(), heliopolis, "sugar");
    ASSERT_TRUE(made);
    EXPECT_EQ((*made)["on_hand"].to_number<double>(), 0);
}

TEST(IngredientCatalogMock, ANewIngredientFilesUnderTheDefaultCategory)
{
    const CatalogService s;
    // No category is sent, and the name has spaces around it, so the answer shows both the default
    // category and the trimming.
    const MockResponse made
        = s.respond("POST", kCatalog, {{"name", "  Salt  "}, {"unit", "g"}, {"pack_size", 500}});
    ASSERT_EQ(made.status, 201) << made.body.toStdString();
    const json::value shown = s.parsed(made);
    EXPECT_EQ(shown.at("name"), "Salt");
    EXPECT_EQ(shown.at("category_slug"), "general");
    EXPECT_EQ(shown.at("pack_size").to_number<double>(), 500);
    // The stored name is the trimmed one, so a plain "Salt" now collides with it.
    EXPECT_EQ(s.respond("POST", kCatalog, {{"name", "Salt"}, {"unit", "g"}}).status, 409);
    // Stock anywhere keeps an ingredient from going.
    EXPECT_EQ(s.respond("DELETE", itemPath("sugar")).status, 409);
    // The id comes from the create's answer, as no seed key leads to it. Salt was given no stock
    // here, so it may go, unlike sugar.
    EXPECT_EQ(
        s.respond("DELETE", kCatalog + QLatin1Char('/') + textAt(shown.as_object(), "id")).status,
        204);
}

// A create refuses a blank name; an edit stores it trimmed, as the service does.
TEST(IngredientCatalogMock, AnEditStoresANameThatTrimsToNothing)
{
    const CatalogService s;
    // The same three spaces go to both requests, so the difference in the answers comes from
    // creating against editing, not from the name.
    EXPECT_EQ(s.respond("POST", kCatalog, {{"name", "   "}, {"unit", "g"}}).status, 400);
    const MockResponse edited = s.respond("PATCH", itemPath("sugar"), {{"name", "   "}});
    ASSERT_EQ(edited.status, 200) << edited.body.toStdString();
    EXPECT_EQ(s.parsed(edited).at("name"), "");
}

} // namespace
} // namespace velto::mock::inventory
