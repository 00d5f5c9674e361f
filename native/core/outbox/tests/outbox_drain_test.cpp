#include "core/testing/outbox_test_host.h"
#include "core/testing/run_task.h"
#include "core/testing/store_test_support.h"

#include "core/ledger/rows.h"

#include "base/testing/loopback_server.h"

#include "base/time_rfc3339.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

// The replay endpoint: records every item in arrival order and answers with the test's rule.
class ReplayServer
{
public:
    using Rule = std::function<void(const json::object &item, httplib::Response &answer)>;

    ReplayServer()
    {
        server_.server().Post(
            "/sync/replay", [this](const httplib::Request &request, httplib::Response &answer) {
                json::error_code ec;
                auto item = json::parse(request.body, ec);
                Rule rule;
                {
                    std::lock_guard g(mutex_);
                    items_.push_back(ec || !item.is_object() ? json::object() : item.get_object());
                    rule = rule_;
                }
                rule(ec || !item.is_object() ? json::object() : item.get_object(), answer);
            });
    }
    void answer(Rule rule)
    {
        std::lock_guard g(mutex_);
        rule_ = std::move(rule);
    }
    std::vector<json::object> items()
    {
        std::lock_guard g(mutex_);
        return items_;
    }
    std::string url() const { return server_.url(""); }

private:
    velto::base::testing::LoopbackServer server_;
    std::mutex mutex_;
    std::vector<json::object> items_; // guarded by mutex_
    Rule rule_ = [](const json::object &item, httplib::Response &answer) {
        const auto *request = item.if_contains("request");
        const auto *key = request && request->is_object()
                              ? request->get_object().if_contains("idempotency_key")
                              : nullptr;
        answer.set_content(json::serialize(json::object{
                               {"id", key && key->is_string() ? *key : json::value("srv")}}),
                           "application/json");
    };
};

void answer_status(httplib::Response &answer, int status, const std::string &body,
                   const std::string &type = "application/json")
{
    answer.status = status;
    answer.set_content(body, type);
}

// The idempotency key of a test order: a UUID that spells the order's id in its last digits.
std::string key_of(const std::string &id)
{
    static const char hex[] = "0123456789abcdef";
    std::string digits(12, '0');
    std::size_t at = digits.size();
    for (auto c = id.rbegin(); c != id.rend() && at >= 2; ++c) {
        digits[--at] = hex[static_cast<unsigned char>(*c) & 0xf];
        digits[--at] = hex[static_cast<unsigned char>(*c) >> 4];
    }
    return "00000000-0000-4000-8000-" + digits;
}

// An order body as queued, with the members its record needs.
std::string order_payload_of(const std::string &key, bool with_total = true)
{
    return R"({"request":{"idempotency_key":")" + key
           + (with_total ? R"(","total_amount":100,)" : R"(",)")
           + R"("branch_id":"00000000-0000-4000-8000-000000000001",)"
             R"("items":[],"payment_method":"cash","till_id":"00000000-0000-4000-8000-000000000002"}})";
}

NewOutboxOp order_op(const std::string &id, std::optional<std::string> till = std::nullopt)
{
    NewOutboxOp o;
    o.id = id;
    o.op_type = "create_order";
    o.idempotency_key = key_of(id);
    o.payload = order_payload_of(key_of(id));
    o.event_at = "2026-12-15T16:53:54+00:00";
    o.user_id = "u1";
    o.clock_offset_ms = 0;
    o.till_id = std::move(till);
    return o;
}

NewOutboxOp op_of(const std::string &id, const std::string &op_type, const std::string &payload,
                  std::optional<std::string> till = std::nullopt)
{
    auto o = order_op(id, std::move(till));
    o.op_type = op_type;
    o.payload = payload;
    return o;
}

struct DrainFixture : ::testing::Test
{
    std::shared_ptr<Store> store = open_store_or_fail("");
    ReplayServer server;
    TestOutboxHost host{store, server.url()};
    OutboxDrain drain{host};

    void queue(const NewOutboxOp &o) { ASSERT_TRUE(store_outbox_push(*store, o)); }
    void pass()
    {
        auto done = run(drain.drain());
        ASSERT_TRUE(done) << done.error().display();
    }
    std::string status_of(const std::string &id)
    {
        return sql_text(*store, "SELECT status FROM outbox WHERE id='" + id + "'");
    }
    int64_t int_of(const std::string &column, const std::string &id)
    {
        return sql_int(*store, "SELECT " + column + " FROM outbox WHERE id='" + id + "'");
    }
    std::vector<std::string> sent_ops()
    {
        std::vector<std::string> ops;
        for (const auto &item : server.items())
            ops.push_back(item.contains("request") && item.at("request").is_object()
                                  && item.at("request").get_object().contains("idempotency_key")
                              ? std::string(item.at("request").at("idempotency_key").get_string())
                              : std::string(item.at("op").get_string()));
        return ops;
    }
};

// A store of an older build carries the outbox indexes it had then, each costing every queued
// command a page: they go when the file opens, the two that replace them are built over the rows
// already there, and the commands that build queued drain in their order.
TEST(DrainUpgrade, AnOlderStoreTradesItsOutboxIndexesAndItsQueuedCommandsDrainInOrder)
{
    TempFolder folder;
    const auto path = folder.file("old.db");
    {
        auto old = open_store_or_fail(path);
        ASSERT_TRUE(old);
        sql_exec(*old, "DROP INDEX outbox_status_till");
        sql_exec(*old, "DROP INDEX outbox_entity_key");
        sql_exec(*old, "CREATE INDEX outbox_status_seq ON outbox(status, seq)");
        sql_exec(*old, "CREATE INDEX outbox_due ON outbox(status, next_attempt_at, seq)");
        sql_exec(*old, "CREATE INDEX outbox_till_seq ON outbox(till_id, status, seq)");
        sql_exec(*old, "CREATE INDEX outbox_entity ON outbox(entity_type, entity_id, status)");
        for (const char *id : {"a", "b", "c"})
            ASSERT_TRUE(store_outbox_push(*old, order_op(id)));
        // Acknowledged, then deleted: the next command must not reuse its number.
        sql_exec(*old, "DELETE FROM outbox WHERE id='c'");
    }
    auto store = open_store_or_fail(path);
    ASSERT_TRUE(store);
    {
        auto l = store->lock();
        for (const char *gone :
             {"outbox_status_seq", "outbox_due", "outbox_till_seq", "outbox_entity"})
            EXPECT_FALSE(has_object(l.db(), gone)) << gone;
        EXPECT_TRUE(has_object(l.db(), "outbox_status_till"));
        EXPECT_TRUE(has_object(l.db(), "outbox_entity_key"));
    }
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM outbox INDEXED BY outbox_status_till WHERE "
                              "status='pending'"),
              2);
    ASSERT_TRUE(store_outbox_push(*store, order_op("d")));
    EXPECT_GT(sql_int(*store, "SELECT seq FROM outbox WHERE id='d'"), 3);
    ReplayServer server;
    TestOutboxHost host{store, server.url()};
    OutboxDrain drain{host};
    auto done = run(drain.drain());
    ASSERT_TRUE(done) << done.error().display();
    std::vector<std::string> sent;
    for (const auto &item : server.items())
        sent.emplace_back(item.at("request").at("idempotency_key").get_string());
    EXPECT_EQ(sent, (std::vector<std::string>{key_of("a"), key_of("b"), key_of("d")}));
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM outbox WHERE status<>'acked'"), 0);
    EXPECT_EQ(sql_text(*store, "PRAGMA integrity_check"), "ok");
}

TEST_F(DrainFixture, SendsDueRowsInQueueOrderAndAcknowledgesThem)
{
    queue(order_op("a"));
    queue(order_op("b"));
    queue(order_op("c"));
    pass();
    EXPECT_EQ(sent_ops(), (std::vector<std::string>{key_of("a"), key_of("b"), key_of("c")}));
    for (const char *id : {"a", "b", "c"})
        EXPECT_EQ(status_of(id), "acked") << id;
    EXPECT_EQ(sql_text(*store, "SELECT server_id FROM outbox WHERE id='b'"), key_of("b"));
    EXPECT_EQ(**store->id_map_get("order", "b"), key_of("b"));
    const auto first = server.items().front();
    EXPECT_EQ(first.at("op"), "create_order");
    EXPECT_EQ(first.at("teller_id"), "u1");
    EXPECT_EQ(drain.replay_sends(), 3u);
    // A pass that acknowledged something asks for one more.
    EXPECT_EQ(host.scheduled_.load(), 1);
    pass();
    EXPECT_EQ(server.items().size(), 3u);
    EXPECT_EQ(host.scheduled_.load(), 1);
}

// An opening's answer names its till only when it reads as a till record.
TEST_F(DrainFixture, AnOpeningTakesItsTillsIdOnlyFromAnAnswerThatIsATill)
{
    const std::pair<const char *, const char *> kRows[] = {
        {R"({"id":"srv-till","opening_cash":100,"status":"open"})", "srv-till"},
        {R"({"id":"srv-till","opening_cash":"100"})", "<none>"},
        {R"({"status":"open"})", "<none>"},
    };
    for (const auto &[answer, server_id] : kRows) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(store_outbox_clear(*store));
        queue(op_of("open", "open_till", R"({"branch_id":"b","request":{"opening_cash":0}})"));
        server.answer([answer = std::string(answer)](const json::object &, httplib::Response &a) {
            answer_status(a, 200, answer);
        });
        pass();
        EXPECT_EQ(status_of("open"), "acked");
        EXPECT_EQ(
            sql_text(*store, "SELECT coalesce(server_id, '<none>') FROM outbox WHERE id='open'"),
            server_id);
    }
}

// How each answer of the service ends a row, and whether the pass goes on to the next row.
TEST_F(DrainFixture, EachAnswerEndsTheRowItsWay)
{
    struct Case
    {
        const char *name;
        std::string op_type;
        std::string payload;
        ReplayServer::Rule rule;
        const char *status;
        int64_t attempts;
        bool pass_goes_on;
        std::optional<int64_t> defer_ms; // next_attempt_at - now, roughly
    };
    const std::string void_payload = R"({"order_id":"o1","request":{}})";
    // Told apart from the order queued behind it by having no total.
    const std::string order_payload = order_payload_of(key_of("k"), false);
    const Case cases[] = {
        {"409 of an idempotent op is done", "void_order", void_payload,
         [](auto &, auto &a) {
             answer_status(a, 409, R"({"code":"CONFLICT","message":"already"})");
         },
         "acked", 0, true, std::nullopt},
        {"409 of a strict op is refused", "create_order", order_payload,
         [](auto &, auto &a) {
             answer_status(a, 409, R"({"code":"CONFLICT","message":"already"})");
         },
         "dead", 0, true, std::nullopt},
        {"422 is refused", "create_order", order_payload,
         [](auto &, auto &a) { answer_status(a, 422, R"({"message":"bad total"})"); }, "dead", 0,
         true, std::nullopt},
        {"500 is retried and counts", "create_order", order_payload,
         [](auto &, auto &a) { answer_status(a, 500, "{}"); }, "pending", 1, true, 2000},
        {"429 is paced", "create_order", order_payload,
         [](auto &, auto &a) { answer_status(a, 429, R"({"message":"slow down"})"); }, "pending", 0,
         false, 2000},
        {"401 pauses", "create_order", order_payload,
         [](auto &, auto &a) { answer_status(a, 401, "{}"); }, "pending", 0, false, 15000},
        {"an HTML page is offline", "create_order", order_payload,
         [](auto &, auto &a) { answer_status(a, 200, "<html>portal</html>", "text/html"); },
         "pending", 0, false, 15000},
        {"an empty answer is offline", "create_order", order_payload,
         [](auto &, auto &a) { answer_status(a, 200, ""); }, "pending", 0, false, 15000},
        // Decided: an answer that lacks the op's id is an attempt, so the pass is not stuck.
        {"an order answer without id is transient", "create_order", order_payload,
         [](auto &, auto &a) { answer_status(a, 200, R"({"ok":true})"); }, "pending", 1, true,
         2000},
        {"an empty answer to a kitchen bump is done", "bump_kitchen", R"({"item_id":"i1"})",
         [](auto &, auto &a) { answer_status(a, 200, ""); }, "acked", 0, true, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store_outbox_clear(*store));
        drain.set_sync_paused(false);
        queue(op_of("row", c.op_type, c.payload));
        queue(order_op("next"));
        server.answer([rule = c.rule](const json::object &item, httplib::Response &answer) {
            if (item.at("op") == "create_order"
                && item.at("request").get_object().contains("total_amount"))
                answer.set_content(R"({"id":"s-next"})", "application/json");
            else
                rule(item, answer);
        });
        const int64_t before = now_ms();
        pass();
        EXPECT_EQ(status_of("row"), c.status);
        EXPECT_EQ(int_of("attempts", "row"), c.attempts);
        EXPECT_EQ(status_of("next"), c.pass_goes_on ? "acked" : "pending");
        if (c.defer_ms) {
            const int64_t wait = int_of("next_attempt_at", "row") - before;
            EXPECT_GE(wait, *c.defer_ms);
            EXPECT_LT(wait, *c.defer_ms + 2000);
        }
    }
}

// A 409 to a sale says the service holds one under its key: the sale waits for the feed to
// bring that order (then it is done, mapped to the service's id), and is dead a day after it
// was made.
TEST_F(DrainFixture, ASaleTheServiceAlreadyHoldsWaitsForTheFeed)
{
    server.answer([](auto &, httplib::Response &a) {
        answer_status(a, 409, R"({"code":"DUPLICATE_ORDER","message":"exists"})");
    });
    auto recent = order_op("recent");
    recent.event_at = velto::base::format_rfc3339(
        velto::base::from_unix_millis(now_ms() - 3'600'000), velto::base::Offset::Utc);
    queue(recent);
    auto old = order_op("old");
    old.event_at = velto::base::format_rfc3339(
        velto::base::from_unix_millis(now_ms() - 25 * 3'600'000), velto::base::Offset::Utc);
    queue(old);
    pass();
    EXPECT_EQ(status_of("recent"), "pending");
    EXPECT_EQ(int_of("attempts", "recent"), 0);
    EXPECT_EQ(status_of("old"), "dead");

    // The feed brings the order under the sale's key.
    sql_exec(*store, "INSERT INTO ledger_orders(okey, server_id, branch_id, till_id, status, "
                     "payment_method, created_at, raw, origin, acked, local_updated_at, srv_seq) "
                     "VALUES ('"
                         + key_of("recent")
                         + "', 'srv-9', 'b', 't', 'complete', 'cash', "
                           "'c', '{}', 'server', 1, 0, 7)");
    sql_exec(*store, "UPDATE outbox SET next_attempt_at=0 WHERE id='recent'");
    pass();
    EXPECT_EQ(status_of("recent"), "acked");
    EXPECT_EQ(**store->id_map_get("order", "recent"), "srv-9");
}

TEST_F(DrainFixture, ATransientFailureNeverKillsAQueuedCommand)
{
    queue(order_op("a"));
    sql_exec(*store, "UPDATE outbox SET attempts=40");
    server.answer([](auto &, auto &a) { answer_status(a, 503, "{}"); });
    pass();
    EXPECT_EQ(status_of("a"), "pending");
    EXPECT_EQ(int_of("attempts", "a"), 41);
    EXPECT_LE(int_of("next_attempt_at", "a") - now_ms(), 300'000);
}

// A 503 under a clock a year ahead, then the clock set right: the sale's gate is a year out. The
// next pass brings it back to the longest back-off, and a reconnect sends it at once.
TEST_F(DrainFixture, ASaleGatedByAWrongClockWaitsNoLongerThanItsBackOff)
{
    constexpr int64_t kYear = 365LL * 24 * 3600 * 1000;
    queue(order_op("a"));
    std::atomic<int> answers{0};
    server.answer([&](auto &, auto &a) {
        if (answers.fetch_add(1) == 0)
            answer_status(a, 503, "{}");
        else
            a.set_content(R"({"id":"srv-1"})", "application/json");
    });
    pass();
    ASSERT_EQ(status_of("a"), "pending");
    ASSERT_EQ(int_of("attempts", "a"), 1);
    sql_exec(*store, "UPDATE outbox SET next_attempt_at=next_attempt_at+" + std::to_string(kYear));
    pass();
    EXPECT_EQ(answers.load(), 1);
    EXPECT_LE(int_of("next_attempt_at", "a"), now_ms() + kOutboxLongestBackoffMs);
    sql_exec(*store, "UPDATE outbox SET next_attempt_at=next_attempt_at+" + std::to_string(kYear));
    EXPECT_EQ(*store_outbox_wake_deferred(*store), 1);
    pass();
    EXPECT_EQ(answers.load(), 2);
    EXPECT_EQ(status_of("a"), "acked");
}

// A coded 5xx (or 408, 423, 425) used to come out of the service client as a server error that
// the replay policy refused, so one pass during an outage killed every queued sale.
TEST_F(DrainFixture, AnOutageAnswerThroughTheServiceClientKeepsTheCommandQueued)
{
    NetClient net{server.url(), "1.2.3"};
    net.replace_token("t1");
    host.send_through(net);
    const struct
    {
        int status;
        const char *body;
    } cases[] = {
        {503, R"({"code":"MAINTENANCE","message":"back soon"})"},
        {500, R"({"code":"INTERNAL"})"},
        {502, "<html>bad gateway</html>"},
        // Codes that refuse for good below 500 are still an outage above it.
        {503, R"({"code":"ORG_SUSPENDED"})"},
        {500, R"({"code":"TOKEN_EXPIRED"})"},
        {504, R"({"code":"PAYMENT_METHOD_UNAVAILABLE"})"},
        {408, R"({"code":"TIMEOUT"})"},
        {423, R"({"code":"LOCKED"})"},
        {425, "{}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        const std::string id = "row" + std::to_string(&c - cases);
        queue(order_op(id));
        server.answer([&](auto &, auto &a) { answer_status(a, c.status, c.body); });
        pass();
        EXPECT_EQ(status_of(id), "pending");
        EXPECT_EQ(int_of("attempts", id), 1);
        EXPECT_GT(int_of("next_attempt_at", id), now_ms());
        sql_exec(*store, "DELETE FROM outbox");
    }
}

TEST_F(DrainFixture, AnUnreachableServiceDefersTheRowAndTouchesNoOther)
{
    TestOutboxHost dead_host{store, "http://127.0.0.1:1"};
    OutboxDrain dead_drain{dead_host};
    queue(order_op("a"));
    queue(order_op("b"));
    auto done = run(dead_drain.drain());
    ASSERT_TRUE(done);
    EXPECT_GT(int_of("next_attempt_at", "a"), now_ms() + 10'000);
    EXPECT_EQ(int_of("next_attempt_at", "b"), 0);
    EXPECT_EQ(dead_host.offline_.load(), 1);
}

TEST_F(DrainFixture, ARefusalNeedingACapabilityRecordsIt)
{
    queue(op_of("v", "void_order", R"({"order_id":"o1","request":{}})"));
    queue(op_of("s", "swap_tables", R"({"request":{}})"));
    server.answer([](auto &, auto &a) {
        answer_status(a, 403, R"({"code":"FORBIDDEN","message":"no right"})");
    });
    pass();
    EXPECT_EQ(sql_text(*store, "SELECT status || '|' || refused_cap FROM outbox WHERE id='v'"),
              "dead|orders.void");
    EXPECT_EQ(sql_int(*store, "SELECT refused_cap IS NULL FROM outbox WHERE id='s'"), 1);
    EXPECT_EQ(sql_text(*store, "SELECT last_error FROM outbox WHERE id='s'"), "no right");
}

TEST_F(DrainFixture, ExecutorRefusalsEndDeadWithoutBeingSent)
{
    auto o = order_op("a");
    o.user_id.reset();
    queue(o);
    queue(op_of("b", "fire_open_ticket", "{}"));
    pass();
    EXPECT_TRUE(server.items().empty());
    EXPECT_EQ(sql_text(*store, "SELECT last_error FROM outbox WHERE id='a'"),
              "queued op has no teller attribution");
    EXPECT_EQ(sql_text(*store, "SELECT last_error FROM outbox WHERE id='b'"),
              "unknown op_type fire_open_ticket");
}

TEST_F(DrainFixture, PausedOrTokenlessPassesOnlyKeepHouse)
{
    queue(order_op("a"));
    const auto seq = *store_outbox_seq_of(*store, "a");
    ASSERT_TRUE(store_outbox_mark_inflight(*store, *seq));
    drain.set_sync_paused(true);
    pass();
    EXPECT_EQ(status_of("a"), "pending");
    EXPECT_TRUE(server.items().empty());

    drain.set_sync_paused(false);
    host.sign_in(std::nullopt, false);
    pass();
    EXPECT_FALSE(drain.sync_paused());
    host.sign_in(std::string("u1"), false);
    pass();
    EXPECT_TRUE(drain.sync_paused());
    EXPECT_TRUE(server.items().empty());
}

TEST_F(DrainFixture, AClosingWaitsForItsTillWhileOtherTillsOvertake)
{
    queue(order_op("t1-order", std::string("t1")));
    queue(op_of("t1-close", "close_till",
                R"({"till_id":"t1","request":{"closing_cash_declared":0}})", std::string("t1")));
    queue(order_op("t2-order", std::string("t2")));
    sql_exec(*store, "UPDATE outbox SET next_attempt_at=" + std::to_string(now_ms() + 60'000)
                         + " WHERE id='t1-order'");
    pass();
    EXPECT_EQ(sent_ops(), (std::vector<std::string>{key_of("t2-order")}));
    EXPECT_EQ(status_of("t1-close"), "pending");
    sql_exec(*store, "UPDATE outbox SET next_attempt_at=0 WHERE id='t1-order'");
    pass();
    EXPECT_EQ(status_of("t1-close"), "acked");
    const auto items = server.items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2].at("op"), "close_till");
    EXPECT_EQ(items[2].at("request").at("reconciliation"), json::array());
}

TEST_F(DrainFixture, TwoPassesStartedTogetherRunOneAfterTheOther)
{
    for (int i = 0; i < 20; ++i)
        queue(order_op("r" + std::to_string(i)));
    auto &runtime = test_runtime();
    auto first = std::async(std::launch::async, [&] { return runtime.block_on(drain.drain()); });
    auto second = std::async(std::launch::async, [&] { return runtime.block_on(drain.drain()); });
    ASSERT_TRUE(first.get());
    ASSERT_TRUE(second.get());
    // Each row once: the later pass's snapshot no longer holds what the first acknowledged.
    EXPECT_EQ(server.items().size(), 20u);
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM outbox WHERE status='acked'"), 20);
}

TEST_F(DrainFixture, TheAcknowledgementNotesTheSyncSequenceOnTheLedgerRow)
{
    sql_exec(
        *store,
        "INSERT INTO ledger_orders(okey, branch_id, till_id, status, payment_method, created_at, "
        "raw, "
        "origin, acked, local_updated_at) VALUES ('o1', 'b', 't', 'complete', 'cash', 'c', '{}', "
        "'server', 1, 1)");
    auto o = order_op("a");
    o.entity_type = "order";
    o.entity_id = "o1";
    queue(o);
    server.answer([](auto &, httplib::Response &a) {
        a.set_header("x-velto-sync-seq", "77");
        a.set_content(R"({"id":"srv","order_number":12})", "application/json");
    });
    pass();
    EXPECT_EQ(sql_int(*store, "SELECT ack_seq FROM ledger_orders WHERE okey='o1'"), 77);
}

// The drain acknowledged a command without folding the service's answer into the ledger: the
// device went on showing its own guess of the sale until the next pull.
TEST_F(DrainFixture, TheServicesAnswerIsFoldedIntoTheLedgerWithTheAcknowledgement)
{
    ASSERT_TRUE(store->kv_put("catalog:payment_methods",
                              R"([{"id":"m1","name":"wallet","is_cash":true}])"));
    sql_exec(
        *store,
        "INSERT INTO ledger_orders(okey, branch_id, till_id, status, payment_method, created_at, "
        "raw, origin, acked, local_updated_at) VALUES ('o1', 'b', 't', 'complete', 'wallet', 'c', "
        "'{\"total_amount\":90}', 'local', 0, 1)");
    auto o = order_op("a");
    o.entity_type = "order";
    o.entity_id = "o1";
    queue(o);
    server.answer([](auto &, httplib::Response &a) {
        a.set_content(R"({"id":"srv-1","branch_id":"b","till_id":"t","status":"complete",)"
                      R"("payment_method":"wallet","total_amount":100,"created_at":"c",)"
                      R"("payment_legs":[{"method":"wallet","amount":100}]})",
                      "application/json");
    });
    pass();
    EXPECT_EQ(status_of("a"), "acked");
    EXPECT_EQ(sql_text(*store, "SELECT server_id FROM ledger_orders WHERE okey='o1'"), "srv-1");
    EXPECT_EQ(sql_int(*store, "SELECT acked FROM ledger_orders WHERE okey='o1'"), 1);
    EXPECT_EQ(sql_int(*store, "SELECT total_amount FROM ledger_orders WHERE okey='o1'"), 100);
    // The catalogue's cash flag decides the leg's.
    EXPECT_EQ(sql_int(*store, "SELECT is_cash FROM ledger_payments WHERE okey='o1'"), 1);
}

// The fold keeps the payment-method catalogue between acknowledgements: one synced since the
// last pass decides the next acknowledged sale's cash flag.
TEST_F(DrainFixture, TheFoldSeesTheCatalogueAsItIsNow)
{
    server.answer([](auto &, httplib::Response &a) {
        a.set_content(R"({"id":"srv","branch_id":"b","till_id":"t","status":"complete",)"
                      R"("payment_method":"wallet","total_amount":100,"created_at":"c",)"
                      R"("payment_legs":[{"method":"wallet","amount":100}]})",
                      "application/json");
    });
    const auto acknowledge = [&](const std::string &key) {
        sql_exec(*store, "INSERT INTO ledger_orders(okey, branch_id, till_id, status, "
                         "payment_method, created_at, raw, origin, acked, local_updated_at) "
                         "VALUES ('"
                             + key
                             + "', 'b', 't', 'complete', 'wallet', 'c', '{}', 'local', 0, 1)");
        auto o = order_op("op-" + key);
        o.entity_type = "order";
        o.entity_id = key;
        queue(o);
        pass();
        return sql_int(*store, "SELECT is_cash FROM ledger_payments WHERE okey='" + key + "'");
    };
    ASSERT_TRUE(store->kv_put("catalog:payment_methods",
                              R"([{"id":"m1","name":"wallet","is_cash":true}])"));
    EXPECT_EQ(acknowledge("o1"), 1);
    ASSERT_TRUE(store->kv_put("catalog:payment_methods",
                              R"([{"id":"m1","name":"wallet","is_cash":false}])"));
    EXPECT_EQ(acknowledge("o2"), 0);
}

// Each acknowledgement prepared the ledger fold's statements again (its ledger connection was made
// from the bare connection, not the held store lock), a third of the drain's time per row. A pass
// that acknowledges two commands compiles no more statements than one that acknowledges one:
// SQLite asks the authorizer only while it compiles a statement.
TEST_F(DrainFixture, AnAcknowledgementReusesTheStatementsOfTheOneBefore)
{
    ASSERT_TRUE(store->kv_put("catalog:payment_methods",
                              R"([{"id":"m1","name":"wallet","is_cash":true}])"));
    for (const char *key : {"o1", "o2", "o3", "o4", "o5"})
        sql_exec(*store,
                 std::string("INSERT INTO ledger_orders(okey, branch_id, till_id, status, "
                             "payment_method, created_at, raw, origin, acked, local_updated_at) "
                             "VALUES ('")
                     + key
                     + "', 'b', 't', 'complete', 'wallet', 'c', '{\"total_amount\":90}', "
                       "'local', 0, 1)");
    int answers = 0;
    server.answer([&answers](auto &, httplib::Response &a) {
        a.set_content(R"({"id":"srv-)" + std::to_string(++answers)
                          + R"(","branch_id":"b","till_id":"t","status":"complete",)"
                            R"("payment_method":"wallet","total_amount":100,"created_at":"c",)"
                            R"("payment_legs":[{"method":"wallet","amount":100}]})",
                      "application/json");
    });
    int compiled = 0;
    // Queues the orders of the given entities and counts the statements one pass compiles.
    const auto compiled_by_pass = [&](std::vector<std::string> entities) {
        for (const auto &entity : entities) {
            auto o = order_op("op-" + entity);
            o.entity_type = "order";
            o.entity_id = entity;
            queue(o);
        }
        compiled = 0;
        pass();
        return compiled;
    };
    (void)compiled_by_pass({"o1"});
    sqlite3 *connection = store->lock().db().getHandle();
    sqlite3_set_authorizer(
        connection,
        [](void *count, int, const char *, const char *, const char *, const char *) {
            ++*static_cast<int *>(count);
            return SQLITE_OK;
        },
        &compiled);
    // Setting an authorizer expires every prepared statement: this pass compiles them again.
    (void)compiled_by_pass({"o2"});
    const int one = compiled_by_pass({"o3"});
    const int two = compiled_by_pass({"o4", "o5"});
    sqlite3_set_authorizer(connection, nullptr, nullptr);
    EXPECT_EQ(two, one);
    for (const char *entity : {"o3", "o4", "o5"})
        EXPECT_EQ(sql_int(*store, std::string("SELECT acked FROM ledger_orders WHERE okey='")
                                      + entity + "'"),
                  1)
            << entity;
}

// The bodies of the rows a pass claims ahead are kept before they go: kept one by one, each took
// a commit (and on disk a sync) of its own, and every send waited for one. They are kept in one.
TEST_F(DrainFixture, ThePassKeepsTheClaimedRowsBodiesInOneCommit)
{
    int commits = 0;
    const auto commits_of_pass = [&](const std::string &prefix, int rows) {
        for (int i = 0; i < rows; ++i)
            queue(order_op(prefix + std::to_string(i)));
        // The first send is throttled, which ends the pass: only what came before it counts.
        server.answer([](auto &, auto &a) { answer_status(a, 429, R"({"message":"slow down"})"); });
        commits = 0;
        pass();
        return commits;
    };
    sqlite3 *connection = store->lock().db().getHandle();
    sqlite3_commit_hook(
        connection,
        [](void *count) {
            ++*static_cast<int *>(count);
            return 0;
        },
        &commits);
    // A store's first pass does some work of its own once.
    (void)commits_of_pass("first-", 1);
    const int few = commits_of_pass("few-", 2);
    const int many = commits_of_pass("many-", 12);
    sqlite3_commit_hook(connection, nullptr, nullptr);
    EXPECT_EQ(many, few);
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM outbox WHERE id LIKE 'many-%' AND "
                              "sent_body IS NOT NULL AND status='pending'"),
              12);
}

// The test host with a ledger fold of the test's own.
struct FoldingHost final : OutboxHost
{
    using Topics = std::vector<std::string>;
    using Fold = std::function<CoreResult<Topics>(SQLite::Database &, const OutboxRow &,
                                                  const std::optional<json::value> &)>;
    TestOutboxHost &inner;
    Fold fold;
    FoldingHost(TestOutboxHost &h, Fold f)
        : inner(h)
        , fold(std::move(f))
    {}
    Store &store() override { return inner.store(); }
    std::string db_path() const override { return {}; }
    std::optional<std::string> session_user() const override { return inner.session_user(); }
    bool has_token() const override { return true; }
    velto::base::Task<ReplaySendResult> send_replay(json::value item) override
    {
        return inner.send_replay(std::move(item));
    }
    int64_t clock_skew_seconds() const override { return 0; }
    std::string lan_device_id() override { return "d"; }
    void note_online(bool) override {}
    void log(const std::string &, const std::string &) override {}
    void schedule_drain() override {}
    void schedule_drain_after(std::chrono::milliseconds) override {}
    CoreResult<Topics> fold_acknowledgement(Store::Lock &lock, const OutboxRow &row,
                                            const std::optional<json::value> &answer) override
    {
        return fold(lock.db(), row, answer);
    }
};

// The host that, at each send, reads what the store keeps of the row being sent: its first body
// must be kept before it goes, so that a retry after a crash sends the very same request; and the
// row is claimed in the drain's memory, its status in the file still pending.
struct KeptBodyHost final : OutboxHost
{
    TestOutboxHost &inner;
    std::vector<std::string> unkept;    // keys sent without their body kept as sent
    std::vector<std::string> unclaimed; // keys sent without their claim, or with it written
    explicit KeptBodyHost(TestOutboxHost &h)
        : inner(h)
    {}
    Store &store() override { return inner.store(); }
    std::string db_path() const override { return {}; }
    std::optional<std::string> session_user() const override { return inner.session_user(); }
    bool has_token() const override { return true; }
    velto::base::Task<ReplaySendResult> send_replay(json::value item) override
    {
        const std::string key(item.at("request").at("idempotency_key").get_string());
        std::optional<std::string> kept;
        bool claimed = false;
        {
            auto l = store().lock();
            auto &st
                = l.cached("SELECT sent_body, seq, status FROM outbox WHERE idempotency_key=?1");
            st.bind(1, key);
            if (st.executeStep()) {
                if (st.getColumn(0).isText())
                    kept = st.getColumn(0).getString();
                claimed = l.outbox_in_flight().count(st.getColumn(1).getInt64()) == 1
                          && st.getColumn(2).getString() == kOutboxPending;
            }
            st.reset();
        }
        if (!kept || json::parse(*kept) != item)
            unkept.push_back(key);
        if (!claimed)
            unclaimed.push_back(key);
        return inner.send_replay(std::move(item));
    }
    int64_t clock_skew_seconds() const override { return 0; }
    std::string lan_device_id() override { return "d"; }
    void note_online(bool) override {}
    void log(const std::string &, const std::string &) override {}
    void schedule_drain() override {}
    void schedule_drain_after(std::chrono::milliseconds) override {}
};

// Many commits' worth of rows, each claimed ahead while the sends before it go on: not one goes
// before the commit that keeps its body.
TEST_F(DrainFixture, EveryRowGoesOnlyOnceItsFirstBodyIsKept)
{
    KeptBodyHost keeping{host};
    OutboxDrain keeping_drain{keeping};
    for (int i = 0; i < 300; ++i)
        queue(order_op("k" + std::to_string(i), std::string(i % 2 ? "t1" : "t2")));
    ASSERT_TRUE(run(keeping_drain.drain()));
    EXPECT_EQ(server.items().size(), 300u);
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM outbox WHERE status='acked'"), 300);
    EXPECT_TRUE(keeping.unkept.empty()) << keeping.unkept.size() << " sent unkept, first "
                                        << (keeping.unkept.empty() ? "" : keeping.unkept.front());
    EXPECT_TRUE(keeping.unclaimed.empty()) << keeping.unclaimed.size() << " sent unclaimed";
    EXPECT_TRUE(store->lock().outbox_in_flight().empty());
}

// A row is written once before it goes (its first body) and once when its answer is
// acknowledged: a claim written into the row cost it a third write and a commit.
TEST_F(DrainFixture, EachRowIsWrittenOnceBeforeItGoesAndOnceForItsAnswer)
{
    for (int i = 0; i < 300; ++i)
        queue(order_op("w" + std::to_string(i), std::string(i % 2 ? "t1" : "t2")));
    sql_exec(*store, "CREATE TEMP TABLE row_writes(seq INTEGER)");
    sql_exec(*store, "CREATE TEMP TRIGGER count_row_writes AFTER UPDATE ON outbox BEGIN "
                     "INSERT INTO row_writes VALUES(new.seq); END");
    pass();
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM outbox WHERE status='acked'"), 300);
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM (SELECT seq FROM row_writes GROUP BY seq "
                              "HAVING COUNT(*) <> 2)"),
              0);
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(DISTINCT seq) FROM row_writes"), 300);
}

// Attendance requests go with the session's own token: only the person who queued one sends it.
TEST(DrainAttendance, OnlyThePersonWhoQueuedARequestSendsIt)
{
    struct AttendanceHost final : OutboxHost
    {
        TestOutboxHost &inner;
        std::vector<std::string> sent;
        explicit AttendanceHost(TestOutboxHost &h)
            : inner(h)
        {}
        Store &store() override { return inner.store(); }
        std::string db_path() const override { return {}; }
        std::optional<std::string> session_user() const override { return inner.session_user(); }
        bool has_token() const override { return true; }
        velto::base::Task<ReplaySendResult> send_replay(json::value item) override
        {
            return inner.send_replay(std::move(item));
        }
        int64_t clock_skew_seconds() const override { return 0; }
        std::string lan_device_id() override { return "d"; }
        void note_online(bool) override {}
        void log(const std::string &, const std::string &) override {}
        void schedule_drain() override {}
        void schedule_drain_after(std::chrono::milliseconds) override {}
        bool sends_attendance() const override { return true; }
        velto::base::Task<CoreResult<json::value>> send_attendance(const OutboxRow &row) override
        {
            sent.push_back(row.id);
            co_return json::value();
        }
    };
    auto store = open_store_or_fail("");
    ReplayServer server;
    TestOutboxHost inner{store, server.url()};
    AttendanceHost host{inner};
    OutboxDrain drain{host};
    auto attendance = [](const std::string &id, std::optional<std::string> user) {
        auto o = op_of(id, "sulvane_check_in", R"({"path":"/staff/me/check-in"})");
        o.user_id = std::move(user);
        return o;
    };
    ASSERT_TRUE(store_outbox_push(*store, attendance("mine", "u1")));
    ASSERT_TRUE(store_outbox_push(*store, attendance("theirs", "u2")));
    ASSERT_TRUE(store_outbox_push(*store, attendance("nobody", std::nullopt)));
    ASSERT_TRUE(run(drain.drain()));
    EXPECT_EQ(host.sent, std::vector<std::string>{"mine"});
    auto status = [&](const char *id) {
        return sql_text(*store, std::string("SELECT status FROM outbox WHERE id='") + id + "'");
    };
    EXPECT_EQ(status("mine"), "acked");
    EXPECT_EQ(status("theirs"), "pending");
    EXPECT_EQ(status("nobody"), "dead");

    EXPECT_EQ(sql_int(*store, "SELECT attempts FROM outbox WHERE id='theirs'"), 0);

    // Once its person is signed in, and its wait is over, it goes.
    inner.sign_in(std::string("u2"), true);
    sql_exec(*store, "UPDATE outbox SET next_attempt_at=0 WHERE id='theirs'");
    ASSERT_TRUE(run(drain.drain()));
    EXPECT_EQ(host.sent, (std::vector<std::string>{"mine", "theirs"}));
}

// The fold's change topics never reached anyone: the app went on showing the device's guess of
// a sale the service had answered until something else changed. They are announced once the
// acknowledgement committed, with the store free for the listener; a refused command announces
// its own topics, and a failed fold announces nothing.
TEST_F(DrainFixture, SettledCommandsAnnounceTheirTopicsAfterTheCommit)
{
    std::vector<std::vector<std::string>> heard;
    std::vector<std::string> statuses;
    auto listening = store->changes().listen([&](const std::vector<std::string> &topics) {
        heard.push_back(topics);
        // Under the store lock this would deadlock; the row must read as committed.
        statuses.push_back(status_of("a"));
    });
    auto o = order_op("a");
    o.entity_type = "order";
    o.entity_id = "o1";
    queue(o);
    server.answer([](auto &, httplib::Response &a) {
        a.set_content(R"({"id":"srv-1","status":"complete"})", "application/json");
    });
    pass();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], (std::vector<std::string>{"orders", "outbox", "tills"}));
    EXPECT_EQ(statuses, std::vector<std::string>{"acked"});

    heard.clear();
    queue(op_of(
        "refused", "cash_movement",
        R"({"request":{"client_ref":"00000000-0000-4000-8000-0000000000c1","amount":5,"note":""}})"));
    server.answer([](auto &, auto &a) { answer_status(a, 422, R"({"message":"bad amount"})"); });
    pass();
    EXPECT_EQ(status_of("refused"), "dead");
    EXPECT_EQ(heard,
              (std::vector<std::vector<std::string>>{{"cash_movements", "outbox", "tills"}}));

    heard.clear();
    FoldingHost failing{host,
                        [](SQLite::Database &, const OutboxRow &,
                           const std::optional<json::value> &) -> CoreResult<FoldingHost::Topics> {
                            return tl::unexpected(CoreError::db("disk I/O error"));
                        }};
    OutboxDrain failing_drain{failing};
    queue(order_op("b"));
    server.answer([](auto &, httplib::Response &a) {
        a.set_content(R"({"id":"srv-2"})", "application/json");
    });
    EXPECT_FALSE(run(failing_drain.drain()));
    EXPECT_TRUE(heard.empty());
}

// A failing ledger fold rolls the acknowledgement back: the row is not acked without it.
TEST_F(DrainFixture, AFailedFoldLeavesTheRowUnacknowledged)
{
    FoldingHost failing{host,
                        [](SQLite::Database &db, const OutboxRow &,
                           const std::optional<json::value> &) -> CoreResult<FoldingHost::Topics> {
                            db.exec("INSERT INTO kv VALUES ('folded', '1', 'x')");
                            return tl::unexpected(CoreError::db("disk I/O error"));
                        }};
    OutboxDrain failing_drain{failing};
    queue(order_op("a"));
    auto done = run(failing_drain.drain());
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().message(), "db: disk I/O error");
    EXPECT_EQ(status_of("a"), "pending");
    EXPECT_TRUE(store->lock().outbox_in_flight().empty());
    EXPECT_FALSE(*store->kv_get("folded"));
    // The next pass puts it back and sends it again; the service dedupes by its key.
    pass();
    EXPECT_EQ(status_of("a"), "acked");
}

// A close's answer is kept as sent under the till its command closed, never under the till the
// answer names: a misdirected answer would overwrite another till's close.
TEST_F(DrainFixture, AClosedTillsAnswerIsKeptAsSentUnderItsCommandsTill)
{
    const auto to_upper = [](std::string text) {
        for (char &c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    const auto till_of = [](const std::string &id) {
        return R"({"branch_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","disagreement_count":0,)"
               R"("id":")"
               + id
               + R"(","opened_at":"2026-12-17T09:00:00+02:00","opened_while_another_open":false,)"
                 R"("opening_cash":500,"opening_cash_was_edited":false,"status":"closed",)"
                 R"("teller_id":"11111111-2222-4333-8444-555555555555","teller_name":"Mona",)"
                 R"("verification":"server","a_member_added_later":[1]})";
    };
    const std::string mine = "abcdef00-0000-4000-8000-000000000001";
    const std::string other = "abcdef00-0000-4000-8000-000000000002";
    const std::string kept
        = R"({ "reconciliation": [], "till": )" + till_of(to_upper(mine)) + R"(, "extra": 1 })";
    const std::string misdirected = R"({"reconciliation":[],"till":)" + till_of(other) + "}";
    const std::string refused = R"({"reconciliation":[],"till":{"id":"c"}})";
    server.answer([&](const json::object &item, httplib::Response &a) {
        const auto &till = item.at("till_id").get_string();
        a.set_content(till == "t2"   ? refused
                      : till == "t3" ? misdirected
                                     : kept,
                      "application/json");
    });
    const std::string others_result = R"({"till":{"id":")" + other + R"("}})";
    ASSERT_TRUE(store->kv_put("till:close_result:" + other, others_result));
    const auto close = [](const std::string &till) {
        return R"({"till_id":")" + till + R"(","request":{"closing_cash_declared":0}})";
    };
    queue(op_of("c1", "close_till", close(to_upper(mine)), to_upper(mine)));
    queue(op_of("c2", "close_shift", close("t2"), std::string("t2")));
    queue(op_of("c3", "close_till", close("t3"), std::string("t3")));
    pass();
    EXPECT_EQ(status_of("c1"), "acked");
    EXPECT_EQ(status_of("c2"), "acked");
    EXPECT_EQ(status_of("c3"), "acked");
    // Kept under the command's till, by its canonical id.
    EXPECT_EQ(*store->kv_get("till:close_result:" + mine), kept);
    // An answer that is not a close-till answer is nothing to keep.
    EXPECT_FALSE(*store->kv_get("till:close_result:c"));
    EXPECT_FALSE(*store->kv_get("till:close_result:t2"));
    // It names till c, not t2: set aside as well.
    EXPECT_EQ(*store->kv_get("till:close_parked:c2"), refused);
    // An answer naming another till leaves that till's result alone: set aside and said.
    EXPECT_EQ(*store->kv_get("till:close_result:" + other), others_result);
    EXPECT_FALSE(*store->kv_get("till:close_result:t3"));
    EXPECT_EQ(*store->kv_get("till:close_parked:c3"), misdirected);
    const auto logs = host.logs();
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [&](const std::string &line) {
        return line.find("c3 for till t3 was answered for till " + other) != std::string::npos;
    })) << ::testing::PrintToString(logs);
}

// A close answer naming another till is parked and folded nowhere even when the strict reader
// refuses it: the fold would write its till (or legacy shift) over the till it names.
TEST_F(DrainFixture, ACloseAnswerNamingAnotherTillChangesNoOtherTillsRow)
{
    const std::string mine = "abcdef00-0000-4000-8000-000000000001";
    const std::string other = "abcdef00-0000-4000-8000-000000000002";
    const std::string others_row
        = R"({"branch_id":"b1","id":")" + other + R"(","opening_cash":700,"status":"open"})";
    {
        auto l = store->lock();
        LedgerDb db(l);
        ASSERT_TRUE(
            ledger_write_row(db, "till", other, json::parse(others_row), WriteOrigin::Feed, 5));
    }
    const std::string torn_till
        = R"({"till":{"id":")" + other + R"(","status":"closed","opening_cash":1}})";
    // Upper case: the same till however the service spells it.
    std::string shouting = other;
    for (char &c : shouting)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string torn_shift
        = R"({"shift":{"id":")" + shouting + R"(","status":"closed"},"reconciliation":7})";
    server.answer([&](const json::object &item, httplib::Response &a) {
        const auto *request = item.if_contains("request");
        const bool shift = request && request->is_object()
                           && request->get_object().contains("closing_cash_declared")
                           && request->at("closing_cash_declared") == json::value(1);
        a.set_content(shift ? torn_shift : torn_till, "application/json");
    });
    const auto close = [&](int declared) {
        return R"({"till_id":")" + mine + R"(","request":{"closing_cash_declared":)"
               + std::to_string(declared) + "}}";
    };
    queue(op_of("c1", "close_till", close(0), mine));
    queue(op_of("c2", "close_shift", close(1), mine));
    pass();
    EXPECT_EQ(status_of("c1"), "acked");
    EXPECT_EQ(status_of("c2"), "acked");
    {
        auto l = store->lock();
        LedgerDb db(l);
        auto row = ledger_read_row(db, "till", other);
        ASSERT_TRUE(row && *row);
        EXPECT_EQ(ledger_json_text((*row)->raw), ledger_json_text(json::parse(others_row)));
    }
    EXPECT_EQ(*store->kv_get("till:close_parked:c1"), torn_till);
    EXPECT_EQ(*store->kv_get("till:close_parked:c2"), torn_shift);
    EXPECT_FALSE(*store->kv_get("till:close_result:" + mine));
    EXPECT_FALSE(*store->kv_get("till:close_result:" + other));
    const auto logs = host.logs();
    for (const char *id : {"c1", "c2"})
        EXPECT_TRUE(std::any_of(logs.begin(), logs.end(),
                                [&](const std::string &line) {
                                    return line.find(std::string(id) + " for till " + mine
                                                     + " was answered for till " + other)
                                           != std::string::npos;
                                }))
            << id << ::testing::PrintToString(logs);
}

// The id the service gave, the order number and the loyalty refusal commit with the
// acknowledgement: a failed id-map write undoes all of it, and the row is sent again.
TEST_F(DrainFixture, WhatTheAnswerBringsCommitsWithTheAcknowledgement)
{
    server.answer([](auto &, httplib::Response &a) {
        a.set_content(R"({"id":"srv-1","order_number":41,"loyalty_redemption_refused":"expired"})",
                      "application/json");
    });
    queue(order_op("a", std::string("t1")));
    sql_exec(*store, "CREATE TEMP TRIGGER id_map_full BEFORE INSERT ON id_map WHEN EXISTS (SELECT "
                     "1 FROM kv WHERE "
                     "k='test:full') BEGIN SELECT RAISE(ABORT, 'id map full'); END");
    ASSERT_TRUE(store->kv_put("test:full", "1"));
    auto done = run(drain.drain());
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().message(), "db: id map full");
    EXPECT_EQ(status_of("a"), "pending");
    EXPECT_FALSE(*store->kv_get("order_base:t1"));
    EXPECT_FALSE(*store->kv_get("loyalty_refused:a"));

    ASSERT_TRUE(store->kv_delete("test:full"));
    pass();
    EXPECT_EQ(status_of("a"), "acked");
    EXPECT_EQ(**store->id_map_get("order", "a"), "srv-1");
    EXPECT_EQ(**store->kv_get("order_base:t1"), "41");
    EXPECT_EQ(**store->kv_get("loyalty_refused:a"), "expired");
    EXPECT_EQ(server.items().size(), 2u);
    const auto logs = host.logs();
    EXPECT_EQ(
        std::count(logs.begin(), logs.end(), "warn: a reward recorded without points: expired"), 1);
}

} // namespace

namespace {

// The customer marks follow the acknowledgements of the ticket commands.
TEST_F(DrainFixture, AcknowledgedTicketCommandsMoveAndStampTheCustomerMarks)
{
    server.answer([](const json::object &, httplib::Response &answer) {
        answer.set_header("x-velto-sync-seq", "77");
        answer.set_content(R"({"id":"t-srv"})", "application/json");
    });
    ASSERT_TRUE(store->kv_put("ticket_customer:t-local", R"({"customer_id":"c-1","sent_seq":0})"));
    queue(op_of(
        "t-local", "open_ticket",
        R"({"ticket_id":"t-local","request":{"branch_id":"00000000-0000-4000-8000-000000000001","items":[]}})"));
    pass();
    ASSERT_EQ(status_of("t-local"), "acked");
    EXPECT_FALSE(*store->kv_get("ticket_customer:t-local"));
    EXPECT_EQ(*store->kv_get("ticket_customer:t-srv"), R"({"customer_id":"c-1","sent_seq":77})");

    server.answer([](const json::object &, httplib::Response &answer) {
        answer.set_header("x-velto-sync-seq", "78");
        answer.set_content(R"({"ok":true})", "application/json");
    });
    queue(op_of("set-1", "set_ticket_customer", R"({"ticket_id":"t-srv","customer_id":"c-1"})"));
    pass();
    ASSERT_EQ(status_of("set-1"), "acked");
    EXPECT_EQ(*store->kv_get("ticket_customer:t-srv"), R"({"customer_id":"c-1","sent_seq":78})");
}

// Attendance requests wait, kept, on a host that does not send them.
TEST_F(DrainFixture, AttendanceRowsWaitOnAHostThatDoesNotSendThem)
{
    queue(op_of("att", "sulvane_check_in", R"({"path":"/staff/me/check-in"})"));
    pass();
    EXPECT_TRUE(server.items().empty());
    EXPECT_EQ(status_of("att"), "pending");
    EXPECT_EQ(int_of("attempts", "att"), 0);
}

} // namespace

namespace {

// The next request goes out while an acknowledgement commits only when it needs nothing that
// commit writes: a void of the order just created is built after the fold gave the order its
// server id, while an independent order behind it is not held up.
TEST_F(DrainFixture, ARequestReadingTheAcknowledgementWaitsForItsCommit)
{
    FoldingHost folding{
        host,
        [](SQLite::Database &db, const OutboxRow &row, const std::optional<json::value> &answer) {
            if (row.op_type == "create_order" && row.entity_id && answer)
                db.exec("INSERT INTO ledger_orders(okey, server_id, branch_id, till_id, status, "
                        "payment_method, created_at, raw, origin, local_updated_at) VALUES ('"
                        + *row.entity_id + "', '" + std::string(answer->at("id").get_string())
                        + "', 'b', 't', 'complete', 'cash', 'x', '{}', 'local', 0)");
            return CoreResult<FoldingHost::Topics>{};
        }};
    OutboxDrain folding_drain{folding};
    auto created = order_op("o1");
    created.entity_type = "order";
    created.entity_id = "order-1";
    queue(created);
    queue(op_of("v1", "void_order", R"({"order_id":"order-1","request":{"reason":"x"}})"));
    queue(order_op("o2"));
    ASSERT_TRUE(run(folding_drain.drain()));
    const auto items = server.items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].at("op"), "void_order");
    EXPECT_EQ(items[1].at("order_id"), json::value(key_of("o1")));
    for (const char *id : {"o1", "v1", "o2"})
        EXPECT_EQ(status_of(id), "acked") << id;
}

// An acknowledgement that fails leaves the rows sent after it pending (how many went out while
// it committed depends on the timing): the next pass sends them all again, in order, and the
// service's idempotency keys make the second sends harmless.
TEST_F(DrainFixture, AFailedAcknowledgementLeavesTheRowsSentAfterItToBeSentAgain)
{
    bool fail = true;
    FoldingHost folding{
        host, [&](SQLite::Database &, const OutboxRow &row, const std::optional<json::value> &) {
            if (fail && row.id == "a")
                return CoreResult<FoldingHost::Topics>(
                    tl::unexpected(CoreError::db("disk I/O error")));
            return CoreResult<FoldingHost::Topics>{};
        }};
    OutboxDrain folding_drain{folding};
    queue(order_op("a"));
    queue(order_op("b"));
    queue(order_op("c"));
    auto done = run(folding_drain.drain());
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().message(), "db: disk I/O error");
    const auto first = sent_ops();
    const std::vector<std::string> all{key_of("a"), key_of("b"), key_of("c")};
    ASSERT_GE(first.size(), 1u);
    ASSERT_LE(first.size(), all.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), all.begin())) << "sent in queue order";
    EXPECT_EQ(status_of("a"), "pending");
    EXPECT_EQ(status_of("b"), "pending");
    EXPECT_EQ(status_of("c"), "pending");
    fail = false;
    ASSERT_TRUE(run(folding_drain.drain()));
    const auto sent = sent_ops();
    ASSERT_EQ(sent.size(), first.size() + all.size());
    EXPECT_TRUE(std::equal(all.begin(), all.end(), sent.begin() + static_cast<long>(first.size())));
    for (const char *id : {"a", "b", "c"})
        EXPECT_EQ(status_of(id), "acked") << id;
}

// A queue longer than the rows marked in flight ahead goes out over several commits, each
// claiming the next rows while the ones before it are still being sent: every row once, in
// queue order, all acknowledged; and a failed acknowledgement in the middle of a commit still
// lets the ones before it stand, so the next pass sends only it and what came after.
TEST_F(DrainFixture, ALongQueueGoesOutOnceInOrderAndAFailureKeepsTheAcknowledgementsBeforeIt)
{
    std::atomic<bool> fail{true};
    FoldingHost folding{
        host, [&](SQLite::Database &, const OutboxRow &row, const std::optional<json::value> &) {
            if (fail && row.id == "r300")
                return CoreResult<FoldingHost::Topics>(
                    tl::unexpected(CoreError::db("disk I/O error")));
            return CoreResult<FoldingHost::Topics>{};
        }};
    OutboxDrain folding_drain{folding};
    std::vector<std::string> keys;
    for (int i = 0; i < 360; ++i) {
        const auto id = "r" + std::to_string(i);
        queue(order_op(id, std::string(i % 3 == 0 ? "t1" : "t2")));
        keys.push_back(key_of(id));
    }
    auto done = run(folding_drain.drain());
    ASSERT_FALSE(done);
    const auto first = sent_ops();
    ASSERT_GT(first.size(), 300u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), keys.begin())) << "sent in queue order";
    for (int i = 0; i < 360; ++i) {
        const auto id = "r" + std::to_string(i);
        EXPECT_EQ(status_of(id), i < 300 ? "acked" : "pending") << id;
    }
    fail = false;
    ASSERT_TRUE(run(folding_drain.drain()));
    const auto sent = sent_ops();
    ASSERT_EQ(sent.size(), first.size() + 60);
    EXPECT_TRUE(
        std::equal(sent.begin() + static_cast<long>(first.size()), sent.end(), keys.begin() + 300));
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM outbox WHERE status='acked'"), 360);
}

// A pass reads its due rows a piece at a time as it claims them, rows it skips among them (sent
// already, or not due yet) included: each due row goes once, in order, across the pieces; a row
// queued once the pass began waits for the next pass, and one taken away before its piece was
// read does not go.
TEST_F(DrainFixture, APassReadsItsRowsAsItGoesAndSendsEachDueRowOnceInOrder)
{
    std::vector<std::string> due;
    for (int i = 0; i < 400; ++i) {
        const auto id = "p" + std::to_string(i);
        // Of no till: a row not due yet would hold its till's later rows.
        queue(order_op(id));
        if (i % 7 == 3)
            sql_exec(*store, "UPDATE outbox SET status='acked' WHERE id='" + id + "'");
        else if (i % 11 == 5)
            sql_exec(*store, "UPDATE outbox SET next_attempt_at="
                                 + std::to_string(now_ms() + 3'600'000) + " WHERE id='" + id + "'");
        else if (i != 350)
            due.push_back(key_of(id));
    }
    std::atomic<bool> first{true};
    server.answer([&](const json::object &item, httplib::Response &answer) {
        if (first.exchange(false)) {
            ASSERT_TRUE(store_outbox_push(*store, order_op("late")));
            sql_exec(*store, "DELETE FROM outbox WHERE id='p350'");
        }
        answer.set_content(
            json::serialize(json::object{{"id", item.at("request").at("idempotency_key")}}),
            "application/json");
    });
    pass();
    EXPECT_EQ(sent_ops(), due);
    EXPECT_EQ(status_of("late"), "pending");
    pass();
    due.push_back(key_of("late"));
    EXPECT_EQ(sent_ops(), due);
}

// The gates of the row after the one sent ahead are read while that row is still out, taking it
// as acknowledged: when its answer is a failure instead, its till's later rows still wait for it,
// and only another till's rows go on.
TEST_F(DrainFixture, ARowSentAheadThatFailsStillHoldsItsTillsLaterRows)
{
    for (const char *id : {"a", "b", "c", "d"})
        queue(order_op(id, std::string("t1")));
    queue(order_op("e", std::string("t2")));
    server.answer([](const json::object &item, httplib::Response &answer) {
        const auto key = std::string(item.at("request").at("idempotency_key").get_string());
        if (key == key_of("b"))
            answer_status(answer, 503, "{}");
        else
            answer.set_content(R"({"id":")" + key + R"("})", "application/json");
    });
    pass();
    EXPECT_EQ(sent_ops(), (std::vector<std::string>{key_of("a"), key_of("b"), key_of("e")}));
    EXPECT_EQ(status_of("a"), "acked");
    EXPECT_EQ(status_of("b"), "pending");
    EXPECT_EQ(int_of("attempts", "b"), 1);
    for (const char *id : {"c", "d"})
        EXPECT_EQ(status_of(id), "pending") << id;
    EXPECT_EQ(status_of("e"), "acked");
}

} // namespace

namespace {

// A command's body is fixed at its first send: a clock offset learnt before the retry moves no
// time in it, so the service never sees two bodies under one key; a new payload drops it.
TEST_F(DrainFixture, ARetrySendsTheBodyOfTheFirstSend)
{
    auto drink = op_of("w", "record_staff_drink",
                       R"({"request":{"id":"d1","recorded_at":"2025-03-01T09:15:00+02:00"}})");
    drink.clock_offset_ms = 0;
    queue(drink);
    server.answer([](auto &, auto &a) { answer_status(a, 503, R"({"message":"busy"})"); });
    pass();
    ASSERT_EQ(server.items().size(), 1u);
    EXPECT_EQ(status_of("w"), "pending");

    host.set_skew(90); // learnt meanwhile: a rebuilt body would read 09:16:30
    sql_exec(*store, "UPDATE outbox SET next_attempt_at=0");
    server.answer([](auto &, auto &a) { answer_status(a, 200, R"({"id":"srv"})"); });
    pass();
    const auto items = server.items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1], items[0]);
    EXPECT_EQ(items[1].at("request").at("recorded_at"), "2025-03-01T09:15:00+02:00");
    EXPECT_EQ(status_of("w"), "acked");

    // A payload replaced (as a refused pay-out's is) is built again when it goes.
    const auto seq = int_of("seq", "w");
    ASSERT_TRUE(store_outbox_replace_payload(*store, seq, R"({"request":{"id":"d2"}})"));
    EXPECT_EQ(sql_text(*store, "SELECT COALESCE(sent_body, 'none') FROM outbox WHERE id='w'"),
              "none");
}

} // namespace
