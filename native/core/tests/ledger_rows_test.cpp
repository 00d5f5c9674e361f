// Ledger rows: where a write puts a row (key adoption), the marks each origin leaves, and the
// replay of queued commands over a row.
#include "store_test_support.h"

#include "core/ledger/replay.h"
#include "core/ledger/rows.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

// Each test gets a store of its own, opened on the empty path, so no rows carry over between
// tests. The write helper takes the store's lock itself. The tests therefore call it before they
// hold a lock of their own, and afterwards query through that lock's db().
class LedgerRows : public ::testing::Test
{
protected:
    void SetUp() override { store_ = open_store_or_fail(""); }

    // Returns the key the row ended up under, which can differ from the key passed in when the
    // payload names another one. A failed write is recorded as a test failure and gives an empty
    // string, so the calling test runs on.
    std::string write(const char *type, const std::string &key, const char *payload,
                      LedgerWriteOrigin origin, const std::optional<json::value> &server = {})
    {
        auto l = store_->lock();
        auto written = ledger_write_row(l.db(), type, key, json::parse(payload), origin, server);
        EXPECT_TRUE(written) << (written ? "" : written.error().display());
        return written ? *written : std::string();
    }
    // The idempotency key and event time are built from the id: "c1" gives 'k-c1' and 'ev-c1'. The
    // replay test relies on this when it expects "ev-c1" as a closing time.
    void queue(const std::string &id, const char *op_type, const char *type,
               const std::string &entity, const std::string &payload,
               const char *status = "pending")
    {
        sql_exec(*store_, "INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, "
                          "enqueued_at, status, "
                          "entity_type, entity_id) VALUES ('"
                              + id + "', '" + op_type + "', 'k-" + id + "', '" + payload + "', 'ev-"
                              + id + "', 'q', '" + status + "', '" + type + "', '" + entity + "')");
    }
    std::string text(const std::string &sql) { return sql_text(*store_, sql); }
    int64_t number(const std::string &sql) { return sql_int(*store_, sql); }

    std::shared_ptr<Store> store_;
};

TEST_F(LedgerRows, OnlyTheFourTypesHaveATable)
{
    EXPECT_STREQ(ledger_table_of("cash_movement")->table, "ledger_cash");
    EXPECT_STREQ(ledger_table_of("cash_movement")->key, "ckey");
    // Names are matched exactly: a shortened name, another letter case, SQL text and the empty
    // name all give no table.
    for (const char *name : {"cash", "Order", "orders; DROP TABLE kv", ""})
        EXPECT_FALSE(ledger_table_of(name)) << name;
    auto l = store_->lock();
    // Reading with an unknown type fails outright. That differs from a read that succeeds and
    // finds no row, which is why the replay test checks both levels of the result.
    EXPECT_FALSE(ledger_read_row(l.db(), "Order", "x"));
    // Noting an acknowledgement here succeeds although no row "x" was ever written.
    EXPECT_TRUE(ledger_note_ack_seq(l, "record_staff_drink", "x", 4));
}

TEST_F(LedgerRows, AFeedOrderMergesTheLocalRowAndTheServerRowUnderTheClientKey)
{
    // Two rows exist for one sale: C, written locally under the client's key, and S, synced at
    // sequence 12. The fetched payload carries both names, and that lets the write join them.
    write("order", "C", R"({"idempotency_key":"C","total_amount":5})", LedgerWriteOrigin::local());
    // Only the C row gets this mark, so the 1 at the end of "S/12/1" shows that the local row's
    // acknowledgement survives the merge, while the 12 comes from the S row.
    sql_exec(*store_, "UPDATE ledger_orders SET acked=1 WHERE okey='C'");
    write("order", "S", R"({"id":"S"})", LedgerWriteOrigin::synced(12));
    queue("op-s", "void_order", "order", "S", "{}");
    const auto key = write("order", "S", R"({"id":"S","idempotency_key":"C","total_amount":5})",
                           LedgerWriteOrigin::fetched());
    EXPECT_EQ(key, "C");
    EXPECT_EQ(number("SELECT COUNT(*) FROM ledger_orders"), 1);
    EXPECT_EQ(
        text(
            "SELECT server_id || '/' || srv_seq || '/' || acked FROM ledger_orders WHERE okey='C'"),
        "S/12/1");
    // The queued void was aimed at S. It has to follow the row to C, or it would refer to a key
    // that no longer exists.
    EXPECT_EQ(text("SELECT entity_id FROM outbox WHERE id='op-s'"), "C");
}

// No row is stored under C beforehand. K matches the incoming key and T matches the open ticket
// id, so both have to end up as one row under the new key C.
TEST_F(LedgerRows, ARowFoundOnlyByOtherKeysIsReKeyedWithItsLegs)
{
    write("order", "K", R"({"id":"K"})", LedgerWriteOrigin::synced(3));
    write("order", "T", R"({"payment_legs":[{"method":"cash","amount":5}]})",
          LedgerWriteOrigin::local());
    // K has sequence 3 and T now has 9. The joined row is expected to hold 9, so the value of the
    // incoming key's row does not simply win.
    sql_exec(*store_, "UPDATE ledger_orders SET srv_seq=9 WHERE okey='T'");
    queue("op-t", "void_order", "order", "T", "{}");
    auto l = store_->lock();
    // Adoption is called directly here, without a row write after it, so everything checked below
    // is the work of the key change alone.
    auto key = ledger_adopt_server_key(
        l.db(), "order", json::parse(R"({"idempotency_key":"C","open_ticket_id":"T"})"), "K");
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, "C");
    // group_concat would list several keys with commas; a bare "C" proves that K and T are both
    // gone.
    EXPECT_EQ(l.db().execAndGet("SELECT group_concat(okey) FROM ledger_orders").getString(), "C");
    EXPECT_EQ(l.db().execAndGet("SELECT srv_seq FROM ledger_orders WHERE okey='C'").getInt64(), 9);
    // The payment leg was stored under T and has to move with its order.
    EXPECT_EQ(l.db().execAndGet("SELECT COUNT(*) FROM ledger_payments WHERE okey='C'").getInt64(),
              1);
    EXPECT_EQ(l.db().execAndGet("SELECT entity_id FROM outbox WHERE id='op-t'").getString(), "C");
}

TEST_F(LedgerRows, AdoptionWithoutOthersWritesNothing)
{
    // Stored under L with server id S1, so the key and the server id differ and the first case can
    // tell which of them is returned.
    write("order", "L", R"({"id":"S1"})", LedgerWriteOrigin::fetched());
    auto l = store_->lock();
    const std::pair<const char *, const char *> kCases[] = {
        {R"({"id":"S1"})", "L"},                 // found by its server id
        {R"({"idempotency_key":"new"})", "new"}, // nothing stored: the client key
        {R"({})", "in"},                         // nothing at all: the incoming key
    };
    for (const auto &[payload, expected] : kCases) {
        auto key = ledger_adopt_server_key(l.db(), "order", json::parse(payload), "in");
        ASSERT_TRUE(key);
        EXPECT_EQ(*key, expected) << payload;
    }
    // A till keeps the incoming key, even though its id equals the server id of the stored order.
    auto till = ledger_adopt_server_key(l.db(), "till", json::parse(R"({"id":"S1"})"), "t");
    EXPECT_EQ(*till, "t");
}

// One row is rewritten by origin after origin, and each expectation builds on the marks left by
// the writes before it, so the order of the steps matters.
TEST_F(LedgerRows, EachOriginLeavesItsMarks)
{
    // A local write does not take the payload's id as the server id; the fetched write of the same
    // payload does.
    write("order", "o", R"({"id":"srv"})", LedgerWriteOrigin::local());
    EXPECT_EQ(text("SELECT coalesce(server_id,'null') || '/' || origin FROM ledger_orders"),
              "null/local");
    write("order", "o", R"({"id":"srv"})", LedgerWriteOrigin::fetched());
    EXPECT_EQ(text("SELECT server_id FROM ledger_orders"), "srv");
    // The empty payload names no id, yet the server id learned earlier stays. The acknowledgement
    // sets acked and leaves the sequence at 0.
    write("order", "o", R"({})", LedgerWriteOrigin::acked());
    EXPECT_EQ(text("SELECT server_id || '/' || acked || '/' || srv_seq FROM ledger_orders"),
              "srv/1/0");
    sql_exec(*store_, "UPDATE ledger_orders SET ack_seq=70, peer_seq=5");
    write("order", "o", R"({})", LedgerWriteOrigin::local());
    // A local write keeps both marks: 70 + 5 = 75. Had either been cleared to null, the sum would
    // be null too.
    EXPECT_EQ(number("SELECT ack_seq + peer_seq FROM ledger_orders"), 75);
    // A synced write sets the sequence to 40 and clears acked, ack_seq and peer_seq. The coalesce
    // calls are needed because joining text with a null gives null in SQLite.
    write("order", "o", R"({})", LedgerWriteOrigin::synced(40));
    EXPECT_EQ(text("SELECT srv_seq || '/' || acked || '/' || coalesce(ack_seq, 'n') || "
                   "coalesce(peer_seq, 'n') "
                   "FROM ledger_orders"),
              "40/0/nn");
    // Set again so that the 0 expected after the peer write shows a real reset. The peer write
    // also takes the sequence from 40 back to 0.
    sql_exec(*store_, "UPDATE ledger_orders SET acked=1");
    write("order", "o", R"({})", LedgerWriteOrigin::peer(8));
    EXPECT_EQ(text("SELECT srv_seq || '/' || acked || '/' || peer_seq || '/' || origin FROM "
                   "ledger_orders"),
              "0/0/8/peer");
}

TEST_F(LedgerRows, ColumnsTakeTheirDefaultsFromMissingOrMistypedMembers)
{
    // Fractions do not fit the whole-number columns: opening_cash falls back to 0 and
    // closing_cash_system to null. The missing status becomes "open".
    write("till", "t", R"({"closing_cash_system":1.5,"opening_cash":2.5})",
          LedgerWriteOrigin::fetched());
    EXPECT_EQ(
        text("SELECT status || '/' || opening_cash || '/' || coalesce(closing_cash_system, 'null') "
             "FROM ledger_tills"),
        "open/0/null");
    write("order", "o",
          R"({"payment_legs":[{"method":"a","amount":1},{"method":"b","amount":2},7]})",
          LedgerWriteOrigin::fetched());
    EXPECT_EQ(text("SELECT status || '/' || coalesce(tip_is_cash, 'null') FROM ledger_orders"),
              "completed/null");
    // The third leg, 7, is not an object but still takes its place in the list: index 2, empty
    // method, amount 0 and no is_cash give "20n". The ordered subquery fixes the order in which
    // the legs are joined.
    EXPECT_EQ(
        text("SELECT group_concat(idx || method || amount || coalesce(is_cash, 'n'), ',') FROM "
             "(SELECT * FROM ledger_payments ORDER BY idx)"),
        "0a1n,1b2n,20n");
    // Legs that are not a list count as none, and the rows stored by the earlier write are
    // removed.
    write("order", "o", R"({"payment_legs":"none"})", LedgerWriteOrigin::fetched());
    EXPECT_EQ(number("SELECT COUNT(*) FROM ledger_payments"), 0);
    write("refund", "r", R"({})", LedgerWriteOrigin::fetched());
    // A refund without the member gets 0, whereas a payment leg without it gets null.
    EXPECT_EQ(number("SELECT is_cash FROM ledger_refunds"), 0);
    // The stored JSON is compact with its members in order of name.
    write("cash_movement", "c", R"({"b":1, "a":{"z":1,"y":2}})", LedgerWriteOrigin::fetched());
    EXPECT_EQ(text("SELECT raw FROM ledger_cash"), R"({"a":{"y":2,"z":1},"b":1})");
}

TEST_F(LedgerRows, QueuedClosesAndVoidsAreReplayedOverTheRow)
{
    write("till", "t", R"({"id":"t","status":"open"})", LedgerWriteOrigin::synced(4));
    // This close names no closing time, so the command's own event time, "ev-c1", is used.
    queue("c1", "close_till", "till", "t", R"({"request":{"closing_cash_declared":1500.5}})");
    // A dead command is replayed as well: -200 and the 2 held orders occur only here. Its "late"
    // does not replace the closing time "ev-c1".
    queue(
        "c2", "close_till", "till", "t",
        R"({"request":{"closed_at":"late","closing_cash_declared":-200,"held_orders_left_open":2}})",
        "dead");
    // Replaying a queued open must not turn the closed till back to open.
    queue("o1", "open_till", "till", "t", "{}");
    {
        // The block gives the lock back before write() below takes it again.
        auto l = store_->lock();
        ASSERT_TRUE(ledger_replay_pending_ops(l.db(), "till", "t"));
        // A second replay keeps the server's version from before the first.
        ASSERT_TRUE(ledger_replay_pending_ops(l.db(), "till", "t"));
        auto row = ledger_read_row(l.db(), "till", "t");
        ASSERT_TRUE(row && *row);
        EXPECT_EQ((*row)->raw.at("status"), "closed");
        EXPECT_EQ((*row)->raw.at("closed_at"), "ev-c1");
        EXPECT_EQ((*row)->raw.at("closing_cash_declared"), -200);
        EXPECT_EQ((*row)->raw.at("held_orders_left_open"), 2);
        // Replay changes the content of the row but not its marks: the origin and sequence 4 are
        // still those of the sync.
        EXPECT_EQ((*row)->origin, "server");
        EXPECT_EQ((*row)->srv_seq, 4);
        ASSERT_TRUE((*row)->srv);
        EXPECT_EQ((*row)->srv->at("status"), "open");
    }
    write("order", "o", R"({"status":"completed"})", LedgerWriteOrigin::local());
    sql_exec(*store_, "UPDATE ledger_orders SET acked=1");
    // An empty reason is stored as "other" and an empty note as null.
    queue("v1", "void_order", "order", "o", R"({"request":{"reason":"","note":""}})");
    auto l = store_->lock();
    ASSERT_TRUE(ledger_replay_pending_ops(l.db(), "order", "o"));
    auto row = ledger_read_row(l.db(), "order", "o");
    EXPECT_EQ((*row)->raw.at("status"), "voided");
    EXPECT_EQ((*row)->raw.at("void_reason"), "other");
    EXPECT_TRUE((*row)->raw.at("void_note").is_null());
    EXPECT_EQ((*row)->origin, "local");
    // The row was only ever written locally, so there is no server version to keep beside it.
    EXPECT_FALSE((*row)->srv);
    EXPECT_TRUE((*row)->acked);
}

} // namespace
