/*
 * Checks how LAN events are keyed, logged, pruned and passed on. The first tests call the key,
 * topic and hash functions without a store; the others each open a store of their own, write
 * through lan_log_insert or LanCloudSink, and look at lan_log with plain SQL. The helpers take the
 * store's lock for one step and let it go, so a test can chain them.
 */
#include "core/ledger/store_open.h"
#include "core/mesh/lan.h"
#include "core/store/store.h"

#include "core/testing/run_task.h"

#include <boost/json.hpp>

#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

#include <condition_variable>

using namespace velto::core;
namespace json = boost::json;

namespace {

// Branch, topic and type are the same for every key, so two inserts differ only in key, origin,
// time and data. That lets the tests show which of these decides whether a row is replaced.
LanEvent lan_event(std::string key, std::string origin, int64_t sent, std::string data)
{
    LanEvent e;
    e.key = std::move(key);
    e.branch_id = "b1";
    e.topic = "kitchen";
    e.event_type = "kitchen.bump";
    e.data = std::move(data);
    e.origin = std::move(origin);
    e.sent_at_ms = sent;
    e.received_at_ms = sent;
    return e;
}

struct LanRow
{
    std::string data;
    std::string origin;
    int64_t ver = 0;
    int64_t hash = 0;
};

// Takes the store's lock itself, so callers let go of theirs first.
LanRow lan_row(Store &store, const std::string &key)
{
    auto lock = store.lock();
    SQLite::Statement q(lock.db(), "SELECT data, origin, ver, hash FROM lan_log WHERE key = ?1");
    q.bind(1, key);
    EXPECT_TRUE(q.executeStep());
    return {q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getInt64(),
            q.getColumn(3).getInt64()};
}

} // namespace

// The rows trace the fallbacks. A kitchen toggle is keyed by its line, and bump and unbump share
// the key so that one can replace the other in the log. An order takes its idempotency key, then
// its client reference, then its order id; a command with nothing to identify it repeats its op
// name.
TEST(FacadeLan, KeysOfQueuedCommands)
{
    struct Row
    {
        const char *name;
        const char *payload;
        std::optional<std::string> key;
    } rows[] = {
        {"bump", R"({"op":"bump_kitchen_item","item_id":"7"})", "kline:7"},
        {"unbump shares the key", R"({"op":"unbump_kitchen_item","item_id":"7"})", "kline:7"},
        {"bump without item", R"({"op":"bump_kitchen_item","item_id":7})", std::nullopt},
        {"staff drink", R"({"op":"record_staff_drink","request":{"id":"d1"}})",
         "record_staff_drink:d1"},
        {"staff drink without id", R"({"op":"record_staff_drink","request":{}})", std::nullopt},
        {"idempotency key",
         R"({"op":"create_order","request":{"idempotency_key":"k1","client_ref":"c"}})",
         "create_order:k1"},
        {"client ref when no key at all", R"({"op":"create_order","request":{"client_ref":"c"}})",
         "create_order:c"},
        // A key of the wrong type still hides the client reference.
        {"numeric key skips client ref",
         R"({"op":"create_order","request":{"idempotency_key":12,"client_ref":"c"},"order_id":"o9"})",
         "create_order:o9"},
        {"nothing identifying", R"({"op":"void_order"})", "void_order:void_order"},
        {"no op", R"({"item_id":"7"})", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(lan_op_key(json::parse(row.payload)), row.key);
    }
    // Text that does not parse and no text at all both give the fallback, which for a published op
    // is its message id.
    EXPECT_EQ(lan_op_key_or("fallback", std::string("{bad")), "fallback");
    EXPECT_EQ(lan_op_key_or("fallback", std::nullopt), "fallback");
    EXPECT_EQ(lan_op_key_or("fallback", std::string(R"({"op":"void_order","ticket_id":"t"})")),
              "void_order:t");
}

// "booking.created" gives "bookings", a bare "kitchen" stays as it is, and a text with nothing
// before the dot falls back to "orders". The hash is the digest's first 64 bits shifted right
// once, which clears the sign bit so the value fits a signed SQLite integer.
TEST(FacadeLan, TopicsAndHash)
{
    EXPECT_EQ(lan_topic_of("booking.created"), "bookings");
    EXPECT_EQ(lan_topic_of("kitchen"), "kitchen");
    EXPECT_EQ(lan_topic_of(".x"), "orders");
    EXPECT_EQ(lan_topic_of(""), "orders");
    // SHA-256("abc") starts ba7816bf8f01cfea; shifted right by one bit.
    EXPECT_EQ(lan_key_hash("abc"), int64_t(0xba7816bf8f01cfeaULL >> 1));
}

TEST(FacadeLan, FirstWriterWinsExceptKitchenLines)
{
    auto store = *ledger::open_store("");
    // True means the event was written, false that the row already logged was kept. An error fails
    // the test with its text and then counts as false.
    auto insert = [&](const LanEvent &e) {
        auto lock = store->lock();
        auto r = lan_log_insert(lock.db(), "b1", e, 999);
        EXPECT_TRUE(r) << (r ? "" : r.error().display());
        return r.value_or(false);
    };
    EXPECT_TRUE(insert(lan_event("create_order:k1", "dev-a", 10, "first")));
    EXPECT_FALSE(insert(lan_event("create_order:k1", "dev-b", 20, "second")));
    EXPECT_EQ(lan_row(*store, "create_order:k1").data, "first");
    // The event was sent at 10, yet its version is 0: outside the kitchen lines the sending time
    // is not kept as a version.
    EXPECT_EQ(lan_row(*store, "create_order:k1").ver, 0);
    EXPECT_EQ(lan_row(*store, "create_order:k1").hash, lan_key_hash("create_order:k1"));

    // Five characters are not the kitchen prefix.
    EXPECT_TRUE(insert(lan_event("kline", "dev-a", 10, "first")));
    EXPECT_FALSE(insert(lan_event("kline", "dev-a", 20, "later")));

    // 100 is logged first. 90 loses although "dev-z" is the greater origin, so time is compared
    // before origin; 150 is newer and replaces the row.
    EXPECT_TRUE(insert(lan_event("kline:7", "dev-a", 100, "bump")));
    EXPECT_FALSE(insert(lan_event("kline:7", "dev-z", 90, "older unbump")));
    EXPECT_TRUE(insert(lan_event("kline:7", "dev-a", 150, "unbump")));
    EXPECT_EQ(lan_row(*store, "kline:7").data, "unbump");
    EXPECT_EQ(lan_row(*store, "kline:7").ver, 150);
}

// Devices that toggle one line in the same millisecond must end on the same row whichever event
// reaches them first, or their logs would differ for good. Each order of arrival therefore gets a
// fresh store and must give the same answer.
TEST(FacadeLan, EqualKitchenTimesSettleOnTheGreaterOriginInAnyOrder)
{
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "a then b" : "b then a");
        auto store = *ledger::open_store("");
        auto a = lan_event("kline:9", "dev-a", 500, "from a");
        auto b = lan_event("kline:9", "dev-b", 500, "from b");
        auto lock = store->lock();
        (void)lan_log_insert(lock.db(), "b1", forward ? a : b, 1);
        (void)lan_log_insert(lock.db(), "b1", forward ? b : a, 2);
        SQLite::Statement q(lock.db(), "SELECT data FROM lan_log WHERE key = 'kline:9'");
        ASSERT_TRUE(q.executeStep());
        EXPECT_EQ(q.getColumn(0).getString(), "from b");
    }
}

// The log kept every event for good: after restarts rows older than a month still held a
// customer's phone in their replay op. A written row takes its branch's rows past the window
// with it, and the open's prune takes every branch's.
TEST(FacadeLan, RowsPastTheWindowGoAsTheLogGrowsAndAtOpen)
{
    auto store = *ledger::open_store("");
    // Day 40 in milliseconds, so that 31 days earlier is still a positive time. The product, 3 456
    // 000 000, does not fit a 32-bit int, hence the LL.
    const int64_t now = 40LL * 24 * 60 * 60 * 1000;
    // The time given is also the insert's clock, so each write prunes as of its own moment. That
    // is how a month-old row can be put in at all.
    const auto put = [&](const std::string &branch, const std::string &key, int64_t received) {
        auto lock = store->lock();
        LanEvent event = lan_event(key, "dev-a", received, "{}");
        event.replay_op = R"({"op":"create_customer","request":{"phone":"+20 100 555 0199"}})";
        return lan_log_insert(lock.db(), branch, event, received).value_or(false);
    };
    const auto keys = [&] {
        auto lock = store->lock();
        SQLite::Statement q(lock.db(), "SELECT key FROM lan_log ORDER BY key");
        std::vector<std::string> out;
        while (q.executeStep())
            out.push_back(q.getColumn(0).getString());
        return out;
    };
    ASSERT_TRUE(put("b1", "b1-month-old", now - 31LL * 24 * 60 * 60 * 1000));
    // Exactly as old as the window allows when the clock reads now, so it stays; at now + 1 it is
    // one millisecond past.
    ASSERT_TRUE(put("b1", "b1-at-the-edge", now - kLanLogKeepMs));
    ASSERT_TRUE(put("b2", "b2-month-old", now - 31LL * 24 * 60 * 60 * 1000));
    ASSERT_TRUE(put("b1", "b1-now", now));
    // The write to b1 took only b1's old row. The one in b2 is just as old but waits for a write
    // to its own branch.
    EXPECT_EQ(keys(), (std::vector<std::string>{"b1-at-the-edge", "b1-now", "b2-month-old"}));
    // A kept first version writes nothing, and prunes nothing.
    ASSERT_TRUE(put("b2", "b2-now", now));
    EXPECT_FALSE(put("b2", "b2-now", now + 1));
    EXPECT_EQ(keys(), (std::vector<std::string>{"b1-at-the-edge", "b1-now", "b2-now"}));

    ASSERT_TRUE(put("b3", "b3-month-old", now - 31LL * 24 * 60 * 60 * 1000));
    // Two rows go in one call: the edge row of b1 and the old row of b3, whose branch has had no
    // write since.
    auto pruned = lan_log_prune(*store, now + 1);
    ASSERT_TRUE(pruned) << pruned.error().display();
    EXPECT_EQ(*pruned, 2);
    EXPECT_EQ(keys(), (std::vector<std::string>{"b1-now", "b2-now"}));
}

// With the table dropped the insert's SQL fails, and that must come back as an error value with
// the "db: " prefix, not as an exception.
TEST(FacadeLan, StoreErrorsAreInternal)
{
    auto store = *ledger::open_store("");
    auto lock = store->lock();
    lock.db().exec("DROP TABLE lan_log");
    auto r = lan_log_insert(lock.db(), "b1", lan_event("k", "o", 1, "d"), 1);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message().substr(0, 4), "db: ");
}

namespace {

// Keeps each gossiped message for the test to look at. The sink gossips on the test runtime, so
// the list is guarded by the mutex and each arrival is signalled.
class RecordingMesh final : public LanPeerMesh
{
public:
    velto::base::Task<void> gossip(LanGossipMessage message) override
    {
        std::lock_guard g(mutex);
        sent.push_back(std::move(message));
        changed.notify_all();
        co_return;
    }
    // The condition is checked before the first wait, so a message that came earlier is not
    // missed. After five seconds without enough messages it answers false.
    bool wait_for(std::size_t n)
    {
        std::unique_lock g(mutex);
        return changed.wait_for(g, std::chrono::seconds(5), [&] { return sent.size() >= n; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<LanGossipMessage> sent;
};

} // namespace

TEST(FacadeLan, CloudEventsAreLoggedOnceAndGossipedEachTime)
{
    auto store = *ledger::open_store("");
    LanCloudSink sink(store, "b1", "dev-self", &velto::core::testing::test_runtime().context());
    sink.record("e1", "booking.created", R"({"id":1})", 1000); // no mesh yet: logged only
    auto mesh = std::make_shared<RecordingMesh>();
    sink.set_mesh(mesh);
    // The same event id at a later time: the log keeps its first row, sent at 1000, while the mesh
    // is handed a message with 2000.
    sink.record("e1", "booking.created", R"({"id":1})", 2000);
    ASSERT_TRUE(mesh->wait_for(1));
    {
        std::lock_guard g(mesh->mutex);
        // The id is made from the branch and the cloud's event id, not from this device, so two
        // devices that hear the same cloud event gossip it under one id.
        EXPECT_EQ(mesh->sent[0].msg_id, "cloud:b1:e1");
        EXPECT_EQ(mesh->sent[0].topic, "bookings");
        EXPECT_EQ(mesh->sent[0].time_ms, 2000);
    }
    auto lock = store->lock();
    SQLite::Statement q(lock.db(),
                        "SELECT topic, origin, sent_at_ms, replay_op IS NULL FROM lan_log");
    ASSERT_TRUE(q.executeStep());
    EXPECT_EQ(q.getColumn(0).getString(), "bookings");
    EXPECT_EQ(q.getColumn(1).getString(), "dev-self");
    EXPECT_EQ(q.getColumn(2).getInt64(), 1000);
    // A cloud event carries no command to replay, so the column is null.
    EXPECT_EQ(q.getColumn(3).getInt(), 1);
    EXPECT_FALSE(q.executeStep());
}
