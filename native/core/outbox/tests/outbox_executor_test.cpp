#include "core/testing/store_test_support.h"

#include "core/outbox/executor.h"

#include "base/time_rfc3339.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <thread>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

// The smallest bodies their records read: queued ops carry whole bodies.
const std::string kUuid = "67e55044-10b1-426f-9247-bb680e5fe0c8";
const std::string kCash = R"({"amount":5,"note":""})";
const std::string kOrder = R"({"branch_id":")" + kUuid
                           + R"(","items":[],"payment_method":"cash","till_id":")" + kUuid
                           + R"("})";
const std::string kRefund
    = R"({"amount":5,"method":"cash","order_id":")" + kUuid + R"(","reason":"other"})";
const std::string kSettle = R"({"payment_method":"cash","till_id":")" + kUuid + R"("})";
const std::string kTicket = R"({"branch_id":")" + kUuid + R"(","items":[]})";
const std::string kAward = R"({"branch_id":")" + kUuid + R"("})";
std::string with_request(const std::string &before, const std::string &request,
                         const std::string &after = "")
{
    return "{" + before + R"("request":)" + request + after + "}";
}

OutboxRow row_of(const std::string &op_type, const std::string &payload)
{
    OutboxRow row;
    row.seq = 1;
    row.id = "op-1";
    row.op_type = op_type;
    row.idempotency_key = "k";
    row.payload = payload;
    row.user_id = "u1";
    row.clock_offset_ms = 0;
    return row;
}

struct ExecutorFixture : ::testing::Test
{
    std::shared_ptr<Store> store = open_store_or_fail("");
    int64_t skew = 0;
    int64_t wall = 0;   // 0: the system clock
    std::string branch; // the session's

    ExecutorContext context()
    {
        ExecutorContext c{*store,
                          skew,
                          [] { return std::string("67e55044-10b1-426f-9247-bb680e5fe0c8"); },
                          {},
                          branch};
        if (wall != 0)
            c.wall_ms = [w = wall] { return w; };
        return c;
    }
    json::object body(const OutboxRow &row, ReplayPolicy *policy = nullptr)
    {
        auto prepared = outbox_execute_op(context(), row);
        EXPECT_TRUE(prepared) << (prepared ? "" : prepared.error());
        if (!prepared)
            return {};
        if (policy)
            *policy = prepared->policy;
        EXPECT_TRUE(prepared->body.is_object());
        return prepared->body.is_object() ? prepared->body.get_object() : json::object();
    }
    std::string refusal(const OutboxRow &row)
    {
        auto prepared = outbox_execute_op(context(), row);
        EXPECT_FALSE(prepared);
        return prepared ? std::string() : prepared.error();
    }
};

// Queue name, replay name and policy of every family.
TEST_F(ExecutorFixture, EveryQueuedOpReplaysUnderItsServiceNameAndPolicy)
{
    using P = ReplayPolicy;
    struct Case
    {
        const char *op_type;
        std::string payload;
        const char *op;
        ReplayPolicy policy;
    } cases[] = {
        {"open_till", R"({"branch_id":"b","request":{}})", "open_till", P::strict},
        {"open_shift", R"({"branch_id":"b","request":{}})", "open_till", P::strict},
        {"close_till", R"({"till_id":"t","request":{"closing_cash_declared":0}})", "close_till",
         P::idempotent},
        {"close_shift", R"({"shift_id":"t","request":{"closing_cash_declared":0}})", "close_till",
         P::idempotent},
        {"cash_movement", with_request(R"("till_id":"t",)", kCash), "cash_movement", P::idempotent},
        {"spot_report_view", R"({"till_id":"t","request":1})", "spot_report_view", P::idempotent},
        {"create_order", with_request("", kOrder), "create_order", P::strict},
        {"void_order", R"({"order_id":"o","request":{}})", "void_order", P::order_bound},
        {"refund_order", with_request("", kRefund), "refund_order", P::idempotent},
        {"award_loyalty_points", with_request("", kAward), "award_loyalty_points", P::idempotent},
        {"record_staff_drink", R"({"request":{}})", "record_staff_drink", P::idempotent},
        {"record_waste", R"({"request":{}})", "record_waste", P::strict},
        {"open_ticket", with_request(R"("ticket_id":"t",)", kTicket), "fire_open_ticket",
         P::idempotent},
        {"ticket_add_round", R"({"ticket_id":"t","round_id":"r","request":{"items":[]}})",
         "add_ticket_round", P::strict},
        {"settle_open_ticket", with_request(R"("ticket_id":"t",)", kSettle), "settle_open_ticket",
         P::strict},
        {"void_ticket", R"({"ticket_id":"t","request":{}})", "void_open_ticket", P::idempotent},
        {"void_ticket_line", R"({"ticket_id":"t","item_id":"i","request":{}})", "void_ticket_line",
         P::idempotent},
        {"set_ticket_customer", R"({"ticket_id":"t"})", "set_ticket_customer", P::idempotent},
        {"swap_tables", R"({"request":[1]})", "swap_tables", P::strict},
        {"hold_table", R"({"table_id":"x","request":"r"})", "hold_table", P::idempotent},
        {"clear_table", R"({"table_id":"x","request":{}})", "clear_table", P::idempotent},
        {"release_table", R"({"table_id":"x","request":{}})", "release_table", P::idempotent},
        {"create_table_transfer", R"({"transfer_id":"x","request":{}})", "create_table_transfer",
         P::idempotent},
        {"cancel_table_transfer", R"({"transfer_id":"x","request":{}})", "cancel_table_transfer",
         P::idempotent},
        {"fulfill_table_transfer", R"({"transfer_id":"x","request":{}})", "fulfill_table_transfer",
         P::idempotent},
        {"seat_booking", R"({"booking_id":"x","request":{}})", "seat_booking", P::idempotent},
        {"no_show_booking", R"({"booking_id":"x"})", "no_show_booking", P::idempotent},
        {"bump_kitchen", R"({"item_id":"i"})", "bump_kitchen_item", P::idempotent},
        {"unbump_kitchen", R"({"item_id":"i"})", "unbump_kitchen_item", P::idempotent},
        {"create_customer", R"({"phone":"1"})", "create_customer", P::idempotent},
        {"attach_customer", R"({"order_id":"o"})", "attach_customer", P::idempotent},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.op_type);
        ReplayPolicy policy{};
        const auto b = body(row_of(c.op_type, c.payload), &policy);
        EXPECT_EQ(b.at("op"), c.op);
        EXPECT_EQ(b.at("teller_id"), "u1");
        EXPECT_EQ(policy, c.policy);
    }
}

TEST_F(ExecutorFixture, TheFrameRefusesWhatCannotBeReplayed)
{
    struct Case
    {
        const char *name;
        OutboxRow row;
        std::string refusal_prefix;
    } cases[] = {
        {"no teller",
         [] {
             auto r = row_of("create_order", with_request("", kOrder));
             r.user_id.reset();
             return r;
         }(),
         "queued op has no teller attribution"},
        // The service's names are not queue names.
        {"replay name queued", row_of("fire_open_ticket", "{}"),
         "unknown op_type fire_open_ticket"},
        {"case differs", row_of("Create_Order", "{}"), "unknown op_type Create_Order"},
        {"missing member", row_of("open_till", "{}"), "payload: missing field `branch_id`"},
        // Read from the queued text: a member given twice is refused, not taken once.
        {"an opening's branch twice",
         row_of("open_till", R"({"branch_id":"b","branch_id":"c","request":{"opening_cash":1}})"),
         "payload: duplicate field `branch_id`"},
        {"an opening without its request", row_of("open_till", R"({"branch_id":"b"})"),
         "payload: missing field `request`"},
        {"an opening's request not an object",
         row_of("open_shift", R"({"branch_id":"b","request":[1]})"),
         "payload: invalid type: sequence, expected struct OpenTillRequest"},
        {"a spot view's till twice",
         row_of("spot_report_view", R"({"till_id":"t","till_id":"u","request":{}})"),
         "payload: duplicate field `till_id`"},
        {"a spot view without its request", row_of("spot_report_view", R"({"till_id":"t"})"),
         "payload: missing field `request`"},
        {"trailing text", row_of("create_order", with_request("", kOrder) + " x"), "payload: "},
        {"an order without its items",
         row_of("create_order", R"({"request":{"branch_id":")" + kUuid + R"("}})"),
         "payload: missing field `items`"},
        // The number the device gave the order must fit the body's 32-bit member.
        {"an order number past i32",
         row_of(
             "create_order",
             with_request(
                 "", kOrder,
                 R"(,"device":{"device_id":"d","device_code":"C","order_number":2147483648,"verification":"lan"})")),
         "payload: order number 2147483648 does not fit the order body"},
        {"malformed free JSON", row_of("create_customer", "{"), "payload: "},
        {"staff drink without request", row_of("record_staff_drink", "{}"), "payload: no request"},
        {"transfer without id", row_of("create_table_transfer", R"({"request":{}})"),
         "payload: missing field `transfer_id`"},
        {"bad time",
         row_of("cash_movement",
                R"({"till_id":"t","request":{"amount":5,"note":"","created_at":"yesterday"}})"),
         "payload: "},
        {"an award without its branch", row_of("award_loyalty_points", R"({"request":{}})"),
         "payload: missing field `branch_id`"},
        // Ops under their older names read the same records.
        {"a close without its declared cash",
         row_of("close_shift", R"({"shift_id":"t","request":{}})"),
         "payload: missing field `closing_cash_declared`"},
        {"a close without its till",
         row_of("close_shift", R"({"request":{"closing_cash_declared":0}})"),
         "payload: missing field `till_id`"},
        {"an unbump without its item", row_of("unbump_kitchen", "{}"),
         "payload: missing field `item_id` at line 1 column 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto text = refusal(c.row);
        EXPECT_EQ(text.rfind(c.refusal_prefix, 0), 0u) << text;
    }
    // An empty teller is still a teller.
    auto empty = row_of("bump_kitchen", R"({"item_id":"i"})");
    empty.user_id = "";
    EXPECT_EQ(body(empty).at("teller_id"), "");
}

TEST_F(ExecutorFixture, EventTimesMoveByTheDriftSinceQueueing)
{
    skew = 60; // the service is a minute ahead now
    auto row = row_of(
        "cash_movement",
        R"({"till_id":"t","request":{"created_at":"2026-03-10T12:00:00Z","amount":5,"note":""}})");
    row.clock_offset_ms = 0; // queued while the clocks agreed
    EXPECT_EQ(body(row).at("request").at("created_at"), "2026-03-10T12:01:00Z");
    // Stamped with the current skew: nothing moves, the text stays as queued.
    // Moved, it keeps the offset it was queued with.
    row.payload
        = R"({"till_id":"t","request":{"created_at":"2026-03-10T14:00:00.5+02:00","amount":5,"note":""}})";
    EXPECT_EQ(body(row).at("request").at("created_at"), "2026-03-10T14:01:00.500+02:00");
    row.payload
        = R"({"till_id":"t","request":{"created_at":"2026-03-10T14:00:00+02:00","amount":5,"note":""}})";
    row.clock_offset_ms = 60'000;
    EXPECT_EQ(body(row).at("request").at("created_at"), "2026-03-10T14:00:00+02:00");
    row.clock_offset_ms.reset();
    EXPECT_EQ(body(row).at("request").at("created_at"), "2026-03-10T14:00:00+02:00");
}

TEST_F(ExecutorFixture, AnOrderKeepsItsBusinessDateUnlessItWasFarAhead)
{
    ASSERT_TRUE(store->kv_put("branch_tz", "Africa/Cairo"));
    skew = 300; // five minutes
    struct Case
    {
        const char *name;
        const char *created_at;
        const char *replayed;
    } cases[] = {
        // 23:58 Cairo (UTC+2 in winter) plus five minutes is the next day: kept.
        {"late evening", "2026-12-15T21:58:00Z", "2026-12-15T21:58:00Z"},
        {"noon", "2026-12-15T10:00:00Z", "2026-12-15T10:05:00Z"},
        // Ten minutes ahead of the corrected clock: corrected even across midnight.
        {"far ahead", "2026-12-15T22:10:00Z", "2026-12-15T22:15:00Z"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Local clock: 21:55 UTC; the corrected clock is 22:00 UTC.
        wall = velto::base::to_unix_millis(
            velto::base::parse_rfc3339("2026-12-15T21:55:00Z")->instant);
        if (std::string(c.name) == "noon")
            wall = velto::base::to_unix_millis(
                velto::base::parse_rfc3339("2026-12-15T10:00:00Z")->instant);
        auto row
            = row_of("create_order", R"({"request":{"created_at":")" + std::string(c.created_at)
                                         + R"(",)" + kOrder.substr(1) + "}");
        EXPECT_EQ(body(row).at("request").at("created_at"), c.replayed);
    }
}

// A sale's body without its own key takes the row's, so a resend is known to the service.
TEST_F(ExecutorFixture, ASaleWithoutAKeyTakesTheRows)
{
    const std::string key = "67e55044-10b1-426f-9247-bb680e5fe0c8";
    const std::string own = "0e0b3c1e-2d4f-4a5b-8c6d-7e8f9a0b1c2d";
    const struct
    {
        const char *name;
        std::string members;
        std::string sent;
    } rows[] = {
        {"absent", "", key},
        {"null", R"("idempotency_key":null,)", key},
        {"its own", R"("idempotency_key":")" + own + R"(",)", own},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto queued
            = row_of("create_order", R"({"request":{)" + row.members + kOrder.substr(1) + "}");
        queued.idempotency_key = key;
        EXPECT_EQ(body(queued).at("request").at("idempotency_key"), json::value(row.sent));
    }
}

// The date check read every branch in Cairo's zone, whatever its own: in Riyadh (UTC+3) an order
// at 23:58 local was moved past midnight.
TEST_F(ExecutorFixture, TheBusinessDateIsTheSessionBranchsOwn)
{
    // The zone of the branch's synced till rows.
    sql_exec(
        *store,
        R"(INSERT INTO sync_rows(type, id, branch_id, seq, data) VALUES('till', 't-9', 'br-9', 3, '{"id":"t-9","timezone":"Asia/Riyadh"}'))");
    skew = 300;
    wall = velto::base::to_unix_millis(velto::base::parse_rfc3339("2026-12-15T20:55:00Z")->instant);
    const auto row = row_of("create_order", R"({"request":{"created_at":"2026-12-15T20:58:00Z",)"
                                                + kOrder.substr(1) + "}");
    const struct
    {
        const char *name;
        std::string branch;
        const char *replayed;
    } cases[] = {
        {"Riyadh: 23:58 plus five minutes is the next day", "br-9", "2026-12-15T20:58:00Z"},
        // 22:58 in Cairo, the fallback: the same day, so corrected.
        {"no synced branch", "br-unknown", "2026-12-15T21:03:00Z"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        branch = c.branch;
        EXPECT_EQ(body(row).at("request").at("created_at"), c.replayed);
    }
    // The synced zone comes before the stored one.
    ASSERT_TRUE(store->kv_put("branch_tz", "Africa/Cairo"));
    branch = "br-9";
    EXPECT_EQ(body(row).at("request").at("created_at"), "2026-12-15T20:58:00Z");
}

// Drains minting the device code at once all get the one code that is kept.
TEST_F(ExecutorFixture, TheDeviceCodeIsMintedOnce)
{
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(store->kv_delete("device_code"));
        std::vector<std::string> codes(8);
        std::vector<std::thread> drains;
        for (auto &code : codes)
            drains.emplace_back([&] { code = checkout_device_code(*store); });
        for (auto &drain : drains)
            drain.join();
        const auto kept = store->kv_get("device_code");
        ASSERT_TRUE(kept && *kept);
        for (const auto &code : codes)
            EXPECT_EQ(code, **kept);
    }
}

// Open and void bodies go as their records write them; one the record refuses goes as stored,
// with a line, never dead.
TEST_F(ExecutorFixture, OpenAndVoidBodiesGoAsTheirRecordsWriteThem)
{
    std::vector<std::string> lines;
    store->set_log_sink([&](std::string_view, std::string_view m) { lines.emplace_back(m); }, this);
    const struct
    {
        const char *name;
        const char *op;
        std::string payload;
        std::string request; // as sent
        bool logged;
    } rows[] = {
        {"open: unknown member dropped, id lower-cased, verification's other spelling", "open_till",
         R"({"branch_id":"b","request":{"opening_cash":500,"x":1,"edit_reason":null,)"
         R"("id":"67E55044-10B1-426F-9247-BB680E5FE0C8","verification":{"lan":null}}})",
         R"({"device_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","edit_reason":null,)"
         R"("id":"67e55044-10b1-426f-9247-bb680e5fe0c8","opening_cash":500,"verification":"lan"})",
         false},
        {"open: a float given as text goes as stored", "open_till",
         R"({"branch_id":"b","verification":"lan","request":{"opening_cash":"500","x":1}})",
         R"({"opening_cash":"500","x":1,"device_id":"67e55044-10b1-426f-9247-bb680e5fe0c8",)"
         R"("verification":"lan"})",
         true},
        {"void: unknown member dropped, null kept", "void_order",
         R"({"order_id":"o","request":{"reason":"wrong table","note":null,"x":[1]}})",
         R"({"note":null,"reason":"wrong table"})", false},
        {"void: a body without its reason goes as stored", "void_order",
         R"({"order_id":"o","request":{"note":"n"}})", R"({"note":"n"})", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        lines.clear();
        const auto sent = body(row_of(row.op, row.payload));
        ASSERT_TRUE(sent.contains("request"));
        EXPECT_EQ(sent.at("request"), json::parse(row.request));
        EXPECT_EQ(lines.size(), row.logged ? 1u : 0u);
    }
    store->clear_log_sink(this);
}

TEST_F(ExecutorFixture, DeviceIdentityIsFilledWhereTheCommandLacksIt)
{
    const auto open = body(row_of(
        "open_till", R"({"branch_id":"b","verification":"LAN","request":{"opening_cash":0}})"));
    EXPECT_EQ(open.at("device_id"), "67e55044-10b1-426f-9247-bb680e5fe0c8");
    EXPECT_EQ(open.at("device_code").as_string().size(), 3u);
    EXPECT_EQ(open.at("device_code"), json::value(**store->kv_get("device_code")));
    // Only the exact names select a verification.
    EXPECT_EQ(open.at("request").at("verification"), "unverified");
    EXPECT_EQ(open.at("request").at("device_id"), "67e55044-10b1-426f-9247-bb680e5fe0c8");

    const auto odd = body(row_of(
        "open_till", R"({"branch_id":"b","device_id":"pos-7","verification":"lan","request":{}})"));
    EXPECT_EQ(odd.at("device_id"), "pos-7");
    EXPECT_FALSE(odd.at("request").get_object().contains("device_id"));
    EXPECT_EQ(odd.at("request").at("verification"), "lan");

    const auto cash
        = body(row_of("cash_movement", with_request(R"("till_id":"t","device_id":"d9",)", kCash)));
    EXPECT_EQ(cash.at("device_id"), "d9");
    const auto order = body(row_of(
        "create_order",
        with_request(
            "", kOrder,
            R"(,"device":{"device_id":"d2","device_code":"XYZ","order_number":4,"verification":"lan"})")));
    EXPECT_EQ(order.at("device_id"), "d2");
    EXPECT_EQ(order.at("device_code"), "XYZ");
    EXPECT_EQ(order.at("request").at("order_number"), 4);
    EXPECT_EQ(order.at("request").at("device_id"), "d2");
    EXPECT_EQ(order.at("request").at("verification"), "lan");
    // Without a stamp the body names this device; who started the order replaces the body's.
    const auto plain
        = body(row_of("create_order", with_request("", kOrder, R"(,"started_by":"s1")")));
    EXPECT_EQ(plain.at("request").at("device_id"), "67e55044-10b1-426f-9247-bb680e5fe0c8");
    EXPECT_EQ(plain.at("request").at("started_by"), "s1");
    EXPECT_FALSE(plain.at("request").get_object().contains("order_number"));
    // No device numbered it, so the item names no device code (the minted one is an opening's).
    EXPECT_TRUE(plain.at("device_code").is_null());
    EXPECT_EQ(plain.at("device_id"), "67e55044-10b1-426f-9247-bb680e5fe0c8");
}

TEST_F(ExecutorFixture, ClosingNeverPrecedesTheTillsKnownOpening)
{
    sql_exec(*store, "INSERT INTO ledger_tills(id, branch_id, teller_id, status, opened_at, raw, "
                     "srv_raw, origin, "
                     "local_updated_at) VALUES ('t1', 'b', 'u', 'open', '2026-03-10T09:00:00Z', "
                     "'{\"opened_at\":\"2026-03-10T09:00:00Z\"}', "
                     "'{\"opened_at\":\"2026-03-10T09:30:00Z\"}', 'local', 1)");
    const auto early = body(row_of(
        "close_till",
        R"({"till_id":"t1","request":{"closing_cash_declared":0,"closed_at":"2026-03-10T09:10:00Z"}})"));
    EXPECT_EQ(early.at("request").at("closed_at"), "2026-03-10T09:30:00Z");
    EXPECT_EQ(early.at("request").at("reconciliation"), json::array());
    // Moved to the opening, a close keeps its own offset; its lines go as read.
    const auto offset = body(row_of(
        "close_till",
        R"({"till_id":"t1","request":{"closing_cash_declared":0,"closed_at":"2026-03-10T11:10:00+02:00",)"
        R"("reconciliation":[{"method":"cash","status":"ok","declared_amount":null,"x":1}]}})"));
    EXPECT_EQ(offset.at("request").at("closed_at"), "2026-03-10T11:30:00+02:00");
    EXPECT_EQ(json::serialize(offset.at("request").at("reconciliation")),
              R"([{"declared_amount":null,"method":"cash","status":"ok"}])");
    const auto late = body(row_of(
        "close_till",
        R"({"till_id":"t1","request":{"closing_cash_declared":0,"closed_at":"2026-03-10T18:00:00Z","reconciliation":null}})"));
    EXPECT_EQ(late.at("request").at("closed_at"), "2026-03-10T18:00:00Z");
    EXPECT_EQ(late.at("request").at("reconciliation"), json::array());
    EXPECT_EQ(
        refusal(
            row_of(
                "close_till",
                R"({"till_id":"t1","request":{"closing_cash_declared":0,"reconciliation":[{"method":"cash"}]}})"))
            .rfind("payload: missing field `status`", 0),
        0u);
}

TEST_F(ExecutorFixture, KnownServerIdsReplaceClientIds)
{
    const char *round
        = R"({"ticket_id":"tmp-t","round_id":"r","request":{"items":[],"idempotency_key":"67E55044-10B1-426F-9247-BB680E5FE0C8"}})";
    EXPECT_EQ(body(row_of("ticket_add_round", round)).at("ticket_id"), "tmp-t");
    ASSERT_TRUE(store->id_map_put("open_ticket", "tmp-t", "srv-t"));
    const auto resolved = body(row_of("ticket_add_round", round));
    EXPECT_EQ(resolved.at("ticket_id"), "srv-t");
    EXPECT_EQ(resolved.at("request").at("idempotency_key"), "67e55044-10b1-426f-9247-bb680e5fe0c8");
    EXPECT_FALSE(resolved.contains("round_id"));
    EXPECT_EQ(body(row_of("set_ticket_customer", R"({"ticket_id":"tmp-t","customer_id":7})"))
                  .at("customer_id"),
              7);
    EXPECT_TRUE(body(row_of("set_ticket_customer", R"({"ticket_id":"tmp-t"})"))
                    .at("customer_id")
                    .is_null());

    const char *void_order = R"({"order_id":"okey-1","request":{},"approval":{"by":"m"}})";
    EXPECT_EQ(body(row_of("void_order", void_order)).at("order_id"), "okey-1");
    sql_exec(*store, "INSERT INTO ledger_orders(okey, server_id, branch_id, till_id, status, "
                     "payment_method, created_at, "
                     "raw, origin, local_updated_at) VALUES ('okey-1', 'srv-o', 'b', 't', "
                     "'complete', 'cash', 'c', "
                     "'{}', 'local', 1)");
    const auto voided = body(row_of("void_order", void_order));
    EXPECT_EQ(voided.at("order_id"), "srv-o");
    EXPECT_EQ(voided.at("approval").at("by"), "m");
    EXPECT_EQ(body(row_of("attach_customer", R"({"order_id":"okey-1","customer_id":"c"})"))
                  .at("order_id"),
              "srv-o");
    EXPECT_FALSE(body(row_of("refund_order", with_request("", kRefund, R"(,"approval":null)")))
                     .contains("approval"));
}

// Bodies with a record are sent as their record writes them: what it does not define stays
// behind, and a refund's issue time is never moved.
TEST_F(ExecutorFixture, RecordedBodiesSendOnlyTheirOwnMembers)
{
    skew = 60;
    const auto refund = body(row_of(
        "refund_order", with_request("", R"({"issued_at":"2026-03-10T14:00:00+02:00","comp":1,)"
                                             + kRefund.substr(1))));
    EXPECT_EQ(json::serialize(refund.at("request")),
              R"({"amount":5,"issued_at":"2026-03-10T14:00:00+02:00","method":"cash","order_id":")"
                  + kUuid + R"(","reason":"other"})");
    const auto award
        = body(row_of("award_loyalty_points",
                      with_request("", R"({"requested_at":"2026-03-10T14:00:00+02:00","x":1,)"
                                           + kAward.substr(1))));
    EXPECT_EQ(json::serialize(award.at("request")),
              R"({"branch_id":")" + kUuid + R"(","requested_at":"2026-03-10T14:01:00+02:00"})");
    const auto settle = body(
        row_of("settle_open_ticket",
               with_request(R"("ticket_id":"t",)",
                            R"({"shift_id":"x","waive_service_charge":null,)" + kSettle.substr(1),
                            R"(,"approval":{"by":"m"})")));
    EXPECT_EQ(json::serialize(settle.at("request")), kSettle);
    EXPECT_EQ(settle.at("approval").at("by"), "m");
    const auto ticket = body(row_of(
        "open_ticket",
        with_request(R"("ticket_id":"t",)",
                     R"({"items":[{"quantity":1,"price":9}],"branch_id":")" + kUuid + R"("})")));
    EXPECT_EQ(json::serialize(ticket.at("request")),
              R"({"branch_id":")" + kUuid + R"(","items":[{"quantity":1}]})");
}

// A payload nested as deep as the record reader allows is sent as queued, whether the handler
// takes the record or forwards its JSON parsed again (that second parse once stopped at Boost's
// default depth of 32 and refused the op for good); one level more is refused.
TEST_F(ExecutorFixture, APayloadNestedToTheRecordLimitIsSentAsQueued)
{
    // Arrays nested `depth` deep; the command object around them is one more level.
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    struct Case
    {
        const char *op_type;
        std::string before; // the payload up to the nested value
        std::string after;
        int outer; // levels around the nested value, the command object included
        const char *sent_as;
    };
    const Case cases[] = {
        {"create_order", R"({"request":)" + kOrder + R"(,"approval":)", "}", 1, "approval"},
        {"void_order", R"({"order_id":"o","request":{},"approval":)", "}", 1, "approval"},
        {"swap_tables", R"({"request":)", "}", 1, "request"},
        {"create_table_transfer", R"({"transfer_id":"t","request":)", "}", 1, "request"},
        {"seat_booking", R"({"booking_id":"b","request":{"x":)", "}}", 2, "request"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.op_type);
        const int depth = 127 - c.outer;
        const auto sent = body(row_of(c.op_type, c.before + nested(depth) + c.after));
        const auto *value = sent.if_contains(c.sent_as);
        EXPECT_TRUE(value && json::serialize(*value).find(nested(depth)) != std::string::npos);
        EXPECT_NE(refusal(row_of(c.op_type, c.before + nested(depth + 1) + c.after))
                      .find("recursion limit"),
                  std::string::npos);
    }
}

TEST_F(ExecutorFixture, ForwardedRequestsAndMirrorsTravelUnchanged)
{
    const auto cancel
        = body(row_of("cancel_table_transfer", R"({"transfer_id":"x","request":{"a":1}})"));
    EXPECT_FALSE(cancel.contains("request"));
    EXPECT_EQ(body(row_of("hold_table", R"({"table_id":"x","request":"text"})")).at("request"),
              "text");
    const auto line = body(row_of(
        "void_ticket_line", R"({"ticket_id":"t","item_id":"i","request":{"reason":"other"}})"));
    EXPECT_EQ(json::serialize(line.at("request")), R"({"reason":"other"})");
    auto mirror = outbox_execute_op(context(), row_of("lan_mirror", "[1,2]"));
    ASSERT_TRUE(mirror);
    EXPECT_EQ(json::serialize(mirror->body), "[1,2]");
}

} // namespace
