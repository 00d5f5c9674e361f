// An order's lines read the same way whether the seed drew them or the selling demo stored them,
// so the item figures of every report cover the orders the order sums cover.

#include "mock/areas/demo_answers.h"
#include "mock/home/lines.h"
#include "mock/home/sales.h"

#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "mock/tests/test_support.h"
#include "state/testing/catalog_port.h"
#include "state/testing/sulvane_port.h"
#include "state/testing/till_port.h"
#include "state/testing/time_port.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::mock::home {
namespace {

namespace json = boost::json;

// Reads a hand-written stored order through OrderLines and checks what becomes of its four
// entries: the combo header and the bare string are dropped, while the combo part and the plain
// item stay, in their stored order. The header's own line total is 0, so dropping it takes no
// money from the order.
TEST(HomeOrderLines, StoredLinesCountTheirPartsAndAddOnsButNotTheComboHeader)
{
    MockContext context;
    MockDb &db = context.db();
    std::string text = R"({"id": "stored-1", "items": [
        {"line_kind": "combo", "item_name": "Breakfast Box", "quantity": 1, "line_total": 0},
        {"line_kind": "combo_part", "menu_item_id": "m-latte", "item_name": "Latte",
         "size_label": "Large", "quantity": 2, "line_total": 22000, "addons": [
            {"addon_item_id": "OAT", "quantity": 2, "line_total": 5000},
            {"addon_item_id": "house-syrup", "addon_name": "House syrup",
             "name_translations": {"ar": "شراب"}, "quantity": 2, "line_total": 1000}]},
        {"menu_item_id": "m-croissant", "item_name": "Croissant", "quantity": 1,
         "line_total": 9000},
        "not a line"]})";
    // Puts the id the seed gives its oat milk add-on where the text says OAT. The first add-on is
    // then one the seed can name, while house-syrup is described only by the stored line.
    text.replace(text.find("OAT"), 3, MockSeed::addonItemId(u"milk", u"oat").toStdString());
    const json::object details = json::parse(text).as_object();
    db.table(QStringLiteral("order_details")).insert(details, false);

    const OrderLines lines(db);
    const std::vector<HomeLine> read = lines.of(QStringLiteral("stored-1"));
    ASSERT_EQ(read.size(), 2u) << "the combo's header and the stray value are not items";
    EXPECT_EQ(read[0].menuItemId, u"m-latte");
    EXPECT_EQ(read[0].sizeKey, u"Large");
    EXPECT_EQ(read[0].quantity, 2);
    // Each amount already covers its quantity, so the three are added as they stand: 28000, not
    // twice that for the two lattes.
    EXPECT_EQ(read[0].lineTotal, 22000 + 5000 + 1000) << "what the order's subtotal counts";
    // Units are counted, not entries: two add-ons with a quantity of 2 each make 4.
    EXPECT_EQ(read[0].addonUnits, 4);
    ASSERT_EQ(read[0].addons.size(), 2);
    EXPECT_EQ(read[0].addons[0].name->name, u"Oat milk") << "a seed add-on takes the seed's names";
    EXPECT_EQ(read[0].addons[1].name->id, u"house-syrup");
    EXPECT_EQ(read[0].addons[1].name->nameAr, u"شراب");
    // The croissant carries no size_label, so its size falls back to the one_size key.
    EXPECT_EQ(read[1].sizeKey, u"one_size");
    EXPECT_EQ(read[1].lineTotal, 9000);
    EXPECT_TRUE(lines.of(QStringLiteral("not-an-order")).empty());
}

// Runs the demo's answers behind a server that shares its context with the test, so a test can
// look at the very database the answers are drawn from.
class HomeOrderLinesAnswers : public ::testing::Test
{
protected:
    // Must stay declared before the server, which is initialised from it.
    std::shared_ptr<MockContext> context = std::make_shared<MockContext>();
    MockServer server{context};

    void SetUp() override
    {
        registerMockAreas(server,
                          areaDemoAnswers(std::make_shared<state::testing::LocalTillPort>(),
                                          std::make_shared<state::testing::LocalCatalogPort>(),
                                          std::make_shared<state::testing::TzTimePort>(),
                                          std::make_shared<state::testing::LocalSulvanePort>()));
    }

    // Asks as the given persona and returns the parsed body. Any status but 200 records a failure
    // and yields a JSON null, so the caller has to check the kind before reading fields.
    json::value ask(Persona persona, const QString &path)
    {
        api::ApiQuery query;
        // The sums below match only if no item is cut from a list, hence a limit far above a short
        // top list.
        query.set(QStringLiteral("limit"), {QStringLiteral("1000")});
        server.setPersona(persona);
        const MockResponse response
            = mock::testing::respondNow(server, mock::testing::get(path, std::move(query)));
        EXPECT_EQ(response.status, 200)
            << path.toStdString() << ": " << response.text().toStdString();
        return response.status == 200 ? mock::testing::jsonOf(response.body) : json::value();
    }
};

// The demo's own orders (deliveries, the counter's sales, the showcase) keep their lines in
// "order_details"; read from the seed alone, the items, the ledger and the line count missed
// them while the orders' sums had them, and the reports disagreed with the home page.
TEST_F(HomeOrderLinesAnswers, ItemFiguresAddUpToTheOrdersTheSalesReportCounts)
{
    const QString all = QStringLiteral("/reports/branches/") + kAllBranches;
    MockDb &db = context->db();
    // Counts the orders that only the stored details can explain: they enter the sums, the seed
    // has no lines for them, and "order_details" does.
    qint64 storedOrders = 0;
    for (const MockRow &order : db.table(QStringLiteral("orders")).rows()) {
        const QString id = rowText(*order, "id");
        if (isCounted(*order) && !db.seed().orderLines(id)
            && db.table(QStringLiteral("order_details")).find(id))
            ++storedOrders;
    }
    // Without such orders the comparisons below could pass even if stored lines were ignored.
    ASSERT_GT(storedOrders, 0) << "the fixture needs orders the seed did not draw";

    for (const Persona persona : {Persona::Owner, Persona::Manager}) {
        SCOPED_TRACE(persona == Persona::Owner ? "the owner" : "a branch manager");
        const json::value sales = ask(persona, all + QStringLiteral("/sales"));
        const json::value combined = ask(persona, all + QStringLiteral("/items-combined"));
        const json::value ledger = ask(persona, QStringLiteral("/insights/branches/") + kAllBranches
                                                    + QStringLiteral("/menu-margin"));
        ASSERT_TRUE(sales.is_object() && combined.is_array() && ledger.is_object());
        // The sales report's subtotal and line count are the yardstick; the other three figures
        // are added up from separate item lists and must land on the same numbers.
        const qint64 subtotal = sales.at("subtotal").as_int64();
        const qint64 lineItems = sales.at("total_line_items").as_int64();
        qint64 topRevenue = 0, topQuantity = 0, combinedQuantity = 0;
        for (const json::value &item : sales.at("top_items").as_array()) {
            topRevenue += item.at("revenue").as_int64();
            topQuantity += item.at("quantity_sold").as_int64();
        }
        for (const json::value &item : combined.as_array())
            combinedQuantity += item.at("total_qty").as_int64();
        EXPECT_EQ(topRevenue, subtotal);
        EXPECT_EQ(topQuantity, lineItems);
        EXPECT_EQ(combinedQuantity, lineItems);
        EXPECT_EQ(ledger.at("totals").at("revenue").as_int64(), subtotal);
    }
}

} // namespace
} // namespace velto::mock::home
