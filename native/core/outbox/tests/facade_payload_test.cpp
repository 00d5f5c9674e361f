/*
 * Checks the small readers that turn queued payloads, stored JSON rows and loose JSON members into
 * typed results, and pins what they do with input they can't use. Several cases pass literal JSON
 * and compare the result, while those on pending transfers and table rows first fill a store of
 * their own, so they also run the queries behind it. Two habits show through: a reader of a list
 * drops the bad element and goes on, and a reader of one value answers with an empty kind, a zero
 * or no value.
 */
#include "core/ledger/store_open.h"
#include "core/outbox/payload.h"
#include "core/outbox/support.h"
#include "core/store/outbox_queue.h"
#include "core/store/store.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

using namespace velto::core;
namespace json = boost::json;

TEST(FacadePayload, CustomerOfACommand)
{
    using K = PayloadCustomer::Kind;
    // Absent text and text that doesn't parse both count as no payload. A payload that parses but
    // holds no string customer_id is no_customer, so the number 7 isn't turned into "7".
    EXPECT_EQ(op_payload_customer_id(std::nullopt).kind, K::no_payload);
    EXPECT_EQ(op_payload_customer_id(std::string("{oops")).kind, K::no_payload);
    EXPECT_EQ(op_payload_customer_id(std::string(R"({"x":1})")).kind, K::no_customer);
    EXPECT_EQ(op_payload_customer_id(std::string(R"({"customer_id":7})")).kind, K::no_customer);
    EXPECT_EQ(op_payload_customer_id(std::string(R"({"customer_id":"c-9"})")),
              (PayloadCustomer{K::customer, "c-9"}));
}

TEST(FacadePayload, PaymentMethodBriefs)
{
    // Only m2 and m3 survive: m1 has an empty name, the fourth has no id and 42 isn't an object.
    // The text "yes" doesn't count as true for is_cash, a missing is_active means active, and an
    // empty created_at becomes no value.
    const auto briefs = payment_method_brief_from_value(json::parse(R"([
        {"id":"m1","name":""},
        {"id":"m2","name":"Cash","is_cash":true,"created_at":"2025-01-01"},
        {"id":"m3","name":"Card","is_cash":"yes","is_active":false,"created_at":""},
        {"name":"no id"},
        42
    ])")
                                                            .as_array());
    ASSERT_EQ(briefs.size(), 2u);
    EXPECT_EQ(briefs[0], (PaymentMethodBrief{"m2", "Cash", std::string("2025-01-01"), true, true}));
    EXPECT_EQ(briefs[1], (PaymentMethodBrief{"m3", "Card", std::nullopt, false, false}));
}

TEST(FacadePayload, PendingTransfersSkipOtherCommandsAndUnreadablePayloads)
{
    auto store = *ledger::open_store("");
    // ASSERT_TRUE needs a function returning void, which this lambda is; a failed push leaves the
    // lambda only, not the test.
    const auto push = [&](const char *op, const char *payload) {
        NewOutboxOp op_row;
        op_row.id
            = std::string("id-") + op + std::to_string(std::hash<std::string>{}(payload) % 1000);
        op_row.op_type = op;
        op_row.idempotency_key = op_row.id;
        op_row.payload = payload;
        op_row.event_at = "2025-03-01T07:05:00Z";
        ASSERT_TRUE(store_outbox_push(*store, op_row));
    };
    push("create_order", R"({"transfer_id":"nope","request":{}})");
    push("create_table_transfer", R"({"transfer_id":"t-1","request":{"to":"T4"}})");
    push("cancel_table_transfer", R"({"request":{}})");
    push("fulfill_table_transfer", R"({"transfer_id":"t-2","request":null})");
    const auto rows = store_outbox_pending(*store);
    ASSERT_TRUE(rows);
    // The create_order row is passed over although it has a transfer_id, and the cancel row
    // because it has none. A null request doesn't matter, so t-2 counts, and the ids keep the
    // order of the pushes.
    EXPECT_EQ(pending_transfer_ids(*rows), (std::vector<std::string>{"t-1", "t-2"}));
}

TEST(FacadePayload, AnchorValue)
{
    // The value may be negative, but the version must be v1 and the last part 64 characters long:
    // 63 of them give no value.
    EXPECT_EQ(anchor_value_of("v1.-42." + std::string(64, 'a')), std::optional<int64_t>(-42));
    EXPECT_EQ(anchor_value_of("v1.42." + std::string(63, 'a')), std::nullopt);
    EXPECT_EQ(anchor_value_of("v2.42." + std::string(64, 'a')), std::nullopt);
}

TEST(FacadeSupport, AttendanceRowsSkipWhatIsNotJson)
{
    auto store = *ledger::open_store("");
    auto lock = store->lock();
    // Row c is a blob and not text, so it is skipped just like the broken JSON in b. An array such
    // as d's is kept, as rows needn't be objects.
    lock.db().exec(
        R"(INSERT INTO sulvane_people(id, data) VALUES ('a', '{"id":1}'), ('b', '{broken'),
                      ('c', x'7B7D'), ('d', '[2]'))");
    const auto rows = sulvane_table_rows(lock.db(), "sulvane_people");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0], json::parse(R"({"id":1})"));
    EXPECT_EQ((*rows)[1], json::parse("[2]"));

    const auto missing = sulvane_table_rows(lock.db(), "sulvane_nope");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message().substr(0, 4), "db: ");
    // A name that could change the statement is refused before it reaches SQL.
    const auto injected = sulvane_table_rows(lock.db(), "sulvane_people; DROP TABLE kv");
    ASSERT_FALSE(injected);
    EXPECT_TRUE(injected.error().is_internal());
}

TEST(FacadeSupport, LenientMemberReaders)
{
    const auto o
        = json::parse(R"({"a":2.5,"b":-2.5,"c":"12.5","d":" 12","e":true,"f":"-3","g":1e300,
                                   "h":18446744073709551615,"i":"+-1","s":"x","n":7})")
              .as_object();
    // Halves round away from zero (2.5 to 3, -2.5 to -3), also when given as text. Numbers past
    // the range stop at INT64_MAX, and text with a leading space or a double sign gives 0.
    struct Row
    {
        const char *key;
        int64_t value;
    } rows[] = {{"a", 3},  {"b", -3},        {"c", 13},        {"d", 0}, {"e", 0},
                {"f", -3}, {"g", INT64_MAX}, {"h", INT64_MAX}, {"i", 0}, {"missing", 0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(json_i64_or_zero(o, row.key), row.value);
    }
    EXPECT_EQ(json_str_or_empty(o, "s"), "x");
    EXPECT_EQ(json_str_or_empty(o, "n"), "");
    EXPECT_EQ(json_str_list(json::parse(R"(["a", 1, null, "b", ["c"]])").as_array()),
              (std::vector<std::string>{"a", "b"}));
}

TEST(FacadeSupport, MonotonicMillisecondsAndSpotViews)
{
    const int64_t first = system_time_ms();
    EXPECT_GE(system_time_ms(), first);

    const auto entry = spot_view_entry(json::parse(
        R"({"id":"6F1C2D3E-0000-4000-8000-00000000000A","viewed_by_name":"Omar",
            "viewed_at":"2025-03-01T09:05:00+02:00","printed":true})"));
    ASSERT_TRUE(entry);
    // The id comes out in lower case, while viewed_at keeps its text and its +02:00 offset.
    EXPECT_EQ(*entry, (SpotViewEntry{"6f1c2d3e-0000-4000-8000-00000000000a", "Omar",
                                     "2025-03-01T09:05:00+02:00", std::nullopt, true, false}));
    EXPECT_FALSE(spot_view_entry(json::parse(R"({"id":"x","viewed_by_name":"O","printed":true})")));
}
