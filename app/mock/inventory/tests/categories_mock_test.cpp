// The demo's ingredient category answers: adding one of any script, renaming, and deleting with
// the ingredients moved first; each refusal comes before any write.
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

namespace velto::mock::inventory {
namespace {

namespace json = boost::json;
using selling::textAt;

// Adds the optional reassign_to target to the shared service. Its respond hides the base's one of
// the same name, which is why both bodies below name the base explicitly.
struct CategoryService : testing::InventoryDemoService
{
    [[nodiscard]] MockResponse respond(const char *method, QString path, json::object body = {},
                                       std::optional<QString> reassignTo = std::nullopt) const
    {
        api::ApiQuery query;
        // Without a target the parameter is left out altogether, which is a different case from
        // sending an id that matches no category.
        if (reassignTo)
            query.add(QStringLiteral("reassign_to"), *reassignTo);
        return InventoryDemoService::respond(method, std::move(path), std::move(body),
                                             std::move(query));
    }

    // A delete can touch both tables, the ingredients it moves and the category it removes, so a
    // refusal is compared over both.
    [[nodiscard]] std::string tables() const
    {
        return InventoryDemoService::tables({"org_ingredients", "ingredient_categories"});
    }
};

const QString kCategories
    = QStringLiteral("/inventory/orgs/") + SeedIds::oakrunOrg() + QStringLiteral("/categories");

// The slug is the seed's key, turned into the category's id; the path carries the id, so it stays
// valid after a rename.
QString categoryPath(const char *slug)
{
    return kCategories + QLatin1Char('/')
           + MenuSeedIds::ingredientCategory(QString::fromLatin1(slug));
}

TEST(IngredientCategoryMock, ANameOfAnyScriptIsAddedAndRenamed)
{
    const CategoryService s;
    // A name with no ASCII letter or digit is keyed by the organisation and the name.
    const MockResponse made = s.respond("POST", kCategories, {{"name", "ألبان"}});
    ASSERT_EQ(made.status, 201) << made.body.toStdString();
    EXPECT_TRUE(made.text().contains(QStringLiteral("\"slug\":\"cat_")));
    struct Row
    {
        const char *name;
        json::object body;
        int status;
        const char *stored; // the name afterwards
    };
    // The rows share one service and build on each other: the first stores "Fresh fruit", and the
    // later ones expect that name to survive two refusals and a change of the sort order alone.
    const Row rows[] = {
        {"renamed and trimmed", {{"name", "  Fresh fruit "}}, 200, "Fresh fruit"},
        {"blank name", {{"name", "   "}}, 400, "Fresh fruit"},
        {"name as a number", {{"name", 4}}, 400, "Fresh fruit"},
        {"sort order only", {{"sort_order", 3.9}}, 200, "Fresh fruit"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const MockResponse response = s.respond("PATCH", categoryPath("fruit"), row.body);
        EXPECT_EQ(response.status, row.status) << response.body.toStdString();
        const MockRow stored = s.db()
                                   .table(QStringLiteral("ingredient_categories"))
                                   .find(MenuSeedIds::ingredientCategory(u"fruit"));
        // The stored row is read rather than the answer, so a refusal that wrote the name anyway
        // would show here.
        EXPECT_EQ(textAt(*stored, "name"), QString::fromUtf8(row.stored));
    }
    const MockRow fruit = s.db()
                              .table(QStringLiteral("ingredient_categories"))
                              .find(MenuSeedIds::ingredientCategory(u"fruit"));
    // The 3.9 sent by the last row is cut to 3; rounding to the nearest would have stored 4.
    EXPECT_EQ((*fruit)["sort_order"].to_number<double>(), 3);
}

TEST(IngredientCategoryMock, ADeleteMovesTheIngredientsFirstAndRefusesBeforeAnyWrite)
{
    struct Row
    {
        const char *name;
        const char *slug;
        std::optional<QString> target;
        int status;
        const char *text;
    };
    const QString general = MenuSeedIds::ingredientCategory(u"general");
    // Each refusal has its own text, since three of the four share status 400 and the status alone
    // would not tell which check answered.
    const Row rows[] = {
        {"the default category", "general", std::nullopt, 400, "cannot be deleted"},
        {"in use without a target", "fruit", std::nullopt, 409, "4 ingredient(s) use"},
        {"into itself", "fruit", MenuSeedIds::ingredientCategory(u"fruit"), 400, "different"},
        {"into no category", "fruit", QStringLiteral("nope"), 400, "does not belong"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh service for each row, so that one row's delete could not affect the next.
        const CategoryService s;
        const std::string before = s.tables();
        const MockResponse response = s.respond("DELETE", categoryPath(row.slug), {}, row.target);
        EXPECT_EQ(response.status, row.status) << response.body.toStdString();
        EXPECT_TRUE(response.text().contains(QString::fromLatin1(row.text)))
            << response.body.toStdString();
        // The text of both tables must be identical, which shows that no ingredient was moved
        // before the refusal.
        EXPECT_EQ(s.tables(), before);
    }
    const CategoryService s;
    // The same delete that was refused with 409 succeeds once it names a target, and the checks
    // below read the outcome from the tables.
    EXPECT_EQ(s.respond("DELETE", categoryPath("fruit"), {}, general).status, 204);
    EXPECT_FALSE(s.db()
                     .table(QStringLiteral("ingredient_categories"))
                     .find(MenuSeedIds::ingredientCategory(u"fruit")));
    const MockRow oranges
        = s.db().table(QStringLiteral("org_ingredients")).find(MenuSeedIds::ingredient(u"oranges"));
    // The ingredient stores both the category's id and its slug. Both have to move together, or
    // the row would point to one category and be labelled with another.
    EXPECT_EQ(textAt(*oranges, "category_id"), general);
    EXPECT_EQ(textAt(*oranges, "category_slug"), u"general");
    // An empty category goes whatever the target names.
    const MockResponse made = s.respond("POST", kCategories, {{"name", "Frozen"}});
    ASSERT_EQ(made.status, 201);
    // The new category's id is not a seed id, so it is read from the answer.
    const QString frozen = kCategories + QLatin1Char('/')
                           + QString::fromStdString(std::string(
                               json::parse(made.body.toStdString()).at("id").as_string()));
    EXPECT_EQ(s.respond("DELETE", frozen, {}, QStringLiteral("nope")).status, 204);
}

TEST(IngredientCategoryMock, TheListSortsByOrderThenNameAndChecksTheRightFirst)
{
    const CategoryService s;
    // Fruit, renamed, shares Dairy's place: the name decides, without regard to case.
    ASSERT_EQ(
        s.respond("PATCH", categoryPath("fruit"), {{"name", "apples"}, {"sort_order", 3}}).status,
        200);
    const json::value listed = json::parse(s.respond("GET", kCategories).body.toStdString());
    std::vector<std::string> names;
    for (const json::value &row : listed.as_array())
        names.push_back(std::string(row.at("name").as_string()));
    const auto apples = std::find(names.begin(), names.end(), "apples");
    ASSERT_NE(apples, names.end());
    // Makes sure there is an entry after "apples" before the next line dereferences it.
    ASSERT_NE(apples + 1, names.end());
    // Both have sort order 3, so the name decides. Compared by bytes, "Dairy" would come first,
    // because a capital D sorts before a small a.
    EXPECT_EQ(*(apples + 1), "Dairy");
    // Without the right, another organisation's list is refused for the right, not the org.
    const testing::InventoryDemoService other(Persona::Limited);
    // Both lists are asked with an organisation in the path that is not the one used above, so two
    // checks could refuse the request.
    for (const char *list : {"/categories", "/catalog"}) {
        const MockResponse refused
            = other.respond("GET", QStringLiteral("/inventory/orgs/") + SeedIds::quarrowOrg()
                                       + QString::fromLatin1(list));
        EXPECT_EQ(refused.status, 403);
        // A 403 could come from either check, so the text has to name the missing right to prove
        // that it was tested first.
        EXPECT_TRUE(refused.text().contains(QStringLiteral("inventory.read")))
            << refused.body.toStdString();
    }
}

} // namespace
} // namespace velto::mock::inventory
