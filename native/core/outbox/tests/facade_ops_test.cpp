/*
 * Pins the rules attached to queued commands: which topics they touch, which capability they need,
 * and what is shown when the service refuses them. The lookups are checked as tables of plain
 * inputs and expected values, with unknown names and unreadable payloads among them. The last two
 * tests need a core object from the test support, because they work with its store and its log.
 */
#include "core/outbox/refusals.h"
#include "core/store/outbox_ops.h"

#include "core/testing/facade_test_support.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

using namespace velto::core;

TEST(FacadeOps, TopicsAlwaysBeginWithTheOutbox)
{
    using Topics = std::vector<std::string_view>;
    // A known op without further topics and an unknown op give the same answer, so an unfamiliar
    // name still announces a change to the outbox.
    EXPECT_EQ(outbox_op_topics("record_waste"), Topics({"outbox"}));
    EXPECT_EQ(outbox_op_topics("made_up_op"), Topics({"outbox"}));
    // Vectors are compared element by element, so the order of the topics is fixed here as well as
    // their names.
    EXPECT_EQ(outbox_op_topics("refund_order"), Topics({"outbox", "refunds", "orders", "tills"}));
    EXPECT_EQ(outbox_op_topics("settle_open_ticket"),
              Topics({"outbox", "open_tickets", "orders", "tills", "floor"}));
    EXPECT_EQ(outbox_op_topics("lan_mirror"),
              Topics({"outbox", "open_tickets", "kitchen", "floor", "orders", "tills",
                      "cash_movements", "refunds"}));
}

TEST(FacadeOps, RowTypesMapToTheirTopics)
{
    // Several row types share a topic, and the topic's name often differs from the type's.
    EXPECT_EQ(sync_type_topic("staff_drink"), "orders");
    EXPECT_EQ(sync_type_topic("table_occupancy"), "floor");
    EXPECT_EQ(sync_type_topic("payment_availability"), "payment_methods");
    EXPECT_EQ(sync_type_topic("menu_item"), "catalog");
}

TEST(FacadeOps, CapabilityOfEachCommand)
{
    // An empty cap means that no capability is required, which is also the result for an unknown
    // op or a payload that is not JSON. Discount members are found both at the top level and
    // inside "request", and the rows use both layouts.
    struct Row
    {
        const char *name;
        const char *op;
        const char *payload;
        std::optional<std::string_view> cap;
    } rows[] = {
        {"fixed capability", "void_ticket_line", "{}", "orders.void"},
        {"no capability", "cash_movement", "{}", std::nullopt},
        {"unknown op", "made_up_op", "{}", std::nullopt},
        {"percentage in the request", "settle_open_ticket",
         R"({"request":{"discount_type":"percentage","discount_value":15}})",
         "orders.discount.manual_percent"},
        {"zero value needs nothing", "settle_open_ticket",
         R"({"request":{"discount_type":"percentage","discount_value":0}})", std::nullopt},
        {"kind beats the discount id", "create_order",
         R"({"discount_id":"d1","discount_kind":"manual_amount"})",
         "orders.discount.manual_amount"},
        {"discount id alone is a preset", "create_order", R"({"discount_id":"d1"})",
         "orders.discount.preset"},
        {"empty discount id is no discount", "create_order", R"({"discount_id":""})", std::nullopt},
        {"amount above zero", "create_order", R"({"request":{"discount_amount":500}})",
         "orders.discount.manual_amount"},
        // A fractional amount is ignored, and a fixed type needs a value above zero.
        {"fractional amount ignored", "create_order",
         R"({"discount_amount":2.5,"discount_type":"fixed"})", std::nullopt},
        {"fixed value", "create_order", R"({"discount_type":"fixed","discount_value":"3"})",
         std::nullopt},
        {"payload not JSON", "create_order", "not json", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // For a discount the kind is looked at before the id: "d1" alone needs the preset
        // capability, but "d1" together with "manual_amount" needs the manual one.
        EXPECT_EQ(op_required_cap(row.op, row.payload), row.cap);
    }
}

TEST(FacadeOps, RefusalTextsFollowCodeThenMessageThenStatus)
{
    // An empty body and "{}" both mean that the service gave no code or text, so status and op
    // decide: a 404 reads differently for a void than for a refund. With a code the translated
    // text wins, and an unknown code such as "WHO_KNOWS" falls back on the message, here "nope".
    // "en-US" is served by the English texts, and in Arabic the server's English text is replaced
    // by the general refusal.
    struct Row
    {
        const char *name;
        const char *locale;
        const char *op;
        uint16_t status;
        const char *body;
        const char *text;
    } rows[] = {
        {"404 void without code", "en", "void_order", 404, "",
         "This sale never reached the server, so it can't be voided there."},
        {"404 refund without code", "en", "refund_order", 404, "{}",
         "The server doesn't have something this needs yet. Try again once everything has synced."},
        {"conflict prefix stripped", "en", "create_order", 409,
         R"({"error":"Conflict: table in use"})", "table in use"},
        {"no server text in Arabic", "ar", "create_order", 409,
         R"({"error":"Conflict: table in use"})", "رفضه الخادم"},
        // Neither a reason phrase nor the bare "error" text is shown.
        {"reason phrase dropped", "en", "create_order", 409, R"({"message":"Not Found"})",
         "The server refused it"},
        {"error word dropped", "en-US", "create_order", 409, R"({"detail":" error "})",
         "The server refused it"},
        {"err. key found", "en", "hold_table", 409, R"({"code":"TABLE_TAKEN","error":"taken"})",
         "Another till just took this table."},
        {"cash movement inactive", "en", "cash_movement", 422, R"({"code":"EMPLOYEE_INACTIVE"})",
         "That person isn't an active employee, so the cash can't be their expense advance."},
        {"unknown code falls to message", "en", "create_order", 422,
         R"({"code":"WHO_KNOWS","error":"Bad request: nope"})", "nope"},
        {"forbidden", "en", "void_order", 403, "{}", "You don't have permission to do that."},
        // Trimmed first, so a bare "Conflict: " keeps its colon; a stripped reason phrase is
        // dropped.
        {"trimmed prefix stays", "en", "void_order", 400, R"({"error":"Conflict: "})", "Conflict:"},
        {"stripped reason phrase", "en", "void_order", 400, R"({"error":"Conflict: Conflict"})",
         "The server refused it"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(refusal_message(row.locale, row.op, row.status, row.body), row.text);
    }
}

TEST(FacadeOps, RefusalWithoutAnswerKeepsItsText)
{
    auto core = velto::core::testing::facade_core();
    // Without a status or a body there is nothing to interpret, so the text saved with the failure
    // is returned as it is.
    EXPECT_EQ(refusal_message_for(*core, "void_order", std::nullopt, std::nullopt, "offline: x"),
              "offline: x");
    // A 401 gets the same words as the 403 in the table above, and the saved "x" is not shown.
    EXPECT_EQ(refusal_message_for(*core, "void_order", 401, std::string_view("{}"), "x"),
              "You don't have permission to do that.");
}

TEST(FacadeOps, LoyaltyRefusalIsKeptAndLogged)
{
    auto core = velto::core::testing::facade_core();
    // Neither a missing member nor an empty one counts as a refusal, so these two calls must leave
    // the log untouched.
    note_loyalty_redemption_refused(*core, "op-1", boost::json::parse(R"({"id":"s1"})"));
    note_loyalty_redemption_refused(*core, "op-2",
                                    boost::json::parse(R"({"loyalty_redemption_refused":""})"));
    EXPECT_TRUE(core->log_entries().empty());
    note_loyalty_redemption_refused(
        *core, "op-3", boost::json::parse(R"({"loyalty_redemption_refused":"card blocked"})"));
    // The reason is stored under the op's own id, so refusals of different sales do not overwrite
    // one another.
    EXPECT_EQ(*core->store().kv_get("loyalty_refused:op-3"),
              std::optional<std::string>("card blocked"));
    // Three calls were made but just one entry is expected, which confirms that the first two
    // stayed silent; it is a warning, since the sale itself went through.
    ASSERT_EQ(core->log_entries().size(), 1u);
    EXPECT_EQ(core->log_entries()[0].message, "reward recorded without points: card blocked");
    EXPECT_EQ(core->log_entries()[0].level, "warn");
}
