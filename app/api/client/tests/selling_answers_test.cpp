// Answers of the selling APIs: one malformed answer per API names the operation and the innermost
// place, the refusals and conflicts each API can meet reach the caller unchanged, operations
// without an answer never read the body, list answers, open enumerations and lenient numbers.
#include "test_support.h"

#include "api/client/bookings.h"
#include "api/client/customers.h"
#include "api/client/delivery.h"
#include "api/client/facade.h"
#include "api/client/floor.h"
#include "api/client/floor_transfers.h"
#include "api/client/kitchen.h"
#include "api/client/loyalty.h"
#include "api/client/open_tickets.h"
#include "api/client/orders.h"
#include "api/client/reservations.h"
#include "api/client/tills.h"

#include <gtest/gtest.h>

#include <functional>

namespace velto::api {
namespace {

using testing::failureOf;
using testing::jsonString;
using testing::Outcome;
using testing::parseJson;
using testing::RecordingTransport;
using testing::run;

using SellingFailure = std::optional<ApiException>;

// Runs a call that is expected to succeed and returns its answer. A failure is reported as a test
// failure with its message, and a default T is returned so that the test can go on; T must
// therefore be default-constructible. Checks after it may then fail as well, so the first message
// is the one to read.
template<class T> T sellingValueOf(QCoro::Task<T> task)
{
    Outcome<T> outcome = run(std::move(task));
    if (auto *failure = std::get_if<ApiException>(&outcome)) {
        ADD_FAILURE() << failure->what();
        return T{};
    }
    // Index 0 is the answer's place in the outcome. It is moved out, which avoids a copy of a long
    // list or page.
    return std::get<0>(std::move(outcome));
}

// These are macros and not constants because adjacent string literals join only at compile time:
// "[" SELLING_TILL ",3]" becomes one literal. They are undefined again at the end, so the names do
// not leak.
#define SELLING_TIME "2026-03-01T09:30:00.000Z"
// A till that decodes without failure. The list test reads its opening cash of 100000 and its
// status "open" back, so changing them here means changing the checks there.
#define SELLING_TILL                                                                               \
    R"({"branch_id":"b1","disagreement_count":0,"id":"t1","opened_at":")" SELLING_TIME R"(",)"     \
    R"("opened_while_another_open":false,"opening_cash":100000,"opening_cash_was_edited":false,)"  \
    R"("status":"open","teller_id":"u1","teller_name":"Ali","verification":"server"})"
// An order that decodes without failure and has no payment_legs key on purpose: the page test uses
// it to show that missing legs read as an empty list. Its total of 15000 is checked there too.
#define SELLING_ORDER                                                                                  \
    R"({"branch_id":"b1","created_at":")" SELLING_TIME                                                 \
    R"(","delivery_fee":0,"discount_amount":0,)"                                                       \
    R"("discount_value":0,"id":"o1","order_number":7,"order_type":"dine_in","payment_method":"cash",)" \
    R"("shift_id":"t1","status":"completed","subtotal":15000,"tax_amount":1842,"teller_id":"u1",)"     \
    R"("teller_name":"Ali","till_id":"t1","total_amount":15000})"
// A valid summary for the malformed order page, so that the bad leg is the only thing that can be
// reported. It leaves out the counts by place, which are optional.
#define SELLING_SUMMARY R"({"completed":1,"discounts":0,"revenue":15000,"tips":0,"voided":0})"

// The test framework builds a new fixture for each test, so an answer or refusal set in one test
// cannot reach another. Within one test the transport is shared, and each call is preceded by
// setting what it should answer.
class ClientSellingAnswers : public ::testing::Test
{
protected:
    // Has to stay declared before api: members are initialised in the order of declaration, and
    // the facade is built from this pointer.
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    DashboardApi api{transport};
};

// One unreadable answer, the call that receives it and the three details the failure must carry.
// They tell a reader which operation failed, where in the answer, and what should have stood
// there.
struct SellingMalformedCase
{
    // Only the label of the row in a failure trace; nothing is looked up by it.
    const char *api;
    const char *answer;
    SellingFailure (*send)(const DashboardApi &);
    // The id of the operation that was called, even when the bad value lies deep inside a nested
    // model.
    const char *operation;
    // The innermost model and field, such as "PaymentLeg.amount", with "[]" for an element of a
    // list. When the answer as a whole has the wrong kind there is no model to name, and the
    // operation's id takes its place: "list_open_tickets", or "list_open_tills[]" for one of its
    // elements.
    const char *path;
    const char *expected;
};

TEST_F(ClientSellingAnswers, MalformedAnswersNameOperationAndPlace)
{
    using A = const DashboardApi &;
    // Decoding stops at the first bad place, which keeps the answers short. In the floor plan row
    // the first table already lacks created_at, so the text "t2" behind it is never reported. In
    // the first row the order breaks off after its legs, because the leg fails before the fields
    // that would follow.
    const SellingMalformedCase cases[] = {
        // A leg inside an order inside the page: the leg's own path.
        {"orders",
         R"({"data":[{"branch_id":"b1","created_at":")" SELLING_TIME
         R"(","delivery_fee":0,"discount_amount":0,)"
         R"("discount_value":0,"id":"o1","order_number":7,"order_type":"dine_in","payment_legs":[{"amount":"15000",)"
         R"("method":"cash"}]}],"page":1,"per_page":20,"summary":)" SELLING_SUMMARY
         R"(,"total":1,"total_pages":1})",
         [](A a) {
             OrderListFilters filters;
             return failureOf(a.orders().listOrders(1, filters));
         },
         "list_orders", "PaymentLeg.amount", "an integer"},
        {"orders (summary required)",
         R"({"data":[],"page":1,"per_page":20,"total":0,"total_pages":0})",
         [](A a) { return failureOf(a.orders().listOrders(1, {})); }, "list_orders",
         "PaginatedOrders.summary", "an object"},
        {"open tickets", R"({"tickets":[]})",
         [](A a) { return failureOf(a.openTickets().listOpenTickets("b1")); }, "list_open_tickets",
         "list_open_tickets", "a list"},
        {"tills", "[" SELLING_TILL ",3]",
         [](A a) { return failureOf(a.tills().listOpenTills("b1")); }, "list_open_tills",
         "list_open_tills[]", "an object"},
        {"floor plan", R"([{"branch_id":"b1"},"t2"])",
         [](A a) { return failureOf(a.reservations().saveLayout({})); }, "save_layout",
         "FloorTable.created_at", "a date-time"},
        {"floor", R"({"average_bill_minor":1.5})",
         [](A a) { return failureOf(a.floor().tableHistory("t1")); }, "table_history",
         "TableHistory.average_bill_minor", "an integer"},
        {"transfers", R"({"transfers":[]})",
         [](A a) { return failureOf(a.floorTransfers().listFloorTransfers("b1")); },
         "list_floor_transfers", "TransfersSyncResponse.server_time", "a date-time"},
        {"bookings", R"([{"branch_id":"b1"},4])",
         [](A a) { return failureOf(a.bookings().listBookings("b1", "2026-03-01")); },
         "list_bookings", "BookingView.created_at", "a date-time"},
        {"customers",
         R"({"customer":{"created_at":")" SELLING_TIME
         R"(","id":"c1","name":"Mona","orders_count":1,)"
         R"("total_spent":0,"updated_at":")" SELLING_TIME R"("},"merged_from":["c2",3]})",
         [](A a) { return failureOf(a.customers().getCustomer("c1")); }, "get_customer",
         "CustomerDetail.merged_from[]", "a string"},
        {"loyalty", R"({"error":null,"expected_locations":2,"object":[],"stored_locations":1})",
         [](A a) { return failureOf(a.loyalty().getLoyaltyGoogleObject("c1")); },
         "get_loyalty_google_object", "GoogleObjectDump.object", "an object"},
        {"delivery",
         R"([{"addon_item_id":"a1","branch_id":"b1","channel":"pickup","price_override":"free"}])",
         [](A a) { return failureOf(a.delivery().listChannelAddonOverrides("b1", "pickup")); },
         "list_channel_addon_overrides", "ChannelAddonOverride.price_override", "an integer"},
        {"kitchen", R"({"categories":[],"items":{}})",
         [](A a) { return failureOf(a.kitchen().listRoutes("b1")); }, "list_routes",
         "StationRoutes.items", "a list"},
        // An object answer with an empty body fails at the operation itself.
        {"kitchen (empty body)", "",
         [](A a) { return failureOf(a.kitchen().getRoutingMode("b1")); }, "get_routing_mode",
         "get_routing_mode", "an object"},
    };
    for (const SellingMalformedCase &row : cases) {
        SCOPED_TRACE(row.api);
        // Status 201 and not 200, so that the check of the status below proves the failure carries
        // the one that was received and not a fixed value.
        transport->answer(row.answer, 201);
        const SellingFailure failure = row.send(api);
        // An ASSERT, because the optional is dereferenced from here on; a call that decoded the
        // answer after all would leave it empty.
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->status(), 201);
        // This code marks a failure raised while reading the answer. The refusals in a later test
        // keep the code given with them, or none, so a caller can tell the two apart.
        EXPECT_EQ(failure->code(), QStringLiteral("decode"));
        ASSERT_TRUE(failure->details());
        // The details are looked up with at() and as_string(), which throw if a key is missing or
        // is not text, so a change in their shape fails the test as well.
        EXPECT_EQ(failure->details()->at("operation").as_string(), row.operation);
        EXPECT_EQ(failure->details()->at("path").as_string(), row.path);
        EXPECT_EQ(failure->details()->at("expected").as_string(), row.expected);
    }
}

TEST_F(ClientSellingAnswers, AnswerThatIsNotJsonNamesTheOperation)
{
    // An HTML page under status 200. A successful status does not make the text readable, so the
    // parse failure has to become the same kind of exception, with the operation named in its
    // message.
    transport->answer("<html>502</html>", 200);
    const SellingFailure failure = failureOf(api.tills().getTillReport("t1"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code(), QStringLiteral("decode"));
    EXPECT_EQ(failure->message(),
              "The server answered get_till_report with something that is not JSON.");
}

// The refusals and conflicts the service answers each API with reach the caller as they came:
// status, code, message and details, with nothing decoded.
TEST_F(ClientSellingAnswers, RefusalsAndConflictsReachTheCallerUnchanged)
{
    using A = const DashboardApi &;
    // The name describes the situation for the trace only. What the call meets is decided by
    // status and code, which the loop puts into the refusal.
    struct Row
    {
        const char *name;
        int status;
        // std::nullopt stands for a refusal without a code. The caller must then see no code at
        // all, not an empty text.
        std::optional<QString> code;
        SellingFailure (*send)(A);
    };
    // Most requests are empty or minimal because their content has no influence: the transport
    // refuses whatever is sent. One operation can have several rows, as fulfillTransfer does with
    // three codes under status 409 and one plain 400, since its callers have to tell these apart.
    const Row rows[] = {
        {"order already voided", 409, std::nullopt,
         [](A a) { return failureOf(a.orders().voidOrder("o1", {})); }},
        {"open tickets of a branch not granted", 403, std::nullopt,
         [](A a) { return failureOf(a.openTickets().listOpenTickets("b1")); }},
        {"till closed meanwhile", 409, std::nullopt,
         [](A a) { return failureOf(a.tills().closeTill("t1", {})); }},
        {"till report of an unknown till", 404, std::nullopt,
         [](A a) { return failureOf(a.tills().getTillReport("t9")); }},
        {"layout changed by another editor", 409, std::nullopt,
         [](A a) { return failureOf(a.reservations().saveLayout({})); }},
        {"table with a live ticket", 409, std::nullopt,
         [](A a) { return failureOf(a.reservations().deleteFloorTable("t1")); }},
        {"blank section name", 400, std::nullopt,
         [](A a) { return failureOf(a.reservations().createSection({})); }},
        {"history window turned round", 400, std::nullopt,
         [](A a) { return failureOf(a.floor().tableHistory("t1")); }},
        {"transfer cancelled", 409, "TRANSFER_CANCELLED",
         [](A a) { return failureOf(a.floorTransfers().fulfillTransfer("x1", {"t2"})); }},
        {"ticket no longer live", 409, "TICKET_NOT_LIVE",
         [](A a) { return failureOf(a.floorTransfers().fulfillTransfer("x1", {"t2"})); }},
        {"table occupied", 409, "TABLE_OCCUPIED",
         [](A a) { return failureOf(a.floorTransfers().fulfillTransfer("x1", {"t2"})); }},
        {"table outside the asked section", 400, std::nullopt,
         [](A a) { return failureOf(a.floorTransfers().fulfillTransfer("x1", {"t2"})); }},
        {"transfer already fulfilled", 409, "TRANSFER_FULFILLED",
         [](A a) { return failureOf(a.floorTransfers().cancelTransfer("x1")); }},
        {"no-show of a seated party", 409, std::nullopt,
         [](A a) { return failureOf(a.bookings().noShowBooking("bk1")); }},
        {"no table seats the party", 409, std::nullopt,
         [](A a) { return failureOf(a.bookings().createBooking({})); }},
        {"booking rules out of range", 400, std::nullopt,
         [](A a) { return failureOf(a.bookings().putBookingSettings({})); }},
        {"customer erased meanwhile", 404, std::nullopt,
         [](A a) { return failureOf(a.customers().getCustomer("c1")); }},
        {"merge into itself", 400, std::nullopt,
         [](A a) { return failureOf(a.customers().mergeCustomer("c1", {"c1"})); }},
        {"adjustment below zero", 400, std::nullopt,
         [](A a) { return failureOf(a.loyalty().loyaltyAdjust({})); }},
        {"zone distance taken", 409, std::nullopt,
         [](A a) { return failureOf(a.delivery().createZone({})); }},
        {"zone distance taken on edit", 409, std::nullopt,
         [](A a) { return failureOf(a.delivery().updateZone("z1", {})); }},
        {"station gone", 404, std::nullopt,
         [](A a) { return failureOf(a.kitchen().deleteStation("k1")); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Replaces the refusal for each row. Message and details are the same throughout; only
        // status and code change from row to row.
        transport->refusal = ApiException(row.status, row.code, "Refused",
                                          boost::json::object{{"error", "Refused"}});
        const SellingFailure failure = row.send(api);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->status(), row.status);
        // Compares two optionals, so it passes when both are empty or both hold the same text.
        EXPECT_EQ(failure->code(), row.code);
        EXPECT_EQ(failure->message(), "Refused");
        ASSERT_TRUE(failure->details());
        // The details must be the object of the refusal itself. Had the answer gone through a
        // decoder, they would hold operation, path and expected instead.
        EXPECT_EQ(jsonString(*failure->details()), R"({"error":"Refused"})");
    }
}

TEST_F(ClientSellingAnswers, OperationsWithoutAnAnswerNeverReadTheBody)
{
    // std::function and not a function pointer as in the tables above, because these lambdas
    // capture the fixture to reach its facade. Each call of one creates and runs a new task.
    const std::function<Outcome<void>()> sends[] = {
        [this] { return run(api.tills().deleteTill("t1")); },
        [this] { return run(api.reservations().deleteFloorTable("t1")); },
        [this] { return run(api.reservations().deleteSection("s1")); },
        [this] { return run(api.customers().eraseCustomer("c1")); },
        [this] { return run(api.loyalty().deleteLoyaltySettings("b1")); },
        [this] { return run(api.loyalty().deleteLoyaltyMember("c1")); },
        [this] { return run(api.delivery().deleteZone("z1", "b1")); },
        [this] { return run(api.kitchen().deleteStation("k1")); },
        [this] { return run(api.kitchen().deleteCategoryRoute("b1", "c1")); },
        [this] { return run(api.kitchen().deleteItemRoute("b1", "m1")); },
        [this] {
            // Saving a route has no answer to read either, just like the deletions above, so its
            // outcome is void too.
            return run(api.kitchen().putCategoryRoute({"b1", "c1", "k1"}));
        },
        [this] {
            return run(api.kitchen().putItemRoute({"b1", "m1", "k1"}));
        },
    };
    for (const auto &send : sends) {
        // Nothing, text that is not JSON, and a valid object: with 12 operations that makes 36
        // runs. Reading the body at all would fail on the second text, and the third shows that a
        // readable answer changes nothing.
        for (const char *body : {"", "not json {", R"({"deleted":true})"}) {
            transport->answer(body, 200);
            const Outcome<void> outcome = send();
            // A successful void outcome holds std::monostate. The text after it is evaluated only
            // when the check fails, so asking for the exception does not throw on success.
            EXPECT_TRUE(std::holds_alternative<std::monostate>(outcome))
                << std::get<ApiException>(outcome).what();
        }
    }
}

TEST_F(ClientSellingAnswers, ListAnswers)
{
    // An empty body and an empty list both read as no elements.
    transport->answer("");
    // This leniency is for lists only: an operation that answers with an object fails on an empty
    // body, as the routing mode row of the malformed answers shows.
    EXPECT_TRUE(sellingValueOf(api.openTickets().listOpenTickets("b1")).isEmpty());
    transport->answer("[]");
    EXPECT_TRUE(sellingValueOf(api.reservations().listFloorTables("b1")).isEmpty());
    transport->answer("[]");
    EXPECT_TRUE(sellingValueOf(api.kitchen().listStations("b1")).isEmpty());
    transport->answer("[]");
    EXPECT_TRUE(
        sellingValueOf(api.delivery().listChannelAddonOverrides("b1", "in_mall")).isEmpty());

    // A list answer's elements are each read in full.
    transport->answer("[" SELLING_TILL "," SELLING_TILL "]");
    const QList<Till> tills = sellingValueOf(api.tills().listOpenTills("b1"));
    // Needed before tills[1] is read. Looking at the second element shows that reading does not
    // end after the first.
    ASSERT_EQ(tills.size(), 2);
    EXPECT_EQ(tills[1].openingCash, Piastres(100000));
    EXPECT_EQ(tills[1].status, TillStatus("open"));

    // Spot views: the element path inside a report and in the spot-view list.
    transport->answer(R"([3])");
    // The number 3 is not an object. The answer is a bare list, so the path begins with the
    // operation's id.
    const SellingFailure list = failureOf(api.tills().listSpotViews("t1"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->details()->at("path").as_string(), "list_spot_views[]");
    transport->answer(
        R"({"cash_adjustments":0,"cash_movements_in":0,"cash_movements_net":0,"cash_movements_out":0,)"
        R"("cash_tips":0,"expected_cash":0,"net_payments":0,"non_cash_tips":0,"printed_at":")" SELLING_TIME
        R"(","safe_drops":0,"spot_views":[3]})");
    // The same bad element, now inside a report whose fields before it are valid. The path names
    // the model and its field instead of the operation.
    const SellingFailure report = failureOf(api.tills().getTillReport("t1"));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->details()->at("path").as_string(), "TillReportResponse.spot_views[]");
}

// The order pages read the page, the summary over all matches and each order's legs.
TEST_F(ClientSellingAnswers, OrdersPageWithItsSummary)
{
    // The numbers belong together: 30 completed and 2 voided orders make the total of 32, and at
    // 20 per page that gives 2 pages. The page itself carries a single order, so the checks below
    // also show that the summary is read from the answer and not worked out from the listed
    // orders.
    transport->answer(
        R"({"data":[)" SELLING_ORDER R"(],"page":2,"per_page":20,"summary":)"
        R"({"completed":30,"discounts":1750,"in_mall_orders":4,"revenue":450000,"tips":1500,"voided":2},)"
        R"("total":32,"total_pages":2})");
    const PaginatedOrders page = sellingValueOf(api.orders().listOrders(2, {}));
    ASSERT_EQ(page.data.size(), 1);
    EXPECT_EQ(page.data[0].totalAmount, Piastres(15000));
    EXPECT_TRUE(page.data[0].paymentLegs.isEmpty());
    // 450000 is the revenue over the whole match, against 15000 for the one order on the page.
    EXPECT_EQ(page.summary.revenue, Piastres(450000));
    EXPECT_EQ(page.summary.inMallOrders, 4);
    // outside_orders is missing from the answer and stays unset, so a caller can tell "not
    // reported" from a count of 0.
    EXPECT_FALSE(page.summary.outsideOrders);
    EXPECT_EQ(page.totalPages, 2);
}

TEST(ClientSellingValues, NumbersReadLenientlyButNotLossily)
{
    // An integral number is an integer; a fraction is not.
    const Order order = Order::fromJson(
        parseJson(
            R"({"branch_id":"b1","created_at":")" SELLING_TIME
            R"(","delivery_fee":0,"discount_amount":0,)"
            R"("discount_value":0,"id":"o1","order_number":12.0,"order_type":"dine_in","payment_method":"cash",)"
            R"("shift_id":"t1","status":"completed","subtotal":0,"tax_amount":0,"teller_id":"u1","teller_name":"Ali",)"
            R"("till_id":"t1","total_amount":0})")
            .as_object());
    // The answer gave 12.0, which has no fractional part and is therefore accepted for an integer
    // field.
    EXPECT_EQ(order.orderNumber, 12);
    // The statement in the block has to throw. ADD_FAILURE behind it is reached only if 3.5 was
    // accepted, for instance by rounding it to 3 or 4.
    try {
        (void)MemberView::fromJson(parseJson(R"({"balance":3.5})").as_object());
        ADD_FAILURE() << "a fraction read as an integer";
    } catch (const ApiException &failure) {
        EXPECT_EQ(failure.code(), QStringLiteral("decode"));
        EXPECT_EQ(failure.details()->at("path").as_string(), "MemberView.balance");
        EXPECT_EQ(failure.details()->at("expected").as_string(), "an integer");
    }
    // A real number given as 0 reads as 0.0.
    const TicketBill bill = TicketBill::fromJson(
        parseJson(
            R"({"discount_amount":0,"service_charge_amount":0,"service_charge_rate":0,"subtotal":0,"tax_amount":0,)"
            R"("tax_inclusive":true,"tax_rate":0,"total":0})")
            .as_object());
    EXPECT_EQ(bill.taxRate, 0.0);
    // Written back, the rate appears as 0E0, the form Boost.JSON gives a double. An integer would
    // appear as 0, so this shows that the field was stored as a real number.
    EXPECT_EQ(jsonString(bill.toJson()).find(R"("tax_rate":0E0)") != std::string::npos, true);
}

TEST(ClientSellingValues, LongTextsAreCutInFailureMessages)
{
    // Round brackets are needed: with braces the two values would be taken as two characters. The
    // length lies ten characters above the 60 that the message keeps.
    const std::string text(70, 'x');
    try {
        (void)TableSitting::fromJson(parseJson(R"({"closed_at":")" + text + R"("})").as_object());
        ADD_FAILURE() << "a text read as a date-time";
    } catch (const ApiException &failure) {
        // The message quotes the first 60 characters, then the character U+2026 inside the closing
        // quotation mark. A long text from the server thus cannot flood a log or a dialog, while
        // the path still tells where it stood.
        EXPECT_EQ(failure.message(),
                  QStringLiteral("Unexpected server data at TableSitting.closed_at: expected a "
                                 "date-time, got \"")
                      + QString(60, QLatin1Char('x')) + QChar(0x2026) + QStringLiteral("\"."));
    }
}

TEST(ClientSellingValues, OpenEnumerationsKeepUnknownValues)
{
    const Till till = Till::fromJson(
        parseJson(
            R"({"branch_id":"b1","disagreement_count":0,"id":"t1","opened_at":")" SELLING_TIME
            R"(",)"
            R"("opened_while_another_open":false,"opening_cash":0,"opening_cash_was_edited":false,)"
            R"("status":"suspended","teller_id":"u1","teller_name":"Ali","verification":"lan"})")
            .as_object());
    // "suspended" is not among the known statuses. Reading it must not fail, so a client keeps
    // working when the service adds a status; code that branches on the status needs a path for
    // such values.
    EXPECT_FALSE(till.status.isKnown());
    EXPECT_EQ(till.status, TillStatus("suspended"));
    // The unknown text is written back unchanged, not replaced by a default.
    EXPECT_EQ(jsonString(till.toJson()).find(R"("status":"suspended")") != std::string::npos, true);
    // The answer said "lan", so this pins "lan" to the second place of the known values, as the
    // next line pins "open" to the first place of the statuses. Reordering either list breaks
    // these checks.
    EXPECT_EQ(till.verification, TillVerification::known()[1]);
    EXPECT_EQ(TillStatus("open"), TillStatus::known().front());
    EXPECT_EQ(CashMovementKind::known().size(), 4);
    // Values of two enumerations never compare, even with the same text.
    static_assert(!std::equality_comparable_with<TillStatus, TillVerification>);

    // A movement's kind in the answer is plain text, whatever the service sends.
    const CashMovement movement = CashMovement::fromJson(
        parseJson(R"({"amount":-1250,"created_at":")" SELLING_TIME
                  R"(","id":"m1","kind":"tip_out","moved_by":"u1",)"
                  R"("moved_by_name":"Ali","note":"","shift_id":"t1","till_id":"t1"})")
            .as_object());
    EXPECT_EQ(movement.kind, "tip_out");
    // Movements may be negative, and the sign survives the reading.
    EXPECT_EQ(movement.amount, Piastres(-1250));

    // A number where an enumeration's text belongs fails.
    try {
        (void)KitchenStation::fromJson(
            parseJson(R"({"branch_id":"b1","created_at":")" SELLING_TIME
                      R"(","id":"k1","is_active":true,"is_default":false,"name":"Bar",)"
                      R"("org_id":"o1","printer_brand":9100})")
                .as_object());
        ADD_FAILURE() << "a number read as a printer brand";
    } catch (const ApiException &failure) {
        EXPECT_EQ(failure.details()->at("path").as_string(), "KitchenStation.printer_brand");
        EXPECT_EQ(failure.details()->at("expected").as_string(), "a string");
    }
}

TEST(ClientSellingValues, RequestsWriteOnlyWhatTheirCallersGive)
{
    // The opening float alone.
    OpenTillRequest open;
    open.openingCash = api::Piastres(50000);
    // Compares the whole text, so a default written for some other field of the request would show
    // up here.
    EXPECT_EQ(jsonString(open.toJson()), R"({"opening_cash":50000})");
    // A routing mode left to the service is sent as null only when listed.
    SetRoutingModeRequest mode;
    mode.branchId = "b1";
    // The mode is neither set nor listed as an explicit null, hence the body has the branch alone.
    EXPECT_EQ(jsonString(mode.toJson()), R"({"branch_id":"b1"})");
    // A reward without its own cost takes the programme's default.
    RewardItemInput reward;
    reward.costCurrency = "visits";
    reward.menuItemId = "m1";
    // The cost is left out and not sent as 0, which would be a cost of its own.
    EXPECT_EQ(jsonString(reward.toJson()), R"({"cost_currency":"visits","menu_item_id":"m1"})");
    // A settings answer read back leaves out what it did not carry, even after a save listed it.
    BookingSettings settings = BookingSettings::fromJson(
        parseJson(
            R"({"blackout_dates":[],"branch_id":"b1","default_duration_minutes":90,"enabled":true,"hold_minutes":0,)"
            R"("horizon_days":30,"hours":[],"lead_time_minutes":0,"max_party":8,"min_party":1,"require_otp":false,)"
            R"("slot_minutes":15})")
            .as_object());
    // Reading does not note a missing key as an explicit null. Otherwise settings that are loaded
    // and saved again would send nulls for fields nobody touched.
    EXPECT_TRUE(settings.explicitNulls.isEmpty());
    EXPECT_EQ(jsonString(settings.toJson()).find("max_covers_per_slot"), std::string::npos);
    // Now the key is listed by hand, and the same object writes max_covers_per_slot as null. Only
    // this list decides between leaving the key out and sending null.
    settings.explicitNulls = {"max_covers_per_slot"};
    EXPECT_NE(jsonString(settings.toJson()).find(R"("max_covers_per_slot":null)"),
              std::string::npos);
}

TEST(ClientSellingValues, WalletChannelReadiness)
{
    struct Row
    {
        const char *json;
        bool ready;
    };
    // A configured channel is ready unless the answer says it cannot be reached. The first two
    // rows differ only in "reachable", missing or true, and both are ready: a missing value does
    // not count as a no. The third is configured but unreachable, the fourth is not configured,
    // and neither is ready.
    const Row rows[] = {
        {R"({"configured":true,"missing":[]})", true},
        {R"({"configured":true,"missing":[],"reachable":true})", true},
        {R"({"configured":true,"missing":[],"reachable":false})", false},
        {R"({"configured":false,"missing":["issuer_id"]})", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.json);
        EXPECT_EQ(WalletProvider::fromJson(parseJson(row.json).as_object()).isReady(), row.ready);
    }
}

TEST(ClientSellingValues, TextFormNamesTheModel)
{
    TablePosition position;
    position.id = "t1";
    // The text form follows the same rule as the JSON: a listed key shows as null. Keys are in
    // alphabetical order, texts are unquoted, and real numbers are written as 0.0 where the JSON
    // has 0E0.
    position.explicitNulls = {"section_id"};
    EXPECT_EQ(position.toString(), "TablePosition({height: 0.0, id: t1, pos_x: 0.0, pos_y: 0.0, "
                                   "rotation: 0.0, section_id: null, width: 0.0})");
}

TEST(ClientSellingFacade, CreatesEachSellingApiOnceOverItsTransport)
{
    const auto transport = std::make_shared<RecordingTransport>();
    const DashboardApi api(transport);
    // Compares addresses: asking twice must give the same object, so a reference obtained from the
    // facade is not to a fresh copy made for each call.
    EXPECT_EQ(&api.orders(), &api.orders());
    EXPECT_EQ(&api.kitchen(), &api.kitchen());
    // The list type is spelled out because the addresses have different class types, from which no
    // common element type could be deduced. Each converts to a pointer to the shared base, through
    // which the transport is read.
    for (const ClientApi *client : std::initializer_list<const ClientApi *>{
             &api.orders(), &api.openTickets(), &api.tills(), &api.floor(), &api.floorTransfers(),
             &api.reservations(), &api.bookings(), &api.customers(), &api.loyalty(),
             &api.delivery(), &api.kitchen()})
        EXPECT_EQ(client->transport(), transport);
    // Obtaining the API objects sends nothing; requests start only with an operation.
    EXPECT_TRUE(transport->requests.empty());
}

#undef SELLING_TIME
#undef SELLING_TILL
#undef SELLING_ORDER
#undef SELLING_SUMMARY

} // namespace
} // namespace velto::api
