// Suppliers, purchase orders, receiving into stock and reorder suggestions in the demo service:
// each refusal before the first write, the costs and roundings of each step.
#include "mock/inventory/purchasing.h"
#include "mock/inventory/seed.h"
#include "mock/inventory/tests/inventory_service.h"

#include "mock/seed_ids.h"
#include "mock/selling/support.h"

#include <gtest/gtest.h>

namespace velto::mock::inventory {
namespace {

namespace json = boost::json;
using selling::textAt;
using PoService = testing::InventoryDemoService;

// Drives the purchasing routes of the demo server and checks both the answers and the tables
// behind them. Ids of seeded orders and lines are rebuilt from their keys with idOf, so the key
// parts here must match those the seed uses. Refusal tests take a text snapshot of the purchasing
// tables, send the bad requests and compare again, which shows that a refusal wrote nothing. Tests
// that use the server build their own service, and within a test the requests build on one
// another, so their order matters. The last test calls the number helpers directly.
QString seededOrder(const char *key)
{
    return idOf({u"purchase-order:", QString::fromLatin1(key)});
}

std::string seededLine(const char *key, int index)
{
    return idOf({u"purchase-order:", QString::fromLatin1(key), u":line:", QString::number(index)})
        .toStdString();
}

// The tables a purchasing request may touch. A table left out of this list would escape the
// unchanged checks, so a new table written by receiving or ordering belongs here too.
const char *const kPoTables[] = {"purchase_orders", "purchase_order_lines", "goods_receipts",
                                 "branch_stock",    "stock_movements",      "suppliers"};

// Joins the rows of the tables in a fixed order, so two snapshots are equal only when the rows,
// their order and their values serialize alike.
std::string poTables(const PoService &s)
{
    std::string out;
    for (const char *name : kPoTables)
        out += s.tables({name});
    return out;
}

// Gives an empty string when the body is no object or has no error member. The callers search it
// for a non-empty message, so a missing error fails the expectation and does not pass by accident.
// The body must still be valid JSON, or parsing throws.
std::string errorText(const MockResponse &answer)
{
    const json::value body = PoService::parsed(answer);
    return body.is_object() && body.as_object().contains("error")
               ? std::string(body.at("error").as_string())
               : std::string();
}

// The service's own respond has no way to pass headers, so this builds the request by hand to
// carry the Idempotency-Key.
MockResponse sendKeyed(const PoService &s, const char *method, const QString &path,
                       json::object body, const QString &key)
{
    api::ApiRequest r;
    r.method = QString::fromLatin1(method);
    r.path = path;
    r.body = json::value(std::move(body));
    r.headers.insert(QStringLiteral("Idempotency-Key"), key);
    return platform::testing::runTask(s.server->respond(std::move(r)));
}

TEST(InventoryPurchasingMock, SuppliersAreTrimmedPatchedAndRememberedByTheirOrders)
{
    const PoService s;
    const QString suppliers
        = QStringLiteral("/purchasing/orgs/%1/suppliers").arg(SeedIds::oakrunOrg());
    const json::value made
        = s.answer("POST", suppliers, {{"name", "  Nile Cups  "}, {"email", " a@b "}});
    // The name loses the spaces around it, unlike the email below.
    EXPECT_EQ(textAt(made.as_object(), "name"), u"Nile Cups");
    EXPECT_EQ(textAt(made.as_object(), "email"), u" a@b "); // contacts as sent on creation
    // Taken after the successful creation, so the new supplier is part of the state the refusals
    // must preserve.
    const std::string before = poTables(s);
    // A blank name, a missing name and a name that is a number are refused alike.
    for (const json::object &body :
         {json::object{{"name", "   "}}, json::object{}, json::object{{"name", 4}}}) {
        EXPECT_EQ(s.respond("POST", suppliers, body).status, 400) << json::serialize(body);
    }
    EXPECT_EQ(poTables(s), before);
    const QString id = textAt(made.as_object(), "id");
    // A patch follows other rules than creation: a blank email becomes null, and an empty name is
    // stored where creation would refuse it. is_active was not sent and keeps its value.
    const json::value patched = s.answer("PATCH", QStringLiteral("/purchasing/suppliers/") + id,
                                         {{"email", "   "}, {"name", ""}});
    EXPECT_TRUE(patched.at("email").is_null());
    EXPECT_EQ(textAt(patched.as_object(), "name"), u"");
    EXPECT_TRUE(patched.at("is_active").as_bool());
    // Deleting Meadow Dairy keeps its name on the orders and receipts that bought from it.
    const QString meadow = InvIds::supplier(u"meadow-dairy");
    (void)s.answer("PATCH", QStringLiteral("/purchasing/suppliers/") + meadow,
                   {{"name", "Meadow Farms"}});
    // The rename came first so that the orders can be seen to show the latest name, Meadow Farms,
    // and not the one the supplier had when they were placed.
    ASSERT_EQ(s.respond("DELETE", QStringLiteral("/purchasing/suppliers/") + meadow).status, 204);
    const json::value order
        = s.answer("GET", QStringLiteral("/purchasing/orders/") + seededOrder("po-1041"));
    EXPECT_EQ(textAt(order.as_object(), "supplier_name"), u"Meadow Farms");
    const json::value receipts
        = s.answer("GET", QStringLiteral("/purchasing/orders/") + seededOrder("po-1041")
                              + QStringLiteral("/receipts"));
    EXPECT_EQ(textAt(receipts.at(0).as_object(), "supplier_name"), u"Meadow Farms");
    // A deleted supplier counts as not found, so a second delete is 404 and not another 204.
    EXPECT_EQ(s.respond("DELETE", QStringLiteral("/purchasing/suppliers/") + meadow).status, 404);
}

TEST(InventoryPurchasingMock, AnOrderIsRefusedWholeForItsFirstBadLine)
{
    const PoService s;
    const QString orders = QStringLiteral("/purchasing/branches/%1/orders").arg(SeedIds::zamalek());
    const std::string beans = MenuSeedIds::ingredient(u"house_blend").toStdString();
    const std::string cups = MenuSeedIds::ingredient(u"cup_12oz").toStdString();
    struct Case
    {
        const char *name;
        json::value line;
        const char *message;
    };
    // Each line is sent as the second of an order, and the messages are searched for as parts of
    // the error. That lets the cups case check just the end, where the ingredient's own pack is
    // named. 0.0004 is above zero yet gets the same refusal as 0. The number 7 in place of an
    // object reads as a line with no quantity, which is why it gets the quantity message.
    const Case cases[] = {
        {"nothing ordered",
         json::object{{"org_ingredient_id", beans},
                      {"purchase_unit", "kg"},
                      {"quantity_ordered", 0},
                      {"line_cost", 10}},
         "quantity_ordered must be greater than 0"},
        {"a total over a quantity that rounds to nothing",
         json::object{{"org_ingredient_id", beans},
                      {"purchase_unit", "kg"},
                      {"quantity_ordered", 0.0004},
                      {"line_cost", 10}},
         "quantity_ordered must be greater than 0"},
        {"no cost",
         json::object{
             {"org_ingredient_id", beans}, {"purchase_unit", "kg"}, {"quantity_ordered", 1}},
         "each line needs its cost: line_cost (the invoice total for the line)"},
        {"a negative total",
         json::object{{"org_ingredient_id", beans},
                      {"purchase_unit", "kg"},
                      {"quantity_ordered", 1},
                      {"line_cost", -5}},
         "line_cost cannot be negative"},
        {"a cost sent as text",
         json::object{{"org_ingredient_id", beans},
                      {"purchase_unit", "kg"},
                      {"quantity_ordered", 1},
                      {"line_cost", "5"}},
         "line_cost must be a number"},
        {"an unknown ingredient",
         json::object{{"org_ingredient_id", "nope"},
                      {"purchase_unit", "kg"},
                      {"quantity_ordered", 1},
                      {"line_cost", 5}},
         "Ingredient not found in this organization"},
        {"kilograms in capitals",
         json::object{{"org_ingredient_id", beans},
                      {"purchase_unit", "KG"},
                      {"quantity_ordered", 1},
                      {"line_cost", 5}},
         "Purchase unit must be one of g, kg, ml, l, pcs or the configured pack \"bag\"."},
        {"litres of a weighed ingredient",
         json::object{{"org_ingredient_id", beans},
                      {"purchase_unit", "l"},
                      {"quantity_ordered", 1},
                      {"line_cost", 5}},
         "Purchase unit must match the ingredient's measure"},
        {"a box of cups sold by the sleeve",
         json::object{{"org_ingredient_id", cups},
                      {"purchase_unit", "box"},
                      {"quantity_ordered", 1},
                      {"line_cost", 5}},
         "or the configured pack \"sleeve\"."},
        {"a line that is no object", json::value(7), "quantity_ordered must be greater than 0"},
    };
    const std::string before = poTables(s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A good first line does not carry the bad second one.
        json::array lines{json::object{{"org_ingredient_id", beans},
                                       {"purchase_unit", "kg"},
                                       {"quantity_ordered", 3},
                                       {"line_cost", 270000}},
                          c.line};
        const MockResponse answer = s.respond("POST", orders, {{"lines", lines}});
        EXPECT_EQ(answer.status, 400);
        EXPECT_NE(errorText(answer).find(c.message), std::string::npos)
            << answer.text().toStdString();
    }
    // No lines at all, an empty list, a list that is text, and a bad line together with an unknown
    // supplier. The last has two faults, so only the status is checked and not which fault is
    // reported.
    for (const json::object &body :
         {json::object{}, json::object{{"lines", json::array()}}, json::object{{"lines", "x"}},
          json::object{{"lines", json::array{1}}, {"supplier_id", "nope"}}}) {
        EXPECT_EQ(s.respond("POST", orders, body).status, 400) << json::serialize(body);
    }
    // Compared once after both loops: had any of the refused orders stored its good first line,
    // the tables would differ here.
    EXPECT_EQ(poTables(s), before);
    // The same order, well formed: kilograms of a weighed ingredient, and cups by the sleeve.
    const json::value made
        = s.answer("POST", orders,
                   {{"supplier_id", InvIds::supplier(u"sandstone-roasters").toStdString()},
                    {"reference", "PO-2001"},
                    {"lines", json::array{json::object{{"org_ingredient_id", beans},
                                                       {"purchase_unit", "kg"},
                                                       {"quantity_ordered", 3},
                                                       {"line_cost", 270000}},
                                          json::object{{"org_ingredient_id", cups},
                                                       {"purchase_unit", "Sleeve"},
                                                       {"quantity_ordered", 2.5},
                                                       {"unit_cost", 4500}}}}});
    EXPECT_EQ(textAt(made.as_object(), "status"), u"draft");
    EXPECT_EQ(textAt(made.as_object(), "supplier_name"), u"Sandstone Roasters");
    const json::array &lines = made.at("lines").as_array();
    ASSERT_EQ(lines.size(), 2u);
    // Stock is counted in grams for the beans, so one purchased kilogram holds 1000 units.
    EXPECT_EQ(lines[0].at("units_per_purchase_unit").to_number<double>(), 1000);
    // Only the line total was sent for the beans; the unit cost is derived from it per purchase
    // unit, 270000 over 3 kg giving 90000 a kilogram.
    EXPECT_EQ(lines[0].at("unit_cost").as_int64(), 90000);
    EXPECT_EQ(lines[0].at("line_cost").as_int64(), 270000);
    // The cups' pack supplies this factor: one sleeve holds 50 pieces.
    EXPECT_EQ(lines[1].at("units_per_purchase_unit").to_number<double>(), 50);
    // The cups go the other way, from unit cost to total: 2.5 sleeves at 4500 make 11250.
    EXPECT_EQ(lines[1].at("line_cost").as_int64(), 11250);
    // A pack name matches whatever its capitals and is kept as it was typed, while the standard
    // units are strict, as the refused KG above shows.
    EXPECT_EQ(textAt(lines[1].as_object(), "purchase_unit"), u"Sleeve");
}

TEST(InventoryPurchasingMock, PlacingAndCancellingFollowTheOrdersStatus)
{
    const PoService s;
    struct Case
    {
        const char *order, *action;
        int status;
        const char *after;
    };
    // The cases run on one service, so order matters: po-1040 is a draft for the first submit and
    // already ordered for the second, which is therefore a conflict. Cancelling is different,
    // since cancelling a cancelled order succeeds again. Once goods have been received, even in
    // part, an order can no longer be cancelled.
    for (const Case &c :
         {Case{"po-1040", "submit", 200, "ordered"}, Case{"po-1040", "submit", 409, "ordered"},
          Case{"po-1044", "cancel", 200, "cancelled"},
          Case{"po-1038", "cancel", 200, "cancelled"}, // again: still cancelled
          Case{"po-1041", "cancel", 409, "partially_received"},
          Case{"po-1039", "cancel", 409, "received"}, Case{"po-1037", "submit", 409, "received"}}) {
        SCOPED_TRACE(std::string(c.order) + " " + c.action);
        const QString path = QStringLiteral("/purchasing/orders/") + seededOrder(c.order) + u'/'
                             + QString::fromLatin1(c.action);
        EXPECT_EQ(s.respond("POST", path).status, c.status);
        // The status is read back with a separate GET, so a refused action is also shown to have
        // left the order as it was.
        const json::value order
            = s.answer("GET", QStringLiteral("/purchasing/orders/") + seededOrder(c.order));
        EXPECT_EQ(textAt(order.as_object(), "status"), QString::fromLatin1(c.after));
    }
    // Zamalek's manager neither places nor reads Maadi's orders.
    const PoService manager(Persona::Manager);
    // The owner got 409 for this same cancel, because po-1041 is partly received. The manager gets
    // 403, so the branch is checked before the status.
    EXPECT_EQ(manager
                  .respond("POST", QStringLiteral("/purchasing/orders/") + seededOrder("po-1041")
                                       + QStringLiteral("/cancel"))
                  .status,
              403);
}

TEST(InventoryPurchasingMock, ReceivingRefusesBeforeAnyWriteAndAveragesTheCost)
{
    const PoService s;
    const QString receive = QStringLiteral("/purchasing/orders/") + seededOrder("po-1041")
                            + QStringLiteral("/receive");
    const std::string milk = seededLine("po-1041", 0);
    const std::string cream = seededLine("po-1041", 1);
    struct Case
    {
        const char *name;
        json::value lines;
        int status;
        const char *message;
    };
    // Of the 60 milk ordered 24 remain, so 36 have been received already, and asking for 25 is one
    // too many. The cream is complete, with 0 of 2 left, and its line spoils the request although
    // the milk line before it is good. A line of quantity 0 still counts as a duplicate. The hex
    // escapes are the UTF-8 bytes of a long dash, and the space after them ends the last escape.
    const Case cases[] = {
        {"no lines", json::array(), 400, "no lines to receive"},
        {"one line twice, one of them empty",
         json::array{json::object{{"line_id", milk}, {"quantity_received", 1}},
                     json::object{{"line_id", milk}, {"quantity_received", 0}}},
         400, "Duplicate line_id in receive request"},
        {"another order's line",
         json::array{json::object{{"line_id", seededLine("po-1044", 0)}, {"quantity_received", 1}}},
         400, "Line does not belong to this purchase order"},
        {"more than remains",
         json::array{json::object{{"line_id", milk}, {"quantity_received", 25}}}, 400,
         "Cannot receive 25 \xE2\x80\x94 only 24 of 60 ordered remain on this line."},
        {"a complete line",
         json::array{json::object{{"line_id", milk}, {"quantity_received", 1}},
                     json::object{{"line_id", cream}, {"quantity_received", 0.5}}},
         400, "Cannot receive 0.5 \xE2\x80\x94 only 0 of 2 ordered remain on this line."},
        {"a negative total",
         json::array{json::object{{"line_id", milk}, {"quantity_received", 1}, {"line_cost", -1}}},
         400, "line_cost cannot be negative"},
        {"a quantity sent as text",
         json::array{json::object{{"line_id", milk}, {"quantity_received", "24"}}}, 400,
         "quantity_received must be a number"},
    };
    // The snapshot covers stock and movements too, so a receipt that booked its good line before
    // reaching the bad one would be caught.
    const std::string before = poTables(s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MockResponse answer = s.respond("POST", receive, {{"lines", c.lines}});
        EXPECT_EQ(answer.status, c.status);
        EXPECT_NE(errorText(answer).find(c.message), std::string::npos)
            << answer.text().toStdString();
    }
    EXPECT_EQ(poTables(s), before);
    // The last 24 litres at the order's own cost: 108000 over 24000 ml is 4.5 a ml, averaged
    // with the 26000 ml on the shelf at 4.2.
    const MockRow stock = s.db()
                              .table(QStringLiteral("branch_stock"))
                              .find(InvIds::branchStock(u"maadi", u"full_milk"));
    ASSERT_TRUE(stock);
    // Copied out before the receipt is posted, because the row handle shows the live table: the
    // checks below read the new values through the same handle.
    const double shelf = (*stock)["on_hand"].to_number<double>();
    const double cost = (*stock)["cost_per_unit"].to_number<double>();
    const json::value order = s.answer(
        "POST", receive,
        {{"lines", json::array{json::object{{"line_id", milk}, {"quantity_received", 24}}}}});
    // The cream was complete beforehand, so the last 24 of milk closes the whole order.
    EXPECT_EQ(textAt(order.as_object(), "status"), u"received");
    EXPECT_EQ((*stock)["on_hand"].to_number<double>(), shelf + 24000);
    // The average is weighted by quantity. With 26000 ml at 4.2, worth 109200, and 24000 ml
    // costing 108000, it is 217200 over 50000, or 4.344 a ml. The expected value goes through the
    // service's own rounding helper so that both sides are rounded alike.
    EXPECT_DOUBLE_EQ((*stock)["cost_per_unit"].to_number<double>(),
                     receiptMillionths((cost * shelf + 108000) / (shelf + 24000)));
    const json::value receipts
        = s.answer("GET", QStringLiteral("/purchasing/orders/") + seededOrder("po-1041")
                              + QStringLiteral("/receipts"));
    // Receipts come newest first; po-1041 already had one from its earlier delivery, so index 0 is
    // the receipt just made.
    const json::object &newest = receipts.at(0).as_object();
    // No cost was sent with the receipt, so the order's own cost of 4500 a litre applies: 24 times
    // 4500 is 108000.
    EXPECT_EQ(newest.at("lines").at(0).at("line_cost").as_int64(), 108000);
    // The unit cost on a receipt line is per stock unit, here a ml, and is a whole number. The
    // stock row keeps the finer figure, so the average must not be worked out from this rounded 5.
    EXPECT_EQ(newest.at("lines").at(0).at("unit_cost").as_int64(), 5); // 4.5 rounds away from zero
    // Nothing remains on the line, yet the answer is 409 and not the 400 of an excess quantity: a
    // received order is refused for its status first.
    EXPECT_EQ(s.respond("POST", receive,
                        {{"lines",
                          json::array{json::object{{"line_id", milk}, {"quantity_received", 1}}}}})
                  .status,
              409);
}

TEST(InventoryPurchasingMock, AReceiptSentAgainWithItsKeyBooksNothingMore)
{
    const PoService s;
    const QString receive = QStringLiteral("/purchasing/orders/") + seededOrder("po-1044")
                            + QStringLiteral("/receive");
    // Both keys send this same body, so the key alone tells a repeat from a new receipt.
    const json::object body{
        {"lines", json::array{json::object{{"line_id", seededLine("po-1044", 0)},
                                           {"quantity_received", 10}}}}};
    const MockResponse first = sendKeyed(s, "POST", receive, body, QStringLiteral("dialog-1"));
    // Stops on failure, since comparing a repeat with a refused first request would prove nothing
    // about booking twice.
    ASSERT_EQ(first.status, 200);
    // The answer was lost: the dialog presses again with the same key.
    const std::string after = poTables(s);
    const MockResponse again = sendKeyed(s, "POST", receive, body, QStringLiteral("dialog-1"));
    EXPECT_EQ(again.status, 200);
    // The repeat gets the first answer back byte for byte, not a fresh one worked out from the
    // present state of the order.
    EXPECT_EQ(again.body, first.body);
    EXPECT_EQ(poTables(s), after);
    // Another opening of the dialog is another receipt.
    EXPECT_EQ(sendKeyed(s, "POST", receive, body, QStringLiteral("dialog-2")).status, 200);
    // The second key books another 10 on the line, so the tables must move on from the snapshot.
    EXPECT_NE(poTables(s), after);
}

TEST(InventoryPurchasingMock, ReorderSuggestsUpToTheMaximumParByCatalogueSupplier)
{
    const PoService s;
    MockTable &stock = s.db().table(QStringLiteral("branch_stock"));
    // The handles from rows write through to the table, so this takes the seeded minimums out of
    // play for every branch stock row before the fixture sets its own.
    for (const MockRow &row : stock.rows())
        (*row)["par_min"] = 0; // only the fixture below is low
    // Overwrites a seeded Zamalek row in place and adds none, so the ingredient must already have
    // stock at that branch. The pars are JSON values so that a maximum can be null.
    const auto set
        = [&](const char16_t *ingredient, double onHand, json::value parMin, json::value parMax) {
              const MockRow row = stock.find(InvIds::branchStock(u"zamalek", ingredient));
              (*row)["on_hand"] = onHand;
              (*row)["par_min"] = parMin;
              (*row)["par_max"] = parMax;
          };
    set(u"oat_milk", 10, 10, nullptr); // at its minimum: suggested, nothing to add
    set(u"almond_milk", 4, 10, 25);
    set(u"sugar", 11, 10, 25); // above its minimum
    const json::value groups = s.answer(
        "GET",
        QStringLiteral("/purchasing/branches/%1/reorder-suggestions").arg(SeedIds::zamalek()));
    // Both low ingredients come from the same supplier, so they share one group. Sugar, at 11 over
    // a minimum of 10, is left out although it is below its maximum.
    ASSERT_EQ(groups.as_array().size(), 1u);
    EXPECT_EQ(textAt(groups.at(0).as_object(), "supplier_name"), u"Harbor Wholesale");
    std::vector<std::pair<std::string, double>> lines;
    for (const json::value &line : groups.at(0).at("lines").as_array())
        lines.emplace_back(std::string(line.at("ingredient_name").as_string()),
                           line.at("suggested_qty").to_number<double>());
    // Almond milk is filled up to its maximum, 25 less 4 being 21. Oat milk stands at its minimum,
    // which is enough to be listed, but with no maximum there is nothing to add and it shows 0.
    // Almond milk is expected first even though oat milk was set first.
    EXPECT_EQ(lines,
              (std::vector<std::pair<std::string, double>>{{"Almond milk", 21}, {"Oat milk", 0}}));
}

TEST(InventoryPurchasingMock, NumbersReadAsTheServiceWritesThem)
{
    struct Case
    {
        double value;
        const char *text;
    };
    // Whole numbers print without a decimal point, but 1e16 is written out in full with a trailing
    // .0, and 1e21 switches to an exponent with a plus sign. These texts appear in messages such
    // as the 0.5 and 25 of the receiving refusals, so the exact form matters.
    for (const Case &c :
         {Case{500, "500"}, Case{0, "0"}, Case{-3, "-3"}, Case{2.5, "2.5"}, Case{0.125, "0.125"},
          Case{1e-7, "1e-7"}, Case{1e21, "1e+21"}, Case{1e16, "10000000000000000.0"}}) {
        EXPECT_EQ(serviceNumberText(c.value), QString::fromLatin1(c.text)) << c.text;
    }
    // Halves go away from zero on both sides: 2.5 becomes 3 and -2.5 becomes -3. Rounding halves
    // to even would give 2 and -2.
    EXPECT_EQ(receiptPiastres(2.5), 3);
    EXPECT_EQ(receiptPiastres(-2.5), -3);
    // Costs per stock unit keep six decimals, so the seventh digit of 4.4347826 rounds the sixth
    // up from 2 to 3.
    EXPECT_DOUBLE_EQ(receiptMillionths(4.4347826), 4.434783);
}

} // namespace
} // namespace velto::mock::inventory
