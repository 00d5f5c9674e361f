// The inventory demo: the stock seed over the menu's catalogue, its reads and the settings
// answers, assembled as the demo assembles them.
#include "mock/inventory/register.h"
#include "mock/inventory/seed.h"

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

struct InventoryService
{
    explicit InventoryService(Persona persona = Persona::Owner)
        : server(std::make_shared<MockServer>(
            std::make_shared<MockContext>(MockClock(), std::nullopt,
                                          selling::testing::sharedTestSeed()),
            persona))
    {
        registerMockAreas(*server,
                          {admin::adminDemo(),
                           inventoryDemo(std::make_shared<state::testing::LocalCatalogPort>()),
                           menu::menuDemo(std::make_shared<state::testing::LocalCatalogPort>())});
    }

    [[nodiscard]] MockDb &db() const { return server->context().db(); }

    [[nodiscard]] MockResponse respond(const char *method, QString path,
                                       json::object body = {}) const
    {
        api::ApiRequest r;
        r.method = QString::fromLatin1(method);
        r.path = std::move(path);
        if (!body.empty())
            r.body = json::value(std::move(body));
        return platform::testing::runTask(server->respond(std::move(r)));
    }

    [[nodiscard]] json::value answer(const char *method, QString path, json::object body = {}) const
    {
        const MockResponse response = respond(method, std::move(path), std::move(body));
        EXPECT_EQ(response.status, 200) << response.body.toStdString();
        return json::parse(std::string_view(response.body.constData(),
                                            static_cast<std::size_t>(response.body.size())));
    }

    std::shared_ptr<MockServer> server;
};

QString stockPath(const QString &branch)
{
    return QStringLiteral("/inventory/branches/") + branch + QStringLiteral("/stock");
}

const json::object *rowOf(const json::value &list, const QString &ingredientKey)
{
    const std::string id = MenuSeedIds::ingredient(ingredientKey).toStdString();
    for (const json::value &row : list.as_array()) {
        if (row.as_object().at("org_ingredient_id").as_string() == id)
            return &row.as_object();
    }
    return nullptr;
}

TEST(InventorySeedTest, TwoBuildsAreEqualAndLoadingTwiceAddsNothing)
{
    const InventoryService a;
    const InventoryService b;
    for (const char *table : {"branch_stock", "suppliers", "stocktakes", "stocktake_items",
                              "inventory_settings", "org_ingredients"}) {
        SCOPED_TRACE(table);
        const QString name = QString::fromLatin1(table);
        EXPECT_FALSE(a.db().table(name).isEmpty());
        EXPECT_EQ(json::serialize(jsonArrayOf(a.db().table(name).rows())),
                  json::serialize(jsonArrayOf(b.db().table(name).rows())));
    }
    const std::size_t rows = a.db().table(QStringLiteral("branch_stock")).length();
    InventorySeed::loadInto(a.db());
    EXPECT_EQ(a.db().table(QStringLiteral("branch_stock")).length(), rows);
}

TEST(InventorySeedTest, StockIsKeptOfTheMenusCatalogueAtTheThreeStockedBranches)
{
    const InventoryService s;
    const json::value zamalek = s.answer("GET", stockPath(SeedIds::zamalek()));
    const json::value maadi = s.answer("GET", stockPath(SeedIds::maadi()));
    const json::value newCairo = s.answer("GET", stockPath(SeedIds::newCairo()));
    EXPECT_TRUE(s.answer("GET", stockPath(SeedIds::heliopolis())).as_array().empty());
    // The catalogue row and the stock row of full cream milk carry one id and one name.
    const json::object *milk = rowOf(zamalek, QStringLiteral("full_milk"));
    ASSERT_TRUE(milk);
    const MockRow catalogued = s.db()
                                   .table(QStringLiteral("org_ingredients"))
                                   .find(MenuSeedIds::ingredient(u"full_milk"));
    ASSERT_TRUE(catalogued);
    EXPECT_EQ(milk->at("ingredient_name"), catalogued->at("name"));
    EXPECT_EQ(textAt(*catalogued, "supplier_name"), QStringLiteral("Meadow Dairy"));
    // Oat milk at Zamalek is below zero and below its par; Maadi keeps no matcha.
    const json::object *oat = rowOf(zamalek, QStringLiteral("oat_milk"));
    ASSERT_TRUE(oat);
    EXPECT_EQ(oat->at("on_hand").to_number<double>(), -350);
    EXPECT_TRUE(oat->at("below_par").as_bool());
    EXPECT_FALSE(rowOf(maadi, QStringLiteral("matcha")));
    EXPECT_TRUE(rowOf(zamalek, QStringLiteral("matcha")));
    EXPECT_FALSE(rowOf(newCairo, QStringLiteral("hibiscus")));
    // Pars scale with the branch, in whole tens of millilitres or whole pieces.
    EXPECT_EQ(rowOf(maadi, QStringLiteral("full_milk"))->at("par_min").to_number<double>(), 25200);
    EXPECT_EQ(rowOf(newCairo, QStringLiteral("croissant_dough"))->at("par_max").to_number<double>(),
              115);
    EXPECT_TRUE(rowOf(zamalek, QStringLiteral("ice"))->at("par_min").is_null());
    EXPECT_EQ(
        rowOf(zamalek, QStringLiteral("house_blend"))->at("cost_per_unit").to_number<double>(),
        92.4);
}

TEST(InventorySeedTest, RoundToUnitStepsByTensOrPieces)
{
    EXPECT_EQ(roundToUnit(QStringLiteral("pcs"), 115.2), 115);
    EXPECT_EQ(roundToUnit(QStringLiteral("ml"), 25205), 25210); // halves away from zero
    EXPECT_EQ(roundToUnit(QStringLiteral("g"), -15), -20);
}

TEST(InventoryReadsTest, CountsListNewestFirstWithTheirTallies)
{
    const InventoryService s;
    const json::value counts
        = s.answer("GET", QStringLiteral("/stocktakes/branches/") + SeedIds::newCairo());
    ASSERT_EQ(counts.as_array().size(), 2u);
    const json::object &open = counts.as_array()[0].as_object();
    EXPECT_EQ(open.at("status"), "in_progress");
    EXPECT_EQ(open.at("started_by_name"), "Dina Fawzy");
    EXPECT_LT(open.at("counted_items").to_number<qint64>(),
              open.at("total_items").to_number<qint64>());
    EXPECT_GT(open.at("counted_items").to_number<qint64>(), 0);
}

// The nil branch asks for the organisation: the counts of every branch the persona sees.
TEST(InventoryReadsTest, TheNilBranchListsTheCountsOfEveryBranchSeen)
{
    const QString path
        = QStringLiteral("/stocktakes/branches/00000000-0000-0000-0000-000000000000");
    const auto startersOf = [](const json::value &counts) {
        std::set<std::string> names;
        for (const json::value &count : counts.as_array())
            names.insert(std::string(count.as_object().at("started_by_name").as_string()));
        return names;
    };
    const InventoryService owner;
    EXPECT_EQ(startersOf(owner.answer("GET", path)),
              (std::set<std::string>{"Karim Adel", "Omar Shaker", "Dina Fawzy"}));
    const InventoryService manager(Persona::Manager);
    EXPECT_EQ(startersOf(manager.answer("GET", path)), std::set<std::string>{"Karim Adel"});
}

TEST(InventoryReadsTest, ABranchManagerReadsOnlyTheBranchesHeSees)
{
    const InventoryService s(Persona::Manager);
    EXPECT_EQ(s.respond("GET", stockPath(SeedIds::zamalek())).status, 200);
    EXPECT_EQ(s.respond("GET", stockPath(SeedIds::newCairo())).status, 403);
}

TEST(InventorySettingsTest, TheThresholdIsReadWrittenAndRefusedBeforeAnyWrite)
{
    const InventoryService s;
    const QString path
        = QStringLiteral("/inventory/orgs/") + SeedIds::oakrunOrg() + QStringLiteral("/settings");
    EXPECT_EQ(s.answer("GET", path).at("stocktake_variance_threshold_pct").to_number<double>(),
              5.0);
    struct Refused
    {
        const char *name;
        json::value value;
    };
    for (const Refused &row : {Refused{"text", "7"}, Refused{"negative", -1},
                               Refused{"above 100", 100.5}, Refused{"null", nullptr}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(s.respond("PUT", path, {{"stocktake_variance_threshold_pct", row.value}}).status,
                  400);
    }
    EXPECT_EQ(s.answer("GET", path).at("stocktake_variance_threshold_pct").to_number<double>(),
              5.0);
    EXPECT_EQ(s.answer("PUT", path, {{"stocktake_variance_threshold_pct", 8}})
                  .at("stocktake_variance_threshold_pct"),
              8);
    EXPECT_EQ(s.answer("GET", path).at("stocktake_variance_threshold_pct").to_number<double>(),
              8.0);
}

// A name with no ASCII letter or digit once got no key and was refused, so an Arabic-only
// category could not be made; it is now keyed by the organisation and the name.
TEST(InventorySettingsTest, CategoriesAreKeyedByTheirNameOrByTheOrganisationAndName)
{
    const InventoryService s;
    const QString path
        = QStringLiteral("/inventory/orgs/") + SeedIds::oakrunOrg() + QStringLiteral("/categories");
    const auto created = [&](json::object body) {
        const MockResponse response = s.respond("POST", path, std::move(body));
        EXPECT_EQ(response.status, 201) << response.body.toStdString();
        return json::parse(std::string_view(response.body.constData(),
                                            static_cast<std::size_t>(response.body.size())))
            .as_object();
    };
    const json::object frozen = created({{"name", "  Frozen goods "}});
    EXPECT_EQ(frozen.at("name"), "Frozen goods");
    EXPECT_EQ(frozen.at("slug"), "frozen_goods");
    EXPECT_EQ(frozen.at("sort_order").to_number<qint64>(), 10);
    EXPECT_FALSE(frozen.at("is_packaging").as_bool());
    const json::object dairy = created({{"name", "ألبان"}});
    const std::string slug(dairy.at("slug").as_string());
    EXPECT_EQ(slug.substr(0, 4), "cat_");
    EXPECT_EQ(slug.size(), 12u);
    // The same name again is the same key: refused, whatever the case.
    EXPECT_EQ(s.respond("POST", path, {{"name", "ألبان"}}).status, 409);
    struct Refused
    {
        const char *name;
        json::object body;
        int status;
    };
    for (const Refused &row : {
             Refused{"blank name", {{"name", "   "}}, 400},
             Refused{"name not text", {{"name", 12}}, 400},
             Refused{"capital slug", {{"name", "Ice"}, {"slug", "Ice"}}, 400},
             Refused{"slug taken", {{"name", "Anything"}, {"slug", "milk"}}, 409},
         }) {
        SCOPED_TRACE(row.name);
        const std::size_t before = s.db().table(QStringLiteral("ingredient_categories")).length();
        EXPECT_EQ(s.respond("POST", path, row.body).status, row.status);
        EXPECT_EQ(s.db().table(QStringLiteral("ingredient_categories")).length(), before);
    }
}

} // namespace
} // namespace velto::mock::inventory
