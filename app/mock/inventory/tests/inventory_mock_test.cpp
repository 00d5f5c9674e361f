// The inventory demo: the stock seed over the menu's catalogue, its reads and the settings
// answers, assembled as the demo assembles them.
#include "mock/inventory/register.h"
#include "mock/inventory/seed.h"
#include "mock/inventory/shared_reads.h"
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

#include <cmath>
#include <map>
#include <set>

namespace velto::mock::inventory {
namespace {

namespace json = boost::json;
using selling::textAt;

using InventoryService = testing::InventoryDemoService;

// The branch goes into the path unchecked, so the tests can also pass an unknown id or the
// all-branches id.
QString stockPath(const QString &branch)
{
    return QStringLiteral("/inventory/branches/") + branch + QStringLiteral("/stock");
}

// Returns a pointer into the list, or null when the ingredient is not listed. The list must
// outlive the pointer, so keep the answer in a named value and do not pass a call's result
// directly.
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
    // Two separate services each build their own seed, so equal tables mean the seed depends on
    // nothing that differs between two builds, such as the clock or chance.
    const InventoryService a;
    const InventoryService b;
    for (const char *table : {"branch_stock", "suppliers", "stocktakes", "stocktake_items",
                              "inventory_settings", "org_ingredients"}) {
        SCOPED_TRACE(table);
        const QString name = QString::fromLatin1(table);
        // Two empty tables would also be equal, so each must hold something first.
        EXPECT_FALSE(a.db().table(name).isEmpty());
        // The comparison is of text, so the order of the rows and of the members within a row
        // counts as well as their values.
        EXPECT_EQ(json::serialize(jsonArrayOf(a.db().table(name).rows())),
                  json::serialize(jsonArrayOf(b.db().table(name).rows())));
    }
    const std::size_t rows = a.db().table(QStringLiteral("branch_stock")).length();
    // The service has loaded the seed once already; a second load into the same database must find
    // its rows and not double them. Stock alone is measured here.
    InventorySeed::loadInto(a.db());
    EXPECT_EQ(a.db().table(QStringLiteral("branch_stock")).length(), rows);
}

TEST(InventorySeedTest, StockIsKeptOfTheMenusCatalogueAtTheThreeStockedBranches)
{
    const InventoryService s;
    const json::value zamalek = s.answer("GET", stockPath(SeedIds::zamalek()));
    const json::value maadi = s.answer("GET", stockPath(SeedIds::maadi()));
    const json::value newCairo = s.answer("GET", stockPath(SeedIds::newCairo()));
    // A branch without stock lists the whole catalogue at nothing on hand, without activity.
    const json::value heliopolis = s.answer("GET", stockPath(SeedIds::heliopolis()));
    // Equal lengths show that the list follows the catalogue and not the branch's own stock rows,
    // since Heliopolis keeps none.
    EXPECT_EQ(heliopolis.as_array().size(), zamalek.as_array().size());
    for (const json::value &row : heliopolis.as_array()) {
        EXPECT_EQ(row.at("on_hand").to_number<double>(), 0);
        EXPECT_FALSE(row.at("has_activity").as_bool());
        EXPECT_FALSE(row.at("below_par").as_bool());
        EXPECT_TRUE(row.at("par_min").is_null());
    }
    // The catalogue row and the stock row of full cream milk carry one id and one name.
    const json::object *milk = rowOf(zamalek, QStringLiteral("full_milk"));
    ASSERT_TRUE(milk);
    const MockRow catalogued = s.db()
                                   .table(QStringLiteral("org_ingredients"))
                                   .find(MenuSeedIds::ingredient(u"full_milk"));
    ASSERT_TRUE(catalogued);
    // One name comes through the stock answer and the other straight from the catalogue table, so
    // the two sides cannot drift apart unnoticed.
    EXPECT_EQ(milk->at("ingredient_name"), catalogued->at("name"));
    EXPECT_EQ(textAt(*catalogued, "supplier_name"), QStringLiteral("Meadow Dairy"));
    // Oat milk at Zamalek is below zero and below its par; Maadi keeps no matcha.
    const json::object *oat = rowOf(zamalek, QStringLiteral("oat_milk"));
    ASSERT_TRUE(oat);
    // Stock may run below zero: the list must give -350 as it is and not raise it to 0.
    EXPECT_EQ(oat->at("on_hand").to_number<double>(), -350);
    EXPECT_TRUE(oat->at("below_par").as_bool());
    // A missing row counts as inactive, like one whose has_activity is false, so the checks below
    // hold for either and never follow a null pointer.
    const auto active
        = [](const json::object *row) { return row && row->at("has_activity").as_bool(); };
    EXPECT_FALSE(active(rowOf(maadi, QStringLiteral("matcha"))));
    // Matcha is active here and not at Maadi, so the difference lies in the branch and not in the
    // ingredient.
    EXPECT_TRUE(active(rowOf(zamalek, QStringLiteral("matcha"))));
    EXPECT_FALSE(active(rowOf(newCairo, QStringLiteral("hibiscus"))));
    // Pars scale with the branch, in whole tens of millilitres or whole pieces.
    EXPECT_EQ(rowOf(maadi, QStringLiteral("full_milk"))->at("par_min").to_number<double>(), 25200);
    // Pieces go by ones, so 115 is a valid par here although it is no multiple of ten; a par in
    // millilitres would have to be one.
    EXPECT_EQ(rowOf(newCairo, QStringLiteral("croissant_dough"))->at("par_max").to_number<double>(),
              115);
    // An ingredient without a par gives null. A 0 would read as a level that had been set.
    EXPECT_TRUE(rowOf(zamalek, QStringLiteral("ice"))->at("par_min").is_null());
    EXPECT_EQ(
        rowOf(zamalek, QStringLiteral("house_blend"))->at("cost_per_unit").to_number<double>(),
        92.4);
}

// Chai and hazelnut syrup joined on 2026-09-25: no sale before it, no count begun before it.
TEST(InventorySeedTest, LateJoinersSellFromTheirFirstDayAndStayOutOfEarlierCounts)
{
    const InventoryService s;
    MockTable &catalog = s.db().table(QStringLiteral("org_ingredients"));
    // Timestamps are kept as text in one fixed UTC form, so equal text means the same instant and
    // text order is time order.
    const QString joined = QStringLiteral("2026-09-25T09:00:00.000Z");
    for (const char *key : {"chai", "hazelnut_syrup"}) {
        SCOPED_TRACE(key);
        const QString id = MenuSeedIds::ingredient(QString::fromLatin1(key));
        const MockRow row = catalog.find(id);
        ASSERT_TRUE(row);
        EXPECT_EQ(textAt(*row, "created_at"), joined);
        QString firstSale;
        // Finds the earliest sale in one pass over the movements, whatever their order. The empty
        // check lets the first sale found through, since no timestamp sorts before an empty text.
        for (const MockRow &movement : s.db().table(QStringLiteral("stock_movements")).rows()) {
            if (textAt(*movement, "org_ingredient_id") == id
                && textAt(*movement, "movement_type") == u"sale"
                && (firstSale.isEmpty() || textAt(*movement, "created_at") < firstSale))
                firstSale = textAt(*movement, "created_at");
        }
        // The first sale falls on the joining day itself, nine hours after 09:00. If an ingredient
        // had no sale at all, the text would still be empty and fail here.
        EXPECT_EQ(firstSale, QStringLiteral("2026-09-25T18:00:00.000Z"));
        // A set, so a count is named once however many lines it has. Comparing whole sets also
        // fails when an earlier count holds the ingredient.
        std::set<QString> countedIn;
        for (const MockRow &item : s.db().table(QStringLiteral("stocktake_items")).rows()) {
            if (textAt(*item, "org_ingredient_id") == id)
                countedIn.insert(textAt(*item, "stocktake_id"));
        }
        // Of the full counts only those begun after it joined (09-30 at Maadi, 10-08 at New Cairo).
        EXPECT_EQ(countedIn, (std::set<QString>{InvIds::stocktake(u"maadi-0930"),
                                                InvIds::stocktake(u"new-cairo-1008")}));
    }
    // The discontinued soy milk keeps its buying facts and is stocked nowhere; an ingredient the
    // stock side keeps nothing of carries the keys as nulls.
    const MockRow soy = catalog.find(MenuSeedIds::ingredient(u"soy_milk"));
    ASSERT_TRUE(soy);
    EXPECT_EQ(textAt(*soy, "supplier_name"), QStringLiteral("Harbor Wholesale"));
    EXPECT_EQ(textAt(*soy, "pack_unit"), QStringLiteral("carton"));
    // The loop covers the stock of all branches, so a single row of soy milk anywhere fails it.
    for (const MockRow &row : s.db().table(QStringLiteral("branch_stock")).rows())
        EXPECT_NE(textAt(*row, "org_ingredient_id"), MenuSeedIds::ingredient(u"soy_milk"));
    const MockRow ice = catalog.find(MenuSeedIds::ingredient(u"ice"));
    ASSERT_TRUE(ice);
    // at() throws on a missing key, so a row that dropped one of these keys fails just as one with
    // a value does.
    for (const char *key : {"supplier_id", "supplier_name", "pack_unit", "pack_size", "yield_pct"})
        EXPECT_TRUE(ice->at(key).is_null()) << key;
}

// The seeded counts' lines had no unit cost, so every value in the editor and the report was "—".
TEST(InventorySeedTest, SeededCountLinesCarryTheBranchCostInWholePiastres)
{
    const InventoryService s;
    // Stock rows by "branch|ingredient". The map borrows the rows from the table, so it is good
    // only while they stay there; nothing in this test removes any.
    std::map<std::string, const json::object *> stock;
    for (const MockRow &row : s.db().table(QStringLiteral("branch_stock")).rows())
        stock[std::string(row->at("branch_id").as_string()) + "|"
              + std::string(row->at("org_ingredient_id").as_string())]
            = row.get();
    // Each count line is traced to its branch through the count it belongs to, because unit costs
    // are kept per branch.
    std::map<std::string, std::string> branchOf;
    for (const MockRow &row : s.db().table(QStringLiteral("stocktakes")).rows())
        branchOf[std::string(row->at("id").as_string())] = row->at("branch_id").as_string();
    // Counts the lines whose cost was really compared. Without it the test would pass if no stock
    // row had a cost.
    int costed = 0;
    for (const MockRow &item : s.db().table(QStringLiteral("stocktake_items")).rows()) {
        // A count id missing from the map would give an empty branch here, so no stock row would
        // be found and a line that is not new would fail below.
        const auto found
            = stock.find(branchOf[std::string(item->at("stocktake_id").as_string())] + "|"
                         + std::string(item->at("org_ingredient_id").as_string()));
        // A line the branch does not stock is new to it and was never counted.
        if (item->at("is_new").as_bool()) {
            // is_new and the stock table must agree: a line marked new may have no stock row at
            // its branch, and one not marked must have one.
            EXPECT_EQ(found, stock.end());
            EXPECT_TRUE(item->at("counted_qty").is_null());
            continue;
        }
        // Ends the test when there is no row, because the next line reads through the iterator.
        ASSERT_NE(found, stock.end());
        const json::value &cost = found->second->at("cost_per_unit");
        // A stock row without a cost must give a line without one. A 0 would value the goods at
        // nothing instead of leaving the value unknown.
        if (!cost.is_number()) {
            EXPECT_TRUE(item->at("unit_cost").is_null());
            continue;
        }
        ++costed;
        // The kind is checked before as_int64() reads it. A cost stored as 92.0 would fail here,
        // though it has the same value as 92.
        ASSERT_TRUE(item->at("unit_cost").is_int64()) << json::serialize(*item);
        // Halves go up: a branch cost of 92.4 gives floor(92.9) = 92, and 92.5 would give 93.
        EXPECT_EQ(item->at("unit_cost").as_int64(),
                  std::int64_t(std::floor(cost.to_number<double>() + 0.5)));
    }
    EXPECT_GT(costed, 0);
}

TEST(InventorySeedTest, RoundToUnitStepsByTensOrPieces)
{
    // Pieces round to the nearest one: 115.2 gives 115, where a step of ten would have given 120.
    EXPECT_EQ(roundToUnit(QStringLiteral("pcs"), 115.2), 115);
    // 25205 is 2520.5 tens, a half, which goes up to 2521 tens.
    EXPECT_EQ(roundToUnit(QStringLiteral("ml"), 25205), 25210); // halves away from zero
    // -15 is -1.5 tens and goes to -2, away from zero. Rounding with floor(x + 0.5) would give -1
    // and so -10, which is why a negative half is tested.
    EXPECT_EQ(roundToUnit(QStringLiteral("g"), -15), -20);
}

TEST(InventoryReadsTest, CountsListNewestFirstWithTheirTallies)
{
    const InventoryService s;
    const json::value counts
        = s.answer("GET", QStringLiteral("/stocktakes/branches/") + SeedIds::newCairo());
    // Must stop the test on any other number, since the first element is read next.
    ASSERT_EQ(counts.as_array().size(), 2u);
    // The newest count comes first, and here it is the one still open.
    const json::object &open = counts.as_array()[0].as_object();
    EXPECT_EQ(open.at("status"), "in_progress");
    EXPECT_EQ(open.at("started_by_name"), "Dina Fawzy");
    // Together with the last check this wants a count part way through, above 0 and below the
    // total, so tallies left at zero or simply set to the total both fail.
    EXPECT_LT(open.at("counted_items").to_number<qint64>(),
              open.at("total_items").to_number<qint64>());
    EXPECT_GT(open.at("counted_items").to_number<qint64>(), 0);
}

// The nil branch asks for the organisation: the counts of every branch the persona sees.
TEST(InventoryReadsTest, TheNilBranchListsTheCountsOfEveryBranchSeen)
{
    const QString path
        = QStringLiteral("/stocktakes/branches/00000000-0000-0000-0000-000000000000");
    // Who began the counts stands for the branches they belong to. Repeats collapse in the set, so
    // a further count by the same person does not disturb the test.
    const auto startersOf = [](const json::value &counts) {
        std::set<std::string> names;
        for (const json::value &count : counts.as_array())
            names.insert(std::string(count.as_object().at("started_by_name").as_string()));
        return names;
    };
    const InventoryService owner;
    EXPECT_EQ(startersOf(owner.answer("GET", path)),
              (std::set<std::string>{"Karim Adel", "Omar Shaker", "Dina Fawzy"}));
    // The same path narrows to what the persona sees and is not refused, unlike a named branch
    // outside that view, which gets 403.
    const InventoryService manager(Persona::Manager);
    EXPECT_EQ(startersOf(manager.answer("GET", path)), std::set<std::string>{"Karim Adel"});
}

TEST(InventoryReadsTest, ABranchManagerReadsOnlyTheBranchesHeSees)
{
    const InventoryService s(Persona::Manager);
    // The allowed branch is asked first, so the 403 that follows cannot come from a persona who
    // may read no stock at all.
    EXPECT_EQ(s.respond("GET", stockPath(SeedIds::zamalek())).status, 200);
    EXPECT_EQ(s.respond("GET", stockPath(SeedIds::newCairo())).status, 403);
}

// The all-branches id stands for every branch the persona sees; the stock list needs exactly one.
TEST(InventoryReadsTest, TheStockOfTheAllBranchesIdIsTheOneBranchSeenOrRefused)
{
    const QString all = stockPath(QString::fromLatin1(kAllBranchesId));
    const InventoryService owner;
    // The default persona sees more than one branch, so the id stands for no single one, and the
    // answer has to ask for a choice instead of picking or merging.
    const MockResponse several = owner.respond("GET", all);
    EXPECT_EQ(several.status, 400);
    EXPECT_TRUE(several.body.contains("Pick a branch"));
    // An unknown branch is 404, which keeps it apart from the 403 for a branch that exists but is
    // not the persona's.
    EXPECT_EQ(owner.respond("GET", stockPath(QStringLiteral("no-such-branch"))).status, 404);
    const InventoryService manager(Persona::Manager);
    // With a single branch in view the id resolves to it, so the very request refused above now
    // gets a list.
    const json::value one = manager.answer("GET", all);
    ASSERT_FALSE(one.as_array().empty());
    EXPECT_EQ(one.as_array()[0].at("branch_id"), SeedIds::zamalek().toStdString().c_str());
}

// The waste log once kept rows by a "type" no movement carries, so it was always empty.
TEST(InventoryReadsTest, TheWasteLogIsTheBranchesWasteNewestFirstInPages)
{
    const InventoryService s;
    MockTable &movements = s.db().table(QStringLiteral("stock_movements"));
    // Over the rows below alone, without the seed's waste history.
    movements.removeWhere(
        [](const json::object &row) { return textAt(row, "movement_type") == u"waste"; });
    // Adds one waste row. All rows share one created_at, so wherever occurred is given, the order
    // must come from it; a null leaves the key out altogether and does not store a null.
    const auto waste = [&](const char *name, const char *occurred, const char *branch) {
        json::object row{{"movement_type", "waste"},
                         {"branch_id", branch},
                         {"ingredient_name", name},
                         {"quantity", -1},
                         {"created_at", "2026-10-08T09:00:00.000Z"}};
        if (occurred)
            row["occurred_at"] = occurred;
        movements.insert(std::move(row), false);
    };
    const std::string zamalek = SeedIds::zamalek().toStdString();
    waste("Milk", "2026-10-07T10:00:00.000Z", zamalek.c_str());
    waste("Beans", nullptr, zamalek.c_str()); // no occurred_at: its created_at counts
    waste("Ice", "2026-10-07T10:00:00.000Z", zamalek.c_str());
    // The newest row of all, but at Maadi: it would head the list if the branch were not filtered.
    // The temporary text lives until the call returns, and by then the row has its own copy.
    waste("Cups", "2026-10-08T11:00:00.000Z", SeedIds::maadi().toStdString().c_str());
    const QString path
        = QStringLiteral("/inventory/branches/") + SeedIds::zamalek() + QStringLiteral("/waste");
    const auto names = [](const json::value &list) {
        std::vector<std::string> out;
        for (const json::value &row : list.as_array())
            out.emplace_back(row.at("ingredient_name").as_string());
        return out;
    };
    // Sales and counts of the seed are no waste.
    EXPECT_EQ(names(s.answer("GET", path)), (std::vector<std::string>{"Beans", "Ice", "Milk"}));
    // One page request and the names it must give. A null limit or offset means the parameter is
    // not sent, which is different from sending "0".
    struct Page
    {
        const char *name;
        const char *limit;
        const char *offset;
        std::vector<std::string> rows;
    };
    // The full list is Beans, Ice, Milk. Limit 0 is raised to 1 and gives Beans; limit 1 with
    // offset 1 skips Beans and gives Ice; offset 9 lies past the three rows and gives an empty
    // list with status 200. Ice and Milk share an instant, so the pages need a fixed order between
    // them.
    for (const Page &row :
         {Page{"limit 0 is one", "0", nullptr, {"Beans"}}, Page{"second page", "1", "1", {"Ice"}},
          Page{"past the end", nullptr, "9", {}}}) {
        SCOPED_TRACE(row.name);
        api::ApiQuery query;
        if (row.limit)
            query.add(QStringLiteral("limit"), QString::fromLatin1(row.limit));
        if (row.offset)
            query.add(QStringLiteral("offset"), QString::fromLatin1(row.offset));
        const MockResponse page = s.respond("GET", path, {}, query);
        ASSERT_EQ(page.status, 200);
        EXPECT_EQ(names(InventoryService::parsed(page)), row.rows);
    }
    // A limit that is not a number is refused, while one that is merely too small is adjusted, as
    // the first page above shows.
    api::ApiQuery bad;
    bad.add(QStringLiteral("limit"), QStringLiteral("ten"));
    EXPECT_EQ(s.respond("GET", path, {}, bad).status, 400);
}

TEST(InventoryReadsTest, PurchaseOrdersByBranchByOrganisationAndOneByOne)
{
    const InventoryService owner;
    const InventoryService manager(Persona::Manager);
    // Each service has its own database, so the same orders have to be put into both before their
    // answers can be compared.
    for (const InventoryService *s : {&owner, &manager}) {
        MockTable &orders = s->db().table(QStringLiteral("purchase_orders"));
        // Over the orders below alone, without the seed's purchase history.
        orders.removeWhere([](const json::object &) { return true; });
        s->db().table(QStringLiteral("purchase_order_lines")).removeWhere([](const json::object &) {
            return true;
        });
        // Adds one order. branch_name is stored as a word that is no branch's name, so the
        // "Zamalek" expected at the end can only come from looking the branch up.
        const auto order = [&](const char *id, const QString &branch, const char *status,
                               const char *created, const char *expected) {
            json::object row{{"id", id},
                             {"org_id", SeedIds::oakrunOrg().toStdString()},
                             {"branch_id", branch.toStdString()},
                             {"branch_name", "stored"},
                             {"status", status},
                             {"created_at", created}};
            if (expected)
                row["expected_at"] = expected;
            orders.insert(std::move(row), false);
        };
        // The dates are chosen so that the two orders differ. By creation, newest first, Zamalek's
        // are po-2, po-3, po-1; by expected date they are po-2, po-1, and then po-3, which has
        // none.
        order("po-1", SeedIds::zamalek(), "ordered", "2026-10-01T08:00:00.000Z",
              "2026-10-09T08:00:00.000Z");
        order("po-2", SeedIds::zamalek(), "ordered", "2026-10-03T08:00:00.000Z",
              "2026-10-08T08:00:00.000Z");
        order("po-3", SeedIds::zamalek(), "ordered", "2026-10-02T08:00:00.000Z", nullptr);
        order("po-4", SeedIds::newCairo(), "draft", "2026-10-04T08:00:00.000Z",
              "2026-10-07T08:00:00.000Z");
        // A single line, tied to po-2, so the order read one by one has exactly one to show.
        s->db()
            .table(QStringLiteral("purchase_order_lines"))
            .insert({{"id", "l1"}, {"purchase_order_id", "po-2"}}, false);
    }
    const auto ids = [](const json::value &list) {
        std::vector<std::string> out;
        for (const json::value &row : list.as_array())
            out.emplace_back(row.at("id").as_string());
        return out;
    };
    const QString org
        = QStringLiteral("/purchasing/orgs/") + SeedIds::oakrunOrg() + QStringLiteral("/orders");
    const QString branch
        = QStringLiteral("/purchasing/branches/") + SeedIds::zamalek() + QStringLiteral("/orders");
    // Soonest expected first, none last; the branch's own list newest-created first.
    EXPECT_EQ(ids(owner.answer("GET", org)),
              (std::vector<std::string>{"po-4", "po-2", "po-1", "po-3"}));
    EXPECT_EQ(ids(owner.answer("GET", branch)), (std::vector<std::string>{"po-2", "po-3", "po-1"}));
    // Each other order fails one condition: po-1 is expected a day later, po-3 has no expected
    // date, and po-4 is early enough but a draft. po-2 is expected at the very instant of the
    // bound, so the bound is inclusive.
    api::ApiQuery due;
    due.add(QStringLiteral("status"), QStringLiteral("ordered"));
    due.add(QStringLiteral("expected_before"), QStringLiteral("2026-10-08T08:00:00Z"));
    EXPECT_EQ(ids(InventoryService::parsed(owner.respond("GET", org, {}, due))),
              std::vector<std::string>{"po-2"});
    // A manager of Zamalek sees only its orders, and no other branch's one by one.
    EXPECT_EQ(ids(manager.answer("GET", org)), (std::vector<std::string>{"po-2", "po-1", "po-3"}));
    // po-4 exists but belongs to New Cairo, so the manager gets 403; an id that no order has gives
    // 404 below.
    EXPECT_EQ(manager.respond("GET", QStringLiteral("/purchasing/orders/po-4")).status, 403);
    const json::value one = owner.answer("GET", QStringLiteral("/purchasing/orders/po-2"));
    EXPECT_EQ(one.at("branch_name"), "Zamalek");
    EXPECT_EQ(one.at("lines").as_array().size(), 1u);
    EXPECT_EQ(owner.respond("GET", QStringLiteral("/purchasing/orders/none")).status, 404);
}

TEST(InventorySettingsTest, TheThresholdIsReadWrittenAndRefusedBeforeAnyWrite)
{
    const InventoryService s;
    const QString path
        = QStringLiteral("/inventory/orgs/") + SeedIds::oakrunOrg() + QStringLiteral("/settings");
    // The seeded value, read first so that the check after the refusals has something to be
    // compared with.
    EXPECT_EQ(s.answer("GET", path).at("stocktake_variance_threshold_pct").to_number<double>(),
              5.0);
    // One value the setting must refuse, of whatever JSON kind.
    struct Refused
    {
        const char *name;
        json::value value;
    };
    // The bounds are 0 and 100, and 100.5 shows that the upper one is not tested on a value cut to
    // a whole number. Null is refused here, whereas in a catalogue edit it clears the field.
    for (const Refused &row : {Refused{"text", "7"}, Refused{"negative", -1},
                               Refused{"above 100", 100.5}, Refused{"null", nullptr}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(s.respond("PUT", path, {{"stocktake_variance_threshold_pct", row.value}}).status,
                  400);
    }
    // One read after all four refusals is enough: had any of them been stored, the threshold would
    // no longer be 5.
    EXPECT_EQ(s.answer("GET", path).at("stocktake_variance_threshold_pct").to_number<double>(),
              5.0);
    // The write answers with the new value. The read after it shows that the value was stored and
    // not just echoed.
    EXPECT_EQ(s.answer("PUT", path, {{"stocktake_variance_threshold_pct", 8}})
                  .at("stocktake_variance_threshold_pct"),
              8);
    EXPECT_EQ(s.answer("GET", path).at("stocktake_variance_threshold_pct").to_number<double>(),
              8.0);

    // The capability is checked before the organisation: a persona without it hears that, even
    // for another organisation's settings.
    const InventoryService limited(Persona::Limited);
    // Another organisation's path fails both checks for the limited persona, so the message tells
    // which one ran first.
    const QString other
        = QStringLiteral("/inventory/orgs/") + SeedIds::quarrowOrg() + QStringLiteral("/settings");
    for (const char *method : {"GET", "PUT"}) {
        SCOPED_TRACE(method);
        const MockResponse refused
            = limited.respond(method, other, {{"stocktake_variance_threshold_pct", 8}});
        EXPECT_EQ(refused.status, 403);
        EXPECT_TRUE(refused.text().contains(QStringLiteral("You don't have permission to do this")))
            << refused.body.toStdString();
    }
    // The default persona has the capability, so the same path now gets as far as the organisation
    // check and its different message.
    EXPECT_TRUE(s.respond("GET", other).text().contains(QStringLiteral("Access to this org")));
}

// A name with no ASCII letter or digit once got no key and was refused, so an Arabic-only
// category could not be made; it is now keyed by the organisation and the name.
TEST(InventorySettingsTest, CategoriesAreKeyedByTheirNameOrByTheOrganisationAndName)
{
    const InventoryService s;
    const QString path
        = QStringLiteral("/inventory/orgs/") + SeedIds::oakrunOrg() + QStringLiteral("/categories");
    // Creates a category, expects 201 and returns the answer as an object of its own: the plain
    // auto return type drops the reference, so nothing points into the parsed value, which ends
    // with the statement.
    const auto created = [&](json::object body) {
        const MockResponse response = s.respond("POST", path, std::move(body));
        EXPECT_EQ(response.status, 201) << response.body.toStdString();
        return json::parse(std::string_view(response.body.constData(),
                                            static_cast<std::size_t>(response.body.size())))
            .as_object();
    };
    const json::object frozen = created({{"name", "  Frozen goods "}});
    // The name is trimmed before the slug is made from it; otherwise the outer spaces could end up
    // in the key. Letters become lower case and the inner space an underscore.
    EXPECT_EQ(frozen.at("name"), "Frozen goods");
    EXPECT_EQ(frozen.at("slug"), "frozen_goods");
    // The request gave neither sort_order nor is_packaging, so both values here are filled in by
    // the create.
    EXPECT_EQ(frozen.at("sort_order").to_number<qint64>(), 10);
    EXPECT_FALSE(frozen.at("is_packaging").as_bool());
    const json::object dairy = created({{"name", "ألبان"}});
    const std::string slug(dairy.at("slug").as_string());
    EXPECT_EQ(slug.substr(0, 4), "cat_");
    // Four characters of prefix and eight more make 12, a fixed length however long the name is.
    EXPECT_EQ(slug.size(), 12u);
    // A name is counted in code points: 80 Arabic letters are taken, 81 are not.
    const QString eighty(80, QChar(0x0628));
    const QString eightyOne = eighty + QChar(0x0628);
    // size() counts UTF-8 bytes, and this letter takes two, so 80 letters are 160. A limit counted
    // in bytes would have refused the name at its 41st letter.
    EXPECT_EQ(created({{"name", json::string(eighty.toStdString())}}).at("name").as_string().size(),
              160u);
    // The same name again is the same key: refused, whatever the case.
    EXPECT_EQ(s.respond("POST", path, {{"name", "ألبان"}}).status, 409);
    // One category the create must refuse and the status it must give, 400 for a malformed body
    // and 409 for a key already in use.
    struct Refused
    {
        const char *name;
        json::object body;
        int status;
    };
    // In the last case the name is new and only the slug is taken, so the 409 must come from the
    // slug. A slug given with a capital is refused and not lowered, unlike one made from a name.
    for (const Refused &row : {
             Refused{"blank name", {{"name", "   "}}, 400},
             Refused{"81 code points", {{"name", json::string(eightyOne.toStdString())}}, 400},
             Refused{"name not text", {{"name", 12}}, 400},
             Refused{"capital slug", {{"name", "Ice"}, {"slug", "Ice"}}, 400},
             Refused{"slug taken", {{"name", "Anything"}, {"slug", "milk"}}, 409},
         }) {
        SCOPED_TRACE(row.name);
        // Taken anew for each case, because the categories created above are already in the table.
        // Only the number of rows is compared, so a changed row would not show.
        const std::size_t before = s.db().table(QStringLiteral("ingredient_categories")).length();
        EXPECT_EQ(s.respond("POST", path, row.body).status, row.status);
        EXPECT_EQ(s.db().table(QStringLiteral("ingredient_categories")).length(), before);
    }
}

} // namespace
} // namespace velto::mock::inventory
