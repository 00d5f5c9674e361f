// Request bodies of queued commands: each read from its payload and written again keeps every
// member's state (absent, null or a value), drops what the body does not define, keeps its dates'
// offsets, and refuses what would not reach the service intact.
#include "core/ledger_ops/request_bodies.h"
#include "core/outbox/commands.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velto::core;
namespace json = boost::json;

namespace {

// Both are in lower case, the form in which UUIDs are written out, so they can stand in input and
// expected text alike.
const std::string kA = "67e55044-10b1-426f-9247-bb680e5fe0c8";
const std::string kB = "0e0b3c1e-2d4f-4a5b-8c6d-7e8f9a0b1c2d";
// Adds quotes but escapes nothing, so it only suits text without quotes or backslashes.
std::string q(const std::string &text)
{
    return "\"" + text + "\"";
}

// The order body as the service is sent it, or the refusal's text.
std::string order_sent(const std::string &body)
{
    // The body is pasted in as raw text, not built as a JSON value. That lets a case hold things a
    // value couldn't carry, such as a repeated key, or the difference between 5.0 and 5, and it
    // lets messages refer to the text as it was queued.
    auto read = parse_command<CheckoutCommand>(R"({"request":)" + body + "}");
    // Success and refusal both come back as text, so one table can hold either kind of case. The
    // price is that a case doesn't say which it expects except by its text: a body begins with a
    // brace, a refusal with words.
    return read ? json::serialize(request_body_to_value(read->request)) : read.error().message();
}
std::string settle_sent(const std::string &body)
{
    auto read = parse_command<SettleTicketCommand>(R"({"ticket_id":"t","request":)" + body + "}");
    return read ? json::serialize(request_body_to_value(read->request)) : read.error().message();
}
std::string refund_sent(const std::string &body)
{
    auto read = parse_command<RefundOrderCommand>(R"({"request":)" + body + "}");
    return read ? json::serialize(request_body_to_value(read->request)) : read.error().message();
}
std::string cash_sent(const std::string &body)
{
    auto read = parse_command<CashMovementCommand>(R"({"till_id":"t","request":)" + body + "}");
    return read ? json::serialize(request_body_to_value(read->request)) : read.error().message();
}
std::string close_sent(const std::string &body)
{
    auto read = parse_command<CloseTillCommand>(R"({"till_id":"t","request":)" + body + "}");
    return read ? json::serialize(request_body_to_value(read->request)) : read.error().message();
}
std::string void_sent(const std::string &body)
{
    auto read = parse_command<VoidTicketCommand>(R"({"ticket_id":"t","request":)" + body + "}");
    return read ? json::serialize(request_body_to_value(read->request)) : read.error().message();
}
std::string ticket_sent(const std::string &body)
{
    auto read = parse_command<FireTicketCommand>(R"({"ticket_id":"t","request":)" + body + "}");
    return read ? json::serialize(request_body_to_value(read->request)) : read.error().message();
}
std::string round_sent(const std::string &body)
{
    // The ids in this envelope belong to the command and not to the request, so they don't show up
    // in the returned text. The same goes for ticket_id and till_id in the helpers above.
    auto read = parse_command<AddRoundCommand>(R"({"ticket_id":"t","round_id":"r","request":)"
                                               + body + "}");
    return read ? json::serialize(request_body_to_value(read->request)) : read.error().message();
}
std::string award_sent(const std::string &body)
{
    auto read = parse_command<AwardCommand>(R"({"request":)" + body + "}");
    return read ? json::serialize(request_body_to_value(read->request)) : read.error().message();
}

// The helper has already run when a case is built, so got holds finished text and the loop that
// checks it does no parsing.
struct SentCase
{
    const char *name;
    std::string got;
    std::string expected; // the whole body sent, or the start of the refusal
};

// Compares only as many characters as expected has. A body written out to its closing brace is
// therefore checked whole, while a text such as {"amount_tendered":-5, checks the beginning only,
// and an empty expected text would pass with any result. The full text is printed on failure,
// since the compared part may hide the cause.
void expect_sent(const std::vector<SentCase> &cases)
{
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got.substr(0, c.expected.size()), c.expected) << c.got;
    }
}

// Members without the braces around them, so a case can put its own in front and close the object
// itself. It is built from kA and kB when the program starts; within one file such constants are
// set up in the order they are defined, so it has to stay below them.
const std::string kOrderCore = R"("branch_id":)" + q(kA) + R"(,"items":[],"payment_method":"cash",)"
                               + R"("till_id":)" + q(kB);

// Covers the largest body, where nearly each kind of member occurs: plain texts, UUIDs, i32
// amounts, a double, a date, and lists of structs that may themselves be given as arrays. Members
// are written in alphabetical order whatever order they were queued in, which is why the expected
// texts don't follow the input.
TEST(RequestBodies, AnOrderBodyComesOutAsItWasQueued)
{
    // An array stands for a struct by position, and a trailing member that may be absent can be
    // left off: [500,"card"] is a split without its reference, and [0,2] becomes line_index 0 with
    // units 2. The length in a refusal is the position of the first needed member that wasn't
    // reached, counted from 0, not the array's size. So the empty order array reports 1, and a
    // split of one element also reports 1, its method. A split of four is too long and reports its
    // real length.
    expect_sent({
        {"only what is required", order_sent("{" + kOrderCore + "}"),
         R"({"branch_id":")" + kA + R"(","items":[],"payment_method":"cash","till_id":")" + kB
             + R"("})"},
        // Null kept apart from absent; lists that are none left out, an empty one kept; the
        // number read as a double; the date at its own offset; an unknown member and the
        // letter case of a UUID dropped.
        {"states, dates and unknown members",
         order_sent(R"({"customer_id":null,"payment_splits":null,"deals":null,)"
                    R"("loyalty_redemptions":[],"discount_value":10,"comp":{"x":1},)"
                    R"("created_at":"2026-03-10T14:00:00.5+02:00","idempotency_key":")"
                    + std::string("67E55044-10B1-426F-9247-BB680E5FE0C8") + R"(",)" + kOrderCore
                    + "}"),
         R"({"branch_id":")" + kA + R"(","created_at":"2026-03-10T14:00:00.500+02:00",)"
             + R"("customer_id":null,"discount_value":1E1,"idempotency_key":")" + kA
             + R"(","items":[],"loyalty_redemptions":[],"payment_method":"cash",)"
             + R"("payment_splits":null,"till_id":")" + kB + R"("})"},
        {"splits, deals and redemptions",
         order_sent(R"({"payment_splits":[[500,"card"],{"amount":-5,"method":"cash",)"
                    R"("reference":null,"label":"x"}],"deals":[{"deal_rule_id":")"
                    + kA + R"(","lines":[[0,2]],"times":1,"discount":null}],)"
                    + R"("loyalty_redemptions":[{"item_index":0,"units":null}],)" + kOrderCore
                    + "}"),
         R"({"branch_id":")" + kA + R"(","deals":[{"deal_rule_id":")" + kA
             + R"(","discount":null,"lines":[{"line_index":0,"units":2}],"times":1}],)"
             + R"("items":[],"loyalty_redemptions":[{"item_index":0,"units":null}],)"
             + R"("payment_method":"cash","payment_splits":[{"amount":500,"method":"card"},)"
             + R"({"amount":-5,"method":"cash","reference":null}],"till_id":")" + kB + R"("})"},
        {"a negative tendered amount", order_sent(R"({"amount_tendered":-5,)" + kOrderCore + "}"),
         R"({"amount_tendered":-5,)"},
        {"tendered with a fraction", order_sent(R"({"amount_tendered":12.5,)" + kOrderCore + "}"),
         "invalid type: floating point `12.5`, expected i32"},
        {"tendered as 5.0", order_sent(R"({"amount_tendered":5.0,)" + kOrderCore + "}"),
         "invalid type: floating point `5.0`, expected i32"},
        {"tendered past i32", order_sent(R"({"amount_tendered":3000000000,)" + kOrderCore + "}"),
         "invalid value: integer `3000000000`, expected i32"},
        {"payment method null",
         order_sent(R"({"branch_id":")" + kA + R"(","items":[],"payment_method":null})"),
         "invalid type: null, expected a string"},
        {"branch and till missing", order_sent(R"({"items":[],"payment_method":"cash"})"),
         "missing field `branch_id`"},
        {"an empty array", order_sent("[]"),
         "invalid length 1, expected struct CreateOrderRequest with 36 elements"},
        {"a date without an offset",
         order_sent(R"({"created_at":"2026-03-10T14:00:00",)" + kOrderCore + "}"),
         "invalid value: string \"2026-03-10T14:00:00\", expected an RFC 3339 date-time"},
        {"an offset of a day",
         order_sent(R"({"created_at":"2026-03-10T14:00:00+24:00",)" + kOrderCore + "}"),
         "invalid value"},
        {"a deal without its lines",
         order_sent(R"({"deals":[{"deal_rule_id":")" + kA + R"(","lines":null,"times":1}],)"
                    + kOrderCore + "}"),
         "invalid type: null, expected a sequence"},
        {"a null deal", order_sent(R"({"deals":[null],)" + kOrderCore + "}"),
         "invalid type: null, expected struct DealApplicationInput"},
        {"a split of 10.5", order_sent(R"({"payment_splits":[[10.5,"cash"]],)" + kOrderCore + "}"),
         "invalid type: floating point `10.5`, expected i32"},
        {"a split array of one", order_sent(R"({"payment_splits":[[5]],)" + kOrderCore + "}"),
         "invalid length 1, expected struct PaymentSplitInput with 3 elements"},
        {"a split array of four",
         order_sent(R"({"payment_splits":[[5,"cash",null,1]],)" + kOrderCore + "}"),
         "invalid length 4, expected fewer elements in array"},
    });
}

// A settlement treats its nulls one by one: live_approval keeps its null, while
// waive_service_charge and loyalty_redemptions drop theirs. A waiver of false is a value and has
// to be sent, so leaving out null must not turn into leaving out whatever is falsy.
TEST(RequestBodies, ASettlementComesOutAsItWasQueued)
{
    const std::string core = R"("payment_method":"cash","till_id":)" + q(kB);
    // When several members are missing the refusal names one, here payment_method before till_id.
    // The array of 21 has the method at position 14 and the till at 17 but is still refused,
    // because position 21, the last of the 22, is needed too. The empty array stops earlier, at
    // position 13. An approval that is present must be complete, although null is accepted in its
    // place.
    expect_sent({
        {"only what is required", settle_sent("{" + core + "}"),
         R"({"payment_method":"cash","till_id":")" + kB + R"("})"},
        {"nulls, flags and dates",
         settle_sent(R"({"waive_service_charge":null,"loyalty_redemptions":null,)"
                     R"("live_approval":null,"settled_at":"2026-03-10T14:00:00+02:00",)"
                     R"("payment_splits":[],"shift_id":"x",)"
                     + core + "}"),
         R"({"live_approval":null,"payment_method":"cash","payment_splits":[],)"
         R"("settled_at":"2026-03-10T14:00:00+02:00","till_id":")"
             + kB + R"("})"},
        {"waived false is kept, a Z date stays Z",
         settle_sent(R"({"waive_service_charge":false,"settled_at":"2026-03-10T12:00:00Z",)" + core
                     + "}"),
         R"({"payment_method":"cash","settled_at":"2026-03-10T12:00:00Z","till_id":")" + kB
             + R"(","waive_service_charge":false})"},
        {"both required missing", settle_sent(R"({"tip_amount":1})"),
         "missing field `payment_method`"},
        {"an empty array", settle_sent("[]"),
         "invalid length 13, expected struct SettleOpenTicketRequest with 22 elements"},
        {"21 members with the needed ones",
         settle_sent(R"([null,null,null,null,null,null,null,null,null,null,null,null,null,null,)"
                     R"("cash",null,null,")"
                     + kB + R"(",null,null,null])"),
         "invalid length 21, expected struct SettleOpenTicketRequest with 22 elements"},
        {"an approval without its approver",
         settle_sent(R"({"live_approval":{"id":")" + kA + R"(","capability":"c"},)" + core + "}"),
         "missing field `approver_id`"},
    });
}

// Refunds add two things to the earlier bodies: a reason from a fixed set of words, and an
// approval whose amount may pass the i32 range that the refund's own amount is read with.
TEST(RequestBodies, ARefundComesOutAsItWasQueued)
{
    const std::string core
        = R"("amount":150,"method":"cash","order_id":)" + q(kA) + R"(,"reason":"goodwill")";
    // Its keys already stand in the order the writer uses, so the same text can be both the input
    // and the expected output.
    const std::string approval
        = R"({"approver_id":")" + kA + R"(","capability":"refund","id":")" + kB + R"("})";
    // A null lines member vanishes while an empty array stays, so the two don't reach the service
    // alike. A line given as [5, id, 1] reads as amount, order_item_id and quantity. The reason
    // may be a string or a map with one key whose value is null; both are written as the plain
    // string. A second key or a value of 1 is refused, and so is "Goodwill", since letter case
    // counts. The date keeps its microseconds as .000250 instead of being cut to milliseconds.
    expect_sent({
        {"a whole order", refund_sent("{" + core + "}"),
         R"({"amount":150,"method":"cash","order_id":")" + kA + R"(","reason":"goodwill"})"},
        {"null lines are no lines", refund_sent(R"({"lines":null,)" + core + "}"),
         R"({"amount":150,"method":"cash","order_id":")" + kA + R"(","reason":"goodwill"})"},
        {"no lines is an empty array, issue time at its offset, approval null",
         refund_sent(R"({"lines":[],"issued_at":"2026-03-10T14:00:00.000250+02:00",)"
                     R"("live_approval":null,"note":null,)"
                     + core + "}"),
         R"({"amount":150,"issued_at":"2026-03-10T14:00:00.000250+02:00","lines":[],)"
         R"("live_approval":null,"method":"cash","note":null,"order_id":")"
             + kA + R"(","reason":"goodwill"})"},
        {"an approval's amount past i32, lines in order",
         refund_sent(
             R"({"live_approval":{"approver_id":")" + kA + R"(","capability":"refund","id":")" + kB
             + R"(","amount_minor":5000000000},"lines":[[5,")" + kB + R"(",1]],)" + core + "}"),
         R"({"amount":150,"lines":[{"amount":5,"order_item_id":")" + kB
             + R"(","quantity":1}],"live_approval":{"amount_minor":5000000000,"approver_id":")" + kA
             + R"(","capability":"refund","id":")" + kB + R"("},"method":"cash",)"},
        {"an approval of only its three texts",
         refund_sent(R"({"live_approval":)" + approval + "," + core + "}"),
         R"({"amount":150,"live_approval":)" + approval + ","},
        {"a reason as a one-member map",
         refund_sent(R"({"amount":1,"method":"m","order_id":")" + kA
                     + R"(","reason":{"late_or_undelivered":null}})"),
         R"({"amount":1,"method":"m","order_id":")" + kA + R"(","reason":"late_or_undelivered"})"},
        {"a map whose member is not null",
         refund_sent(R"({"amount":1,"method":"m","order_id":")" + kA
                     + R"(","reason":{"goodwill":1}})"),
         "invalid type: integer `1`, expected unit variant"},
        {"a map of two",
         refund_sent(R"({"amount":1,"method":"m","order_id":")" + kA
                     + R"(","reason":{"goodwill":null,"other":null}})"),
         "invalid value: map, expected map with a single key"},
        {"a reason in other letters",
         refund_sent(R"({"amount":1,"method":"m","order_id":")" + kA + R"(","reason":"Goodwill"})"),
         "unknown variant `Goodwill`, expected one of `customer_request`, `wrong_order`, "
         "`quality_issue`, `overcharged`, `late_or_undelivered`, `goodwill`, `other`"},
        {"a reason of another kind",
         refund_sent(R"({"amount":1,"method":"m","order_id":")" + kA + R"(","reason":5})"),
         "invalid type: integer `5`, expected string or map"},
        {"method and reason missing", refund_sent(R"({"amount":1,"order_id":")" + kA + R"("})"),
         "missing field `method`"},
        {"a refund line of 1.5 units",
         refund_sent(R"({"lines":[{"amount":1,"order_item_id":")" + kA + R"(","quantity":1.5}],)"
                     + core + "}"),
         "invalid type: floating point `1.5`, expected i32"},
        {"a refund line without its figures",
         refund_sent(R"({"lines":[{"order_item_id":")" + kA + R"("}],)" + core + "}"),
         "missing field `amount`"},
        {"a request given as text", refund_sent(R"("x")"),
         "invalid type: string \"x\", expected struct CreateRefundRequest"},
    });
    // The array form needs amount, lines, method, order id and reason; a longer one is refused.
    const std::string members[] = {"1",    "null", "null", "null",     "null", "null",
                                   q("m"), "null", q(kA),  q("other"), "null", "0"};
    // Builds the array form from the first n members. The struct has 11 places and members has 12
    // entries, the last being the surplus one, so n must not go above 12.
    const auto first = [&](int n) {
        std::string out = "[";
        for (int i = 0; i < n; ++i)
            out += (i ? "," : "") + members[i];
        return out + "]";
    };
    // Each pair is the array's length and the position the refusal should name. The needed
    // positions are 0, 4, 6, 8 and 9: one element reaches only position 0, so the next needed one
    // is 4, and five elements cover that too, so the refusal moves on to 6.
    const struct
    {
        int length;
        int needed;
    } arrays[] = {{0, 0}, {1, 4}, {4, 4}, {5, 6}, {6, 6}, {7, 8}, {8, 8}, {9, 9}};
    for (const auto &a : arrays) {
        SCOPED_TRACE(a.length);
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the text begins with this message. What follows it, such as a place in the input,
        // isn't compared.
        EXPECT_EQ(refund_sent(first(a.length))
                      .rfind("invalid length " + std::to_string(a.needed)
                                 + ", expected struct CreateRefundRequest "
                                   "with 11 elements",
                             0),
                  0u);
    }
    // Ten elements reach position 9, the last needed one, so the array is accepted. Its nulls are
    // written as null, except the one for lines, which is left out. With twelve, the column counts
    // from the start of the whole command: 11 characters up to the array, its opening bracket, 78
    // for the members and 11 commas make 101, so the closing bracket is column 102.
    EXPECT_EQ(refund_sent(first(10)),
              R"({"amount":1,"client_ref":null,"device_id":null,"issued_at":null,)"
              R"("live_approval":null,"method":"m","note":null,"order_id":")"
                  + kA + R"(","reason":"other"})");
    // Placed at the array's closing bracket.
    EXPECT_EQ(refund_sent(first(12)),
              "invalid length 12, expected fewer elements in array at line 1 column 102");
}

// Goes through the smaller bodies in one table. Readers are shared between commands but their sets
// of words are not: "overcharged" is a valid refund reason, yet a void refuses it and lists its
// own four.
TEST(RequestBodies, CashMovementsVoidsTicketsRoundsAndAwardsComeOutAsQueued)
{
    // The same UUID as kA in capitals, so the round that carries it must come out with kA.
    const std::string round_key = "67E55044-10B1-426F-9247-BB680E5FE0C8";
    // A reconciliation line needs its method and status, at positions 1 and 3; arrays of two and
    // of three both report 3, because the note at position 2 may be absent. A ticket array of ten
    // ends with items at position 9 and is complete, while one of nine is refused. A repeated
    // table_id is refused even though both are null. Closing times may be written with a space and
    // UTC, but a time with no zone at all is refused. In an award a null requested_at is left out
    // while a null phone is kept.
    expect_sent({
        {"only amount and note", cash_sent(R"({"note":"","amount":-500,"extra":1})"),
         R"({"amount":-500,"note":""})"},
        {"a null kind is kept, an absent one left out",
         cash_sent(R"({"amount":1,"note":"n","kind":null,"client_ref":")" + kA + R"("})"),
         R"({"amount":1,"client_ref":")" + kA + R"(","kind":null,"note":"n"})"},
        {"half a second past, at zero offset",
         cash_sent(
             R"({"amount":1,"note":"n","created_at":"2026-03-10T10:05:01.5Z","kind":"pay_out"})"),
         R"({"amount":1,"created_at":"2026-03-10T10:05:01.500Z","kind":"pay_out","note":"n"})"},
        {"a kind in its object form",
         cash_sent(R"({"amount":1,"note":"n","kind":{"safe_drop":null}})"),
         R"({"amount":1,"kind":"safe_drop","note":"n"})"},
        {"a kind's object with a value",
         cash_sent(R"({"amount":1,"note":"n","kind":{"safe_drop":1}})"), "invalid type"},
        {"another kind", cash_sent(R"({"amount":1,"note":"n","kind":"loan"})"),
         "unknown variant `loan`, expected one of `pay_in`, `pay_out`, `safe_drop`, `correction`"},
        {"no amount and no note", cash_sent("{}"), "missing field `amount`"},
        {"a close with its lines",
         close_sent(
             R"({"closing_cash_declared":-1,"cash_note":null,"reconciliation":[)"
             R"({"method":"cash","status":"any text","label":"x"},[null,"card",null,"ok"]]})"),
         R"({"cash_note":null,"closing_cash_declared":-1,"reconciliation":[{"method":"cash",)"
         R"("status":"any text"},{"declared_amount":null,"method":"card","note":null,"status":"ok"}]})"},
        {"a close at a time that says UTC",
         close_sent(R"({"closing_cash_declared":0,"closed_at":"2026-03-10 10:05:01 UTC"})"),
         R"({"closed_at":"2026-03-10T10:05:01Z","closing_cash_declared":0})"},
        {"a close at a time without an offset",
         close_sent(R"({"closing_cash_declared":0,"closed_at":"2026-03-10 10:05:01"})"),
         "invalid value"},
        {"a line without its status",
         close_sent(R"({"closing_cash_declared":0,"reconciliation":[{"method":"cash"}]})"),
         "missing field `status`"},
        {"a line array of two",
         close_sent(R"({"closing_cash_declared":0,"reconciliation":[[null,"cash"]]})"),
         "invalid length 3, expected struct ReconciliationInput with 4 elements"},
        {"a line array of three",
         close_sent(R"({"closing_cash_declared":0,"reconciliation":[[null,"cash",null]]})"),
         "invalid length 3, expected struct ReconciliationInput with 4 elements"},
        {"a void saying nothing", void_sent("{}"), "{}"},
        {"a void without a reason", void_sent(R"({"reason":null,"note":"x"})"),
         R"({"note":"x","reason":null})"},
        {"a void's reason as a map", void_sent(R"({"reason":{"wrong_order":null}})"),
         R"({"reason":"wrong_order"})"},
        {"a refund-only reason on a void", void_sent(R"({"reason":"overcharged"})"),
         "unknown variant `overcharged`, expected one of `customer_request`, `wrong_order`, "
         "`quality_issue`, `other`"},
        {"a ticket with no items",
         ticket_sent(R"({"branch_id":")" + kA + R"(","items":[],"table_id":null,"shift_id":1})"),
         R"({"branch_id":")" + kA + R"(","items":[],"table_id":null})"},
        {"a ticket without items", ticket_sent(R"({"branch_id":")" + kA + R"("})"),
         "missing field `items`"},
        {"a ticket without branch or items", ticket_sent("{}"), "missing field `branch_id`"},
        {"a ticket's table twice",
         ticket_sent(R"({"table_id":null,"table_id":null,"branch_id":")" + kA + R"(","items":[]})"),
         "duplicate field `table_id`"},
        {"guests as 4.0",
         ticket_sent(R"({"guest_count":4.0,"branch_id":")" + kA + R"(","items":[]})"),
         "invalid type: floating point `4.0`, expected i32"},
        {"a discount of 10 and -1 guests",
         ticket_sent(R"({"guest_count":-1,"discount_value":10,"branch_id":")" + kA
                     + R"(","items":[]})"),
         R"({"branch_id":")" + kA + R"(","discount_value":1E1,"guest_count":-1,"items":[]})"},
        {"a discount as text",
         ticket_sent(R"({"discount_value":"10","branch_id":")" + kA + R"(","items":[]})"),
         "invalid type: string \"10\", expected f64"},
        {"a ticket in array form",
         ticket_sent(R"([null,")" + kA + R"(",null,null,null,null,null,null,null,[]])"),
         R"({"booking_id":null,"branch_id":")" + kA
             + R"(","customer_id":null,"customer_name":null,"discount_id":null,)"
               R"("discount_type":null,"discount_value":null,"guest_count":null,)"
               R"("idempotency_key":null,"items":[]})"},
        {"a ticket array one short",
         ticket_sent(R"([null,")" + kA + R"(",null,null,null,null,null,null,null])"),
         "invalid length 9, expected struct CreateOpenTicketRequest with 13 elements"},
        {"a round's key in capitals",
         round_sent(R"({"items":[],"idempotency_key":")" + round_key + R"("})"),
         R"({"idempotency_key":")" + kA + R"(","items":[]})"},
        {"a round's null items", round_sent(R"({"items":null})"),
         "invalid type: null, expected a sequence"},
        {"a round as text", round_sent(R"("x")"),
         "invalid type: string \"x\", expected struct AddRoundRequest"},
        {"a round of one element", round_sent("[null]"),
         "invalid length 1, expected struct AddRoundRequest with 2 elements"},
        {"an award of its branch", award_sent(R"([")" + kA + R"("])"),
         R"({"branch_id":")" + kA + R"("})"},
        {"an award with a null time",
         award_sent(R"({"branch_id":")" + kA + R"(","requested_at":null,"phone":null})"),
         R"({"branch_id":")" + kA + R"(","phone":null})"},
        {"an empty award", award_sent("[]"),
         "invalid length 0, expected struct AwardRequest with 7 elements"},
    });
}

TEST(RequestBodies, ItemsReadNullListsAsNoneAndWriteThemBackWithout)
{
    // A combo pick whose optional members are both null. Neither quantity nor addons should be
    // written back, which leaves just the two ids.
    const std::string pick = R"({"menu_item_id":")" + kA + R"(","slot_id":")" + kB
                             + R"(","quantity":null,"addons":null})";
    // The one item names addons twice, first as null and then as a list. Taking either would lose
    // or invent add-ons, so the whole round must be refused.
    const auto sent
        = round_sent(R"({"items":[{"quantity":1,"addons":null,"optional_field_ids":null,)"
                     R"("combo":{"picks":[)"
                     + pick + R"(]},"addons":[{"addon_item_id":")" + kA
                     + R"(","quantity":null,"unit_price":null}]}]})");
    // Within a round body a repeated key is refused, as its reader always did.
    EXPECT_EQ(sent.rfind("duplicate field `addons`", 0), 0u) << sent;
    // The same content with the two addons members in separate items, which makes it valid. The
    // first item loses its null lists, and the add-on shows that null isn't treated alike even
    // within one struct: its quantity is dropped and its unit_price is written as null.
    EXPECT_EQ(round_sent(R"({"items":[{"quantity":2,"addons":null,"optional_field_ids":null,)"
                         R"("combo":{"picks":[)"
                         + pick + R"(]}},{"quantity":1,"addons":[{"addon_item_id":")" + kA
                         + R"(","quantity":null,"unit_price":null}]}]})"),
              R"({"items":[{"combo":{"picks":[{"menu_item_id":")" + kA + R"(","slot_id":")" + kB
                  + R"("}]},"quantity":2},{"addons":[{"addon_item_id":")" + kA
                  + R"(","unit_price":null}],"quantity":1}]})");
    // The array forms: an item needs add-ons, optional fields and quantity; an add-on its id and
    // quantity.
    EXPECT_EQ(round_sent(R"({"items":[[null,null,null,null,null,1]]})"),
              R"({"items":[{"combo":null,"menu_item_id":null,"notes":null,"quantity":1}]})");
    // Five elements stop just before quantity, which is at position 5 and has no default.
    EXPECT_EQ(round_sent(R"({"items":[[null,null,null,null,null]]})").rfind("invalid length 5", 0),
              0u);
    // The inner array is an add-on with its id only. The refusal speaks of AddonInput and not of
    // the item around it, so the error comes from the innermost struct that failed.
    EXPECT_EQ(round_sent(R"({"items":[[[[")" + kA + R"("]],null,null,null,null,1]]})")
                  .rfind("invalid length 1, expected struct AddonInput with 3 elements", 0),
              0u);
}

// Fills the structs directly instead of reading them, to reach states that JSON input can't bring
// about, such as a NaN, and to set a date's instant and offset separately.
TEST(RequestBodies, WritersKeepKeyOrderNullsAndFractions)
{
    CreateOrderRequest order;
    // JSON has no NaN, so it must come out as null; written as a bare word it would make the body
    // unreadable.
    order.discount_value = std::numeric_limits<double>::quiet_NaN();
    order.discount_kind = std::string("percent");
    order.discount_amount = 5;
    order.discount_id = *velto::base::Uuid::parse(kA);
    // A Tri has three states, and this one is null on purpose. It must be written as null, whereas
    // a member that was never set is left out.
    order.discount_approval_id = Tri<velto::base::Uuid>::null();
    order.tip_amount = Tri<int32_t>::null();
    const auto text = json::serialize(request_body_to_value(order));
    // The five members are searched for as one unbroken piece, which checks their order as well as
    // their values: a member written between them would break the match.
    EXPECT_NE(text.find(R"("discount_amount":5,"discount_approval_id":null,"discount_id":")" + kA
                        + R"(","discount_kind":"percent","discount_value":null,)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("tip_amount":null)"), std::string::npos) << text;

    SettleOpenTicketRequest settle;
    const auto base = velto::base::parse_rfc3339("2026-03-10T12:00:00Z")->instant;
    // The fraction is written in groups of three digits, as few as hold the value exactly: none
    // for a whole second, then three, six or nine. So 250 microseconds need six digits, .000250,
    // and 250 nanoseconds need all nine.
    const struct
    {
        std::chrono::nanoseconds past;
        const char *written;
    } times[] = {
        {std::chrono::nanoseconds(0), "2026-03-10T12:00:00Z"},
        {std::chrono::milliseconds(250), "2026-03-10T12:00:00.250Z"},
        {std::chrono::microseconds(250), "2026-03-10T12:00:00.000250Z"},
        {std::chrono::nanoseconds(250), "2026-03-10T12:00:00.000000250Z"},
    };
    for (const auto &t : times) {
        // The second member is the offset in minutes, and 0 is written as Z and not as +00:00.
        settle.settled_at = velto::base::DateTime{base + t.past, 0};
        EXPECT_EQ(request_body_to_value(settle).at("settled_at"), t.written);
    }
    // The instant 10:05:01 UTC kept at +02:00 is written as its local time there.
    settle.settled_at
        = velto::base::DateTime{velto::base::parse_rfc3339("2026-03-10T10:05:01Z")->instant, 120};
    // The offset moves the clock time but not the instant: 10:05:01 plus 120 minutes gives
    // 12:05:01, marked +02:00.
    EXPECT_EQ(request_body_to_value(settle).at("settled_at"), "2026-03-10T12:05:01+02:00");

    // The list of splits can itself be null, and then a JSON null is written, not an empty array.
    EXPECT_TRUE(request_body_to_value(Tri<std::vector<PaymentSplitInput>>::null()).is_null());
}

} // namespace
