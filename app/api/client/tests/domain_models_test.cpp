// Selling and catalogue records: read and written back key for key, failures at their paths, and
// the full order read from an order's JSON with its lines.
#include "test_support.h"

#include "api/client/customers.h"
#include "api/client/kitchen.h"
#include "api/client/menu.h"
#include "api/client/orders.h"
#include "api/client/tills.h"

#include <gtest/gtest.h>

namespace velto::api {
namespace {

// Decodes the text as M and serialises what the record writes back, so a key that M drops, adds or
// moves shows as a difference in the text. Key order counts, because jsonString keeps the order in
// which toJson inserted the keys. A decoding failure leaves here as an ApiException, which the
// caller must catch if it wants to go on to its next row.
template<class M> std::string domainRoundTrip(std::string_view json)
{
    return testing::jsonString(M::fromJson(testing::parseJson(json).as_object()).toJson());
}

// Gives the path that a failed decoding reports, so a table can compare failures as plain text.
// The decoded record itself is thrown away.
template<class M> std::string domainFailurePath(std::string_view json)
{
    // Only ApiException is turned into a result. It must carry details with a text under "path",
    // as decoding failures do; another kind of exception ends the test instead.
    try {
        (void)M::fromJson(testing::parseJson(json).as_object());
    } catch (const ApiException &failure) {
        return std::string(failure.details()->at("path").as_string());
    }
    // Reached when the JSON decoded after all. The brackets keep this text from matching a
    // "Model.key" path, so a row that wrongly succeeds fails its comparison.
    return "(read)";
}

// A macro and not a constant, because adjacent string literals join only when they are literals:
// the tables splice it between raw strings. The milliseconds belong to the text, since a record
// writes them back and the comparison is by text.
#define DOMAIN_TIME "2026-03-01T09:30:00.000Z"
// A completed cash order as the seed writes it, every key of the record present.
#define DOMAIN_ORDER_KEYS                                                                                                  \
    R"("amount_tendered":20000,"branch_id":"b1","change_given":2500,"created_at":")" DOMAIN_TIME                           \
    R"(",)"                                                                                                                \
    R"("customer_id":"c1","customer_name":"Mona","delivery_channel":"outside","delivery_fee":0,"device_code":"T1",)"       \
    R"("device_id":"d1","discount_amount":1750,"discount_applied_by":"u9","discount_applied_by_name":"Karim",)"            \
    R"("discount_kind":"manual_percent","discount_percent_bps":1000,"discount_type":"percentage","discount_value":10,)"    \
    R"("display_number":"T1-7","id":"o1","order_number":7,"order_ref":"ZM-0301-T1-0007","order_type":"delivery",)"         \
    R"("payment_legs":[{"amount":5000,"is_cash":true,"method":"cash"},{"amount":10750,"is_cash":false,"method":"card"}],)" \
    R"("payment_method":"mixed","service_charge_amount":0,"shift_id":"t1","status":"voided","subtotal":17500,)"            \
    R"("tax_amount":1934,"tax_inclusive":true,"tax_rate_applied":1.4E-1,"teller_id":"u1","teller_name":"Ali",)"            \
    R"("till_id":"t1","timezone":"Africa/Cairo","tip_amount":1500,"tip_payment_method":"card","total_amount":15750,)"      \
    R"("verification":"server","void_reason":"wrong_order","voided_at":")" DOMAIN_TIME                                     \
    R"(","voided_by":"u9")"
// A whole object with its braces, so it can stand alone as a row or go inside the line's "addons".
// Its line_total of 3000 is 2 times the unit_price of 1500, and its order_item_id is the id of the
// line below.
#define DOMAIN_ADDON                                                                               \
    R"({"addon_item_id":"a1","addon_name":"Oat milk","id":"ad1","line_total":3000,)"               \
    R"("name_translations":{"ar":"حليب شوفان","en":"Oat milk"},"order_item_id":"l1","quantity":2,"unit_price":1500})"
// The quantity is spelled 5E0 so that it parses as a double and is serialised as one. A plain 5
// would parse as an integer, and the two sides of the round trip would then differ in text.
#define DOMAIN_OPTIONAL                                                                                           \
    R"({"cost":120,"field_name":"Sugar","id":"op1","ingredient_name":"Sugar","ingredient_unit":"g",)"             \
    R"("name_translations":{},"optional_field_id":"f1","order_item_id":"l1","org_ingredient_id":"i1","price":0,)" \
    R"("quantity_deducted":5E0})"
// Its line_total is 14000: 2 times 5500 is 11000, plus 3000 for the add-on. "addons" and
// "optionals" come after "unit_price", out of alphabetical order, because that is where the line
// writes them.
#define DOMAIN_LINE                                                                                                       \
    R"({"cost_missing":false,"deductions_snapshot":[{"ingredient_name":"Milk","quantity":2E2}],"id":"l1",)"               \
    R"("item_name":"Latte","line_total":14000,"menu_item_id":"m1","name_translations":{"ar":"لاتيه","en":"Latte"},)" \
    R"("order_id":"o1","quantity":2,"size_label":"Large","unit_price":5500,"addons":[)" DOMAIN_ADDON                      \
    R"(],)"                                                                                                               \
    R"("optionals":[)" DOMAIN_OPTIONAL R"(]})"
// The opening keys of a till, without braces and with a trailing comma. They must come first in a
// row, as the till writes them first, and at least one more key must follow.
#define DOMAIN_TILL_BASE R"("branch_id":"b1","branch_name":"Zamalek",)"
// The opening keys of a station, also without braces and ending in a comma. Rows go on with
// "name_translations" or straight with "org_id", which lets them test a station that has no
// translations.
#define DOMAIN_STATION                                                                             \
    R"("branch_id":"b1","created_at":")" DOMAIN_TIME                                               \
    R"(","id":"k1","is_active":true,"is_default":true,"name":"Bar",)"

// One row of the round-trip table. The record type lives only in the function pointer, which is
// what lets one array hold rows for different models.
struct SeedModelCase
{
    // Shown by SCOPED_TRACE when the row fails. It tells apart rows that share a model, such as
    // the closed and the force-closed till.
    const char *name;
    // An instantiation of domainRoundTrip for the row's model.
    std::string (*roundTrip)(std::string_view);
    // Both the input and, once parsed and serialised again, the expected output. Its keys must
    // therefore stand in the order in which the model writes them.
    const char *json;
};

// To add a row, list the keys in the model's own writing order and leave out optional keys that
// the record does not hold. Models with optional keys have a fuller and a sparser row, so both
// writing a value and omitting it are covered. The closed till's figures agree with each other:
// 149300 declared less 150000 by the system gives the discrepancy of -700.
const SeedModelCase kDomainModelCases[] = {
    {"PaymentLeg", &domainRoundTrip<PaymentLeg>,
     R"({"amount":15750,"is_cash":false,"method":"talabat_online"})"},
    {"Order", &domainRoundTrip<Order>, "{" DOMAIN_ORDER_KEYS "}"},
    {"Order with only its required keys", &domainRoundTrip<Order>,
     R"({"branch_id":"b1","created_at":")" DOMAIN_TIME
     R"(","delivery_fee":0,"discount_amount":0,"discount_value":0,)"
     R"("id":"o2","order_number":1,"order_type":"takeaway","payment_legs":[],"payment_method":"cash","shift_id":"t1",)"
     R"("status":"completed","subtotal":0,"tax_amount":0,"teller_id":"u1","teller_name":"Ali","till_id":"t1","total_amount":0})"},
    {"OrderItemAddon", &domainRoundTrip<OrderItemAddon>, DOMAIN_ADDON},
    {"OrderItemOptional", &domainRoundTrip<OrderItemOptional>, DOMAIN_OPTIONAL},
    {"OrderItemFull", &domainRoundTrip<OrderItemFull>, DOMAIN_LINE},
    {"OrderFull", &domainRoundTrip<OrderFull>,
     "{" DOMAIN_ORDER_KEYS R"(,"items":[)" DOMAIN_LINE "]}"},
    {"closed Till", &domainRoundTrip<Till>,
     "{" DOMAIN_TILL_BASE R"("cash_discrepancy":-700,"closed_at":")" DOMAIN_TIME
     R"(","closed_by":"u1",)"
     R"("closing_cash_declared":149300,"closing_cash_system":150000,"device_code":"T1","device_id":"d1",)"
     R"("device_label":"Counter 1","disagreement_count":0,"id":"t1","old_bills_at_close":0,"open_bills_at_close":0,)"
     R"("opened_at":")" DOMAIN_TIME R"(","opened_while_another_open":false,"opening_cash":100000,)"
     R"("opening_cash_was_edited":false,"status":"closed","teller_id":"u1","teller_name":"Ali",)"
     R"("timezone":"Africa/Cairo","verification":"server"})"},
    {"force-closed Till", &domainRoundTrip<Till>,
     "{" DOMAIN_TILL_BASE R"("closed_at":")" DOMAIN_TIME
     R"(","closed_by":"u9","disagreement_count":2,)"
     R"("force_close_reason":"Teller left without closing the drawer.","force_closed_at":")" DOMAIN_TIME
     R"(",)"
     R"("force_closed_by":"u9","id":"t2","opened_at":")" DOMAIN_TIME
     R"(","opened_while_another_open":true,)"
     R"("opening_cash":0,"opening_cash_was_edited":true,"status":"force_closed","teller_id":"u2","teller_name":"Omar",)"
     R"("verification":"lan"})"},
    {"KitchenStation with a printer", &domainRoundTrip<KitchenStation>,
     "{" DOMAIN_STATION R"("name_translations":{"ar":"بار"},"org_id":"o1","printer_brand":"epson",)"
     R"("printer_ip":"192.168.10.21","printer_port":9100,"sort_order":0,"updated_at":")" DOMAIN_TIME
     R"("})"},
    {"KitchenStation with a list for names", &domainRoundTrip<KitchenStation>,
     "{" DOMAIN_STATION
     R"("name_translations":["Bar"],"org_id":"o1","sort_order":2,"updated_at":")" DOMAIN_TIME
     R"("})"},
    {"Customer", &domainRoundTrip<Customer>,
     R"({"birth_day":14,"birth_month":2,"created_at":")" DOMAIN_TIME
     R"(","id":"c1","is_member":true,)"
     R"("last_order_at":")" DOMAIN_TIME
     R"(","locale":"ar","loyalty_customer_id":"l1","marketing_opt_out":false,)"
     R"("name":"Mona","notes":"Allergic to nuts","orders_count":12,"phone":"01001234567","points_balance":40,)"
     R"("source":"loyalty","total_spent":184500,"updated_at":")" DOMAIN_TIME
     R"(","visits_balance":6})"},
    {"MenuItem", &domainRoundTrip<MenuItem>,
     R"({"base_price":5500,"category_id":"c1","created_at":")" DOMAIN_TIME
     R"(","description":"Espresso and milk",)"
     R"("description_translations":{"en":"Espresso and milk"},"id":"m1","is_active":true,"kind":"item","name":"Latte",)"
     R"("name_translations":{"ar":"لاتيه","en":"Latte"},"org_id":"o1","updated_at":")" DOMAIN_TIME
     R"("})"},
    {"uncategorised MenuItem without a description", &domainRoundTrip<MenuItem>,
     R"({"base_price":0,"created_at":")" DOMAIN_TIME
     R"(","description_translations":{},"id":"m2","is_active":false,)"
     R"("name":"Water","name_translations":{},"org_id":"o1","updated_at":")" DOMAIN_TIME R"("})"},
    {"Category", &domainRoundTrip<Category>,
     R"({"created_at":")" DOMAIN_TIME
     R"(","display_order":3,"id":"c1","is_active":true,"name":"Coffee",)"
     R"("name_translations":{"ar":"قهوة","en":"Coffee"},"org_id":"o1","updated_at":")" DOMAIN_TIME
     R"("})"},
};

// Compares text with text. The expected side also passes through the parser and serialiser, so
// spacing and number spelling in the table do not matter, while key order and the difference
// between integer and double do.
TEST(ClientDomainModels, EveryRecordReadsAndWritesItsKeys)
{
    for (const SeedModelCase &model : kDomainModelCases) {
        SCOPED_TRACE(model.name);
        // The exception is caught for each row, so a record that cannot be decoded is reported
        // under its name and the rows after it still run.
        try {
            EXPECT_EQ(model.roundTrip(model.json),
                      testing::jsonString(testing::parseJson(model.json)));
        } catch (const ApiException &failure) {
            ADD_FAILURE() << failure.what();
        }
    }
}

// Many rows reuse a complete record and append a key that it already has. The parser keeps the
// last of two equal keys, so adding "status":3 after the order's keys replaces "voided" and leaves
// that as the only wrong value.
TEST(ClientDomainModels, WrongOrMissingKeysFailAtTheirPath)
{
    // Kept local because its columns differ from the round-trip table: it holds the failure that
    // is expected, not a second JSON text.
    struct Row
    {
        const char *name;
        std::string (*read)(std::string_view);
        const char *json;
        // The model and key where decoding stops. A nested record names itself and not its parent,
        // so a bad leg inside an order is "PaymentLeg.is_cash".
        const char *path;
    };
    // Some rows lack more keys than the one they name, and the path is then the first failure in
    // the model's reading order. The till opened "yesterday" also has no status or teller, yet
    // fails at opened_at. A reordering of the reads in fromJson can therefore change these paths.
    // The line with quantity 1.5 shows that a fraction is refused and not rounded.
    const Row rows[] = {
        {"order status of the wrong type", &domainFailurePath<Order>,
         "{" DOMAIN_ORDER_KEYS R"(,"status":3})", "Order.status"},
        {"order without a total", &domainFailurePath<Order>,
         R"({"branch_id":"b1","created_at":")" DOMAIN_TIME
         R"(","delivery_fee":0,"discount_amount":0,"discount_value":0,)"
         R"("id":"o","order_number":1,"order_type":"dine_in","payment_method":"cash","shift_id":"t","status":"completed",)"
         R"("subtotal":0,"tax_amount":0,"teller_id":"u","teller_name":"A","till_id":"t"})",
         "Order.total_amount"},
        {"order with a text for its number", &domainFailurePath<Order>,
         "{" DOMAIN_ORDER_KEYS R"(,"order_number":"7"})", "Order.order_number"},
        {"a leg's is_cash must be true or false", &domainFailurePath<Order>,
         "{" DOMAIN_ORDER_KEYS R"(,"payment_legs":[{"amount":1,"is_cash":1,"method":"cash"}]})",
         "PaymentLeg.is_cash"},
        {"full order's line failure names the line", &domainFailurePath<OrderFull>,
         "{" DOMAIN_ORDER_KEYS
         R"(,"items":[{"cost_missing":false,"id":"l","item_name":"L","line_total":1,)"
         R"("name_translations":{},"order_id":"o","quantity":1.5,"unit_price":1}]})",
         "OrderItemFull.quantity"},
        {"full order's items must be a list", &domainFailurePath<OrderFull>,
         "{" DOMAIN_ORDER_KEYS R"(,"items":{}})", "OrderFull.items"},
        {"line without name translations", &domainFailurePath<OrderItemFull>,
         R"({"cost_missing":false,"id":"l","item_name":"L","line_total":1,"order_id":"o","quantity":1,"unit_price":1})",
         "OrderItemFull.name_translations"},
        {"add-on without its name", &domainFailurePath<OrderItemAddon>,
         R"({"addon_item_id":"a","id":"ad","line_total":1,"name_translations":{},"order_item_id":"l","quantity":1,"unit_price":1})",
         "OrderItemAddon.addon_name"},
        {"till without verification", &domainFailurePath<Till>,
         R"({"branch_id":"b","disagreement_count":0,"id":"t","opened_at":")" DOMAIN_TIME R"(",)"
         R"("opened_while_another_open":false,"opening_cash":0,"opening_cash_was_edited":false,"status":"open",)"
         R"("teller_id":"u","teller_name":"A"})",
         "Till.verification"},
        {"till opening time that is no date", &domainFailurePath<Till>,
         R"({"branch_id":"b","disagreement_count":0,"id":"t","opened_at":"yesterday"})",
         "Till.opened_at"},
        {"station sort order as text", &domainFailurePath<KitchenStation>,
         "{" DOMAIN_STATION R"("org_id":"o1","sort_order":"1","updated_at":")" DOMAIN_TIME R"("})",
         "KitchenStation.sort_order"},
        {"station port as text", &domainFailurePath<KitchenStation>,
         "{" DOMAIN_STATION
         R"("org_id":"o1","printer_port":"9100","sort_order":1,"updated_at":")" DOMAIN_TIME R"("})",
         "KitchenStation.printer_port"},
        {"customer without total spent", &domainFailurePath<Customer>,
         R"({"created_at":")" DOMAIN_TIME
         R"(","id":"c","name":"M","orders_count":0,"updated_at":")" DOMAIN_TIME R"("})",
         "Customer.total_spent"},
        {"menu item price as text", &domainFailurePath<MenuItem>,
         R"({"base_price":"55","created_at":")" DOMAIN_TIME R"("})", "MenuItem.base_price"},
        {"menu item names not an object", &domainFailurePath<MenuItem>,
         R"({"base_price":5500,"created_at":")" DOMAIN_TIME
         R"(","description_translations":{},"id":"m","is_active":true,)"
         R"("name":"L","name_translations":"Latte"})",
         "MenuItem.name_translations"},
        {"category without its order", &domainFailurePath<Category>,
         R"({"created_at":")" DOMAIN_TIME R"(","id":"c"})", "Category.display_order"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The left side is a std::string, so this compares characters and not pointers.
        EXPECT_EQ(row.read(row.json), row.path);
    }
}

// The full order is read from an order's own JSON with its lines set under "items".
TEST(ClientDomainModels, FullOrderReadsAnOrderWithItsLines)
{
    // The order is decoded first and its own toJson is used below, so the full order is fed what
    // an Order writes and not the literal from the table.
    const Order order = Order::fromJson(testing::parseJson("{" DOMAIN_ORDER_KEYS "}").as_object());
    JsonObject json = order.toJson();
    boost::json::array lines;
    lines.push_back(testing::parseJson(DOMAIN_LINE));
    // The array is copied in, which leaves lines unchanged for the comparison with what is written
    // back.
    json["items"] = lines;

    const OrderFull full = OrderFull::fromJson(json);
    EXPECT_EQ(full.id, "o1");
    // 17500 less the discount of 1750 is 15750, which is also the sum of the two legs, 5000 and
    // 10750.
    EXPECT_EQ(full.totalAmount, Piastres(15750));
    // The size checks before an index are ASSERTs, as indexing a list that is too short would be
    // undefined.
    ASSERT_EQ(full.paymentLegs.size(), 2);
    EXPECT_EQ(full.paymentLegs[0].isCash, true);
    ASSERT_EQ(full.items.size(), 1);
    EXPECT_EQ(full.items[0].itemName, "Latte");
    EXPECT_EQ(full.items[0].lineTotal, Piastres(14000));
    ASSERT_EQ(full.items[0].addons.size(), 1);
    // The price of one add-on. The 3000 in the fixture is its line_total for a quantity of 2.
    EXPECT_EQ(full.items[0].addons[0].unitPrice, Piastres(1500));
    EXPECT_EQ(full.items[0].optionals.size(), 1);

    // Written back: the order's keys unchanged, then the lines.
    JsonObject written = full.toJson();
    // Must hold before the at() below, which throws for a key that is absent.
    ASSERT_TRUE(written.contains("items"));
    EXPECT_EQ(testing::jsonString(written.at("items")), testing::jsonString(lines));
    // Boost.JSON's erase fills the gap with the object's last element. Order survives here because
    // "items" is itself the last key; if a key were ever written after it, stable_erase would be
    // needed for the text comparison.
    written.erase("items");
    EXPECT_EQ(testing::jsonString(written), testing::jsonString(order.toJson()));
}

// Covers the two ways of writing a value that was not given: most optional keys stay out, while
// certain lists are written as [] and certain keys as null. An explicit null in the input counts
// as absent, so "delivery_channel":null is not written back.
TEST(ClientDomainModels, AbsentKeysReadAsEmptyAndStayOut)
{
    struct Row
    {
        const char *name;
        std::string (*roundTrip)(std::string_view);
        const char *json;
        // The exact text expected. Unlike the round-trip table it is not parsed again, so it must
        // have no spaces and spell numbers as the serialiser does, for example 1.4E-1 for the tax
        // rate.
        const char *written;
    };
    // Each row leaves out a key that the model still writes: payment_legs, items, the line's
    // deductions_snapshot with its two lists, and the station's name_translations.
    const Row rows[] = {
        {"order without legs writes an empty list", &domainRoundTrip<Order>,
         R"({"branch_id":"b","created_at":")" DOMAIN_TIME
         R"(","delivery_channel":null,"delivery_fee":0,"discount_amount":0,)"
         R"("discount_value":0,"id":"o","order_number":1,"order_type":"dine_in","payment_method":"cash","shift_id":"t",)"
         R"("status":"completed","subtotal":0,"tax_amount":0,"teller_id":"u","teller_name":"A","till_id":"t","total_amount":0})",
         R"({"branch_id":"b","created_at":")" DOMAIN_TIME
         R"(","delivery_fee":0,"discount_amount":0,)"
         R"("discount_value":0,"id":"o","order_number":1,"order_type":"dine_in","payment_legs":[],"payment_method":"cash",)"
         R"("shift_id":"t","status":"completed","subtotal":0,"tax_amount":0,"teller_id":"u","teller_name":"A","till_id":"t",)"
         R"("total_amount":0})"},
        {"full order without items writes an empty list", &domainRoundTrip<OrderFull>,
         "{" DOMAIN_ORDER_KEYS "}", "{" DOMAIN_ORDER_KEYS R"(,"items":[]})"},
        {"line without a stock snapshot writes null", &domainRoundTrip<OrderItemFull>,
         R"({"cost_missing":true,"id":"l","item_name":"L","line_total":1,"name_translations":{},"order_id":"o",)"
         R"("quantity":1,"unit_price":1})",
         R"({"cost_missing":true,"deductions_snapshot":null,"id":"l","item_name":"L","line_total":1,)"
         R"("name_translations":{},"order_id":"o","quantity":1,"unit_price":1,"addons":[],"optionals":[]})"},
        {"station without names writes them as null", &domainRoundTrip<KitchenStation>,
         "{" DOMAIN_STATION
         R"("org_id":"o1","printer_brand":null,"sort_order":1,"updated_at":")" DOMAIN_TIME R"("})",
         "{" DOMAIN_STATION
         R"("name_translations":null,"org_id":"o1","sort_order":1,"updated_at":")" DOMAIN_TIME
         R"("})"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.roundTrip(row.json), row.written);
    }
}

// A value outside the known set must neither fail the decoding nor be lost, so a record that holds
// one can still be read and written back.
TEST(ClientDomainModels, OpenEnumerationsKeepUnknownValues)
{
    const KitchenStation station = KitchenStation::fromJson(
        testing::parseJson(
            "{" DOMAIN_STATION
            R"("org_id":"o1","printer_brand":"citizen","sort_order":1,"updated_at":")" DOMAIN_TIME
            R"("})")
            .as_object());
    // Checked with ASSERT because the next lines dereference the optional.
    ASSERT_TRUE(station.printerBrand.has_value());
    EXPECT_FALSE(station.printerBrand->isKnown());
    // The original text comes back, not a placeholder for unknown values.
    EXPECT_EQ(station.toJson().at("printer_brand").as_string(), "citizen");

    // The same rule for a required key: the unknown status does not make the till unreadable.
    const Till till = Till::fromJson(
        testing::parseJson(
            R"({"branch_id":"b","disagreement_count":0,"id":"t","opened_at":")" DOMAIN_TIME R"(",)"
            R"("opened_while_another_open":false,"opening_cash":0,"opening_cash_was_edited":false,"status":"paused",)"
            R"("teller_id":"u","teller_name":"A","verification":"server"})")
            .as_object());
    EXPECT_FALSE(till.status.isKnown());
    EXPECT_EQ(till.status.value(), "paused");
    // A value decoded from JSON equals one constructed from the same text.
    EXPECT_TRUE(till.verification == TillVerification("server"));
}

#undef DOMAIN_TIME
#undef DOMAIN_ORDER_KEYS
#undef DOMAIN_ADDON
#undef DOMAIN_OPTIONAL
#undef DOMAIN_LINE
#undef DOMAIN_TILL_BASE
#undef DOMAIN_STATION

} // namespace
} // namespace velto::api
