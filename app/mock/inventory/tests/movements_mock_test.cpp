// A branch's stock movements: filtered by ingredient, type and a closed date range, newest
// first with the id breaking ties, paged, and named as the catalogue names the ingredient now.
#include "mock/inventory/tests/inventory_service.h"

#include "mock/seed_ids.h"
#include "mock/selling/support.h"

#include <string>
#include <vector>

namespace velto::mock::inventory {
namespace {

namespace json = boost::json;
using selling::textAt;

// Checks the stock movement listing of the demo server through its GET route. The fixture replaces
// the movement table's rows with five known ones, and the tests compare the answers with them.
// list sends the query pairs for a branch and ids reduces an answer to its row ids, so one
// comparison covers both which rows came back and their order. Rows are written straight into the
// table, past the service, which lets a test set up an ingredient missing from the catalogue.
struct MovementsService : testing::InventoryDemoService
{
    explicit MovementsService(Persona persona = Persona::Owner)
        : InventoryDemoService(persona)
    {
        MockTable &movements = db().table(QStringLiteral("stock_movements"));
        // Whatever the seed put in this table goes first; otherwise the exact id lists and the
        // count of 124 further down would depend on the demo data.
        movements.removeWhere([](const json::object &) { return true; });
        const auto add = [&](const char *id, const char *type, const char *created,
                             const QString &branch, const char *ingredient, const char *name) {
            movements.insert(json::object{{"id", id},
                                          {"movement_type", type},
                                          {"branch_id", branch.toStdString()},
                                          {"org_ingredient_id", ingredient},
                                          {"ingredient_name", name},
                                          {"unit", "g"},
                                          {"quantity", -1},
                                          {"created_at", created}},
                             false);
        };
        const std::string milk = MenuSeedIds::ingredient(u"full_milk").toStdString();
        // m1, m3 and m4 carry the name "Old", so a row that simply echoed its stored name would be
        // noticed. m2 points at an ingredient id the catalogue lacks and shares its instant with
        // m3 to exercise the tie. m5 is the newest but belongs to Maadi, so it must not show up in
        // Zamalek's list.
        add("m1", "waste", "2026-10-06T09:00:00.000Z", SeedIds::zamalek(), milk.c_str(), "Old");
        add("m2", "sale", "2026-10-07T09:00:00.000Z", SeedIds::zamalek(), "gone", "Kept name");
        add("m3", "sale", "2026-10-07T09:00:00.000Z", SeedIds::zamalek(), milk.c_str(), "Old");
        add("m4", "waste", "2026-10-08T09:00:00.000Z", SeedIds::zamalek(), milk.c_str(), "Old");
        add("m5", "sale", "2026-10-08T10:00:00.000Z", SeedIds::maadi(), milk.c_str(), "Old");
    }

    [[nodiscard]] MockResponse list(std::initializer_list<std::pair<const char *, QString>> q,
                                    const QString &branch = SeedIds::zamalek()) const
    {
        api::ApiQuery query;
        for (const auto &[key, value] : q)
            query.add(QString::fromLatin1(key), value);
        return respond(
            "GET", QStringLiteral("/inventory/branches/") + branch + QStringLiteral("/movements"),
            {}, query);
    }

    // as_array throws on an answer that is not an array, such as an error object, so callers check
    // the status first when they want a readable failure.
    [[nodiscard]] static std::vector<std::string> ids(const MockResponse &response)
    {
        std::vector<std::string> out;
        const json::value list = parsed(response);
        for (const json::value &row : list.as_array())
            out.emplace_back(row.at("id").as_string());
        return out;
    }
};

TEST(MovementsMockTest, FiltersOrderAndPages)
{
    const MovementsService s;
    const QString milk = MenuSeedIds::ingredient(u"full_milk");
    struct Case
    {
        const char *name;
        std::initializer_list<std::pair<const char *, QString>> query;
        std::vector<std::string> ids;
    };
    // The inclusive case sends 09:00:00Z against a stored 09:00:00.000Z. Compared as text the dot
    // sorts before the Z and m1 would fall below the lower bound, so the instants have to be
    // compared. With two rows a page, m4 and m3 fill the first page and m2 and m1 the second.
    const Case cases[] = {
        {"the branch's rows, newest first, a shared instant by id descending",
         {},
         {"m4", "m3", "m2", "m1"}},
        {"one ingredient", {{"org_ingredient_id", milk}}, {"m4", "m3", "m1"}},
        {"one type", {{"type", QStringLiteral("waste")}}, {"m4", "m1"}},
        {"both bounds inclusive",
         {{"from", QStringLiteral("2026-10-06T09:00:00Z")},
          {"to", QStringLiteral("2026-10-07T09:00:00Z")}},
         {"m3", "m2", "m1"}},
        {"a page of two",
         {{"per_page", QStringLiteral("2")}, {"page", QStringLiteral("2")}},
         {"m2", "m1"}},
        {"per_page below one is one", {{"per_page", QStringLiteral("0")}}, {"m4"}},
        {"a page below one is the first",
         {{"per_page", QStringLiteral("1")}, {"page", QStringLiteral("-3")}},
         {"m4"}},
        {"a page past the end is empty", {{"page", QStringLiteral("9")}}, {}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const MockResponse response = s.list(row.query);
        ASSERT_EQ(response.status, 200) << response.body.toStdString();
        EXPECT_EQ(MovementsService::ids(response), row.ids);
    }
    // Numbers out of range are corrected in the cases above, but text that is no date or no number
    // is refused.
    EXPECT_EQ(s.list({{"from", QStringLiteral("yesterday")}}).status, 400);
    EXPECT_EQ(s.list({{"per_page", QStringLiteral("many")}}).status, 400);
}

TEST(MovementsMockTest, MoreThanFiftyRowsAreAnsweredUpToThePage)
{
    const MovementsService s;
    MockTable &movements = s.db().table(QStringLiteral("stock_movements"));
    // These 120 rows are older than the fixture's own and join the four at Zamalek, making 124 for
    // the branch.
    for (int i = 0; i < 120; ++i)
        movements.insert(json::object{{"id", "x" + std::to_string(1000 + i)},
                                      {"branch_id", SeedIds::zamalek().toStdString()},
                                      {"movement_type", "sale"},
                                      {"created_at", "2026-10-01T09:00:00.000Z"}},
                         false);
    // Without per_page the answer stops at 100 of the 124 rows; a per_page of 900 is accepted and
    // returns them all.
    EXPECT_EQ(MovementsService::ids(s.list({})).size(), 100u);
    EXPECT_EQ(MovementsService::ids(s.list({{"per_page", QStringLiteral("900")}})).size(), 124u);
}

TEST(MovementsMockTest, RowsNameTheIngredientAsTheCatalogueDoesNow)
{
    const MovementsService s;
    const QString milk = MenuSeedIds::ingredient(u"full_milk");
    const MockRow ingredient = s.db().table(QStringLiteral("org_ingredients")).find(milk);
    // Stops here if the catalogue has no such row, because the loop below dereferences it.
    ASSERT_TRUE(ingredient);
    const json::value rows = MovementsService::parsed(s.list({}));
    for (const json::value &row : rows.as_array()) {
        SCOPED_TRACE(std::string(row.at("id").as_string()));
        if (row.at("org_ingredient_id") == "gone") {
            // No catalogue row: the movement's own name and unit stand.
            EXPECT_EQ(row.at("ingredient_name"), "Kept name");
            EXPECT_EQ(row.at("unit"), "g");
        } else {
            // The expected name is read from the catalogue row and not written out, so the test
            // survives a change of the seeded name.
            EXPECT_EQ(row.at("ingredient_name").as_string(),
                      textAt(*ingredient, "name").toStdString());
            EXPECT_EQ(row.at("unit").as_string(), textAt(*ingredient, "unit").toStdString());
        }
    }
}

TEST(MovementsMockTest, TheBranchIsCheckedAgainstThePersona)
{
    const MovementsService owner;
    // An unknown branch is 404 even for the owner, while a branch that exists but lies outside the
    // manager's reach is 403.
    EXPECT_EQ(owner.list({}, QStringLiteral("no-such-branch")).status, 404);
    const MovementsService manager(Persona::Manager);
    EXPECT_EQ(manager.list({}, SeedIds::maadi()).status, 403);
    EXPECT_EQ(manager.list({}).status, 200);
}

} // namespace
} // namespace velto::mock::inventory
