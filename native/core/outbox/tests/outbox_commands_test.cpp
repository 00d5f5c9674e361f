// Queued payloads read through their command records: keyed and array forms, the older
// "shift_id", nulls of optional members, and the refusals the executor parks as dead.
#include "core/outbox/commands.h"

#include "core/ledger/order_items.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

using namespace velto::core;
namespace json = boost::json;

namespace {

// Holds its own double quotes, so it can be spliced into a payload as a complete JSON string.
const std::string kId = "\"67e55044-10b1-426f-9247-bb680e5fe0c8\"";
// An order body that reads without a refusal. A row that puts a bad `device` beside it therefore
// shows the refusal of the stamp and not one of the body.
const std::string kCommandsOrder
    = R"({"branch_id":)" + kId + R"(,"items":[],"payment_method":"cash","till_id":)" + kId + "}";

// Gives the refusal's message, or the word "read" when the payload parses. No expected text below
// starts with "read", so a payload accepted by mistake fails its row and shows that word.
template<class T> std::string refusal(std::string_view payload)
{
    auto read = parse_command<T>(payload);
    return read ? std::string("read") : read.error().message();
}

// A column counts from 1 and includes the byte at which reading stopped, so `{}` stops at column
// 2. In the order body without its till, the text before the id takes 24 bytes, the quoted id 38,
// the items with their commas 12 and the payment method 23. That makes 97, so the body's closing
// brace is column 98.
TEST(OutboxCommands, RefusalsNameTheFaultAndWhereReadingStopped)
{
    const struct
    {
        const char *name;
        std::string got;
        // In the array form, the length in a refusal is the position of the first member that
        // could not be filled. `["t"]` fills till_id at 0, goes without device_id at 1 and stops
        // at 2 for want of request, hence "invalid length 2" for an array of one.
        const char *starts;
    } rows[] = {
        {"empty bump", refusal<BumpCommand>("{}"), "missing field `item_id` at line 1 column 2"},
        {"empty array bump", refusal<BumpCommand>("[]"),
         "invalid length 0, expected struct BumpCommand with 1 element"},
        {"white space only", refusal<BumpCommand>("  \n "), "EOF while parsing a value"},
        {"text after the value", refusal<BumpCommand>(R"({"item_id":"i"} x)"),
         "trailing characters"},
        {"null checkout", refusal<CheckoutCommand>("null"),
         "invalid type: null, expected struct CheckoutCommand"},
        {"till and shift both",
         refusal<CloseTillCommand>(R"({"till_id":"a","shift_id":"b","request":{}})"),
         "duplicate field `till_id`"},
        // device_id may be left out of the array form, request may not.
        {"close as an array of one", refusal<CloseTillCommand>(R"(["t"])"),
         "invalid length 2, expected struct CloseTillCommand with 3 elements"},
        {"close body a string", refusal<CloseTillCommand>(R"({"till_id":"t","request":"x"})"),
         "invalid type: string \"x\", expected struct CloseTillRequest"},
        {"swap without request", refusal<SwapCommand>("{}"), "missing field `request`"},
        {"till id a number", refusal<CashMovementCommand>(R"({"till_id":5,"request":{}})"),
         "invalid type: integer `5`, expected a string"},
        {"stamp a number",
         refusal<CheckoutCommand>(R"({"request":)" + kCommandsOrder + R"(,"device":5})"),
         "invalid type: integer `5`, expected struct OrderDeviceStamp"},
        // A body's refusal is placed at the body's last byte.
        {"order body without its till",
         refusal<CheckoutCommand>(R"({"request":{"branch_id":)" + kId
                                  + R"(,"items":[],)"
                                    R"("payment_method":"cash"}})"),
         "missing field `till_id` at line 1 column 98"},
        {"stamp number as text",
         refusal<CheckoutCommand>(R"({"request":)" + kCommandsOrder
                                  + R"(,"device":{"device_id":"d","device_code":"C",)"
                                    R"("order_number":"7","verification":"lan"}})"),
         "invalid type: string \"7\", expected i64"},
        {"nesting past the limit",
         refusal<SwapCommand>(R"({"request":)" + std::string(130, '[') + std::string(130, ']')
                              + "}"),
         "recursion limit exceeded"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // rfind with position 0 can match only at the start, so this is a starts-with test. A row
        // may leave out the tail of a message, such as its line and column.
        EXPECT_EQ(row.got.rfind(row.starts, 0), 0u) << row.got;
    }
}

TEST(OutboxCommands, OlderTillKeysAndNullsReadAsTheRecordSays)
{
    // Spaces around the value and the unknown member `x` are passed over. The older key alone
    // fills till_id, while the table above refuses both keys together as a duplicate.
    auto close = parse_command<CloseTillCommand>(
        R"( {"shift_id":"t","request":{"closing_cash_declared":0},"x":[1]} )");
    ASSERT_TRUE(close) << close.error().message();
    EXPECT_EQ(close->till_id, "t");
    EXPECT_FALSE(close->device_id);

    // The older key inside an order, settle or refund body moves to till_id; a till_id there
    // wins, even a null one.
    const std::string shift = "\"0e0b3c1e-2d4f-4a5b-8c6d-7e8f9a0b1c2d\"";
    auto order = parse_command<CheckoutCommand>(
        R"({"request":{"branch_id":)" + kId + R"(,"items":[],"payment_method":"cash","shift_id":)"
        + shift + R"(},"device":null,"started_by":null,"approval":null})");
    ASSERT_TRUE(order) << order.error().message();
    EXPECT_EQ(order->request.till_id.hyphenated(), "0e0b3c1e-2d4f-4a5b-8c6d-7e8f9a0b1c2d");
    // A null optional member reads the same as one left out.
    EXPECT_FALSE(order->device || order->started_by || order->approval);
    // The two keys carry different ids, so the result shows which one won. Unlike the close
    // command, this body accepts both.
    auto both = parse_command<SettleTicketCommand>(
        R"({"ticket_id":"k","request":{"payment_method":"cash","till_id":)" + kId
        + R"(,"shift_id":)" + shift + "}}");
    ASSERT_TRUE(both) << both.error().message();
    EXPECT_EQ(both->request.till_id.hyphenated(), "67e55044-10b1-426f-9247-bb680e5fe0c8");
    // Has no braces and no till, so each payload below can put its own till keys in front of it.
    const std::string refund_body
        = R"("amount":5,"method":"cash","order_id":)" + kId + R"(,"reason":"goodwill")";
    auto refund = parse_command<RefundOrderCommand>(R"({"request":{"shift_id":)" + shift + ","
                                                    + refund_body + "}}");
    ASSERT_TRUE(refund) << refund.error().message();
    EXPECT_EQ(refund->request.till_id.value().hyphenated(), "0e0b3c1e-2d4f-4a5b-8c6d-7e8f9a0b1c2d");
    auto null_till = parse_command<RefundOrderCommand>(R"({"request":{"till_id":null,"shift_id":)"
                                                       + shift + "," + refund_body + "}}");
    ASSERT_TRUE(null_till) << null_till.error().message();
    // A refund's till_id keeps an explicit null apart from a value, and the null is not filled in
    // from shift_id.
    EXPECT_TRUE(null_till->request.till_id.is_null());
    // A value moved from the older key is still checked for its type.
    EXPECT_EQ(refusal<RefundOrderCommand>(R"({"request":{"shift_id":7,)" + refund_body + "}}")
                  .rfind("invalid type: integer `7`", 0),
              0u);

    // Inside these bodies a repeated key takes its last value, as when they were queued; the
    // command around them and the other bodies still refuse one.
    auto twice
        = parse_command<RefundOrderCommand>(R"({"request":{"amount":1,)" + refund_body + "}}");
    ASSERT_TRUE(twice) << twice.error().message();
    // The body holds amount 1 and then, from refund_body, amount 5.
    EXPECT_EQ(twice->request.amount, 5);
    EXPECT_EQ(refusal<VoidTicketCommand>(R"({"ticket_id":"k","request":{"note":"a","note":"b"}})")
                  .rfind("duplicate field `note`", 0),
              0u);

    // A forwarded request keeps a null as the JSON null value.
    auto swap = parse_command<SwapCommand>(R"({"request":null})");
    ASSERT_TRUE(swap);
    // A null counts as a given request, whereas `{}` is refused in the table above for having
    // none.
    EXPECT_TRUE(swap->request.is_null());
    auto table = parse_command<TableStateCommand>(R"(["t",{"a":1}])");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->table_id, "t");
}

} // namespace
