// Ledger rows: where a write puts a row (key adoption), the marks each origin leaves, the
// replay of queued commands over a row, and a till's spot views.
#include "core/testing/store_test_support.h"

#include "core/ledger/replay.h"
#include "core/ledger/rows.h"
#include "core/ledger/spot_views.h"
#include "core/ledger/staff_drinks.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

// Each test gets its own store, so row counts start from nothing. The helpers write and queue take
// the store's lock themselves and drop it on return. A test that holds a lock of its own therefore
// works through db and l.db(), and closes that block before it goes back to the helpers.
class LedgerRows : public ::testing::Test
{
protected:
    void SetUp() override { store_ = open_store_or_fail(""); }

    // Returns the key the row ended up under, which adoption can make different from the key
    // passed in. A refused write is recorded as a test failure and gives an empty string, so the
    // test runs on. Payloads that are meant to be refused call ledger_write_row directly.
    std::string write(const char *type, const std::string &key, const char *payload,
                      WriteOrigin origin, int64_t seq = 0,
                      const std::optional<json::value> &server = {})
    {
        auto l = store_->lock();
        LedgerDb db(l);
        auto written = ledger_write_row(db, type, key, json::parse(payload), origin, seq, server);
        EXPECT_TRUE(written) << (written ? "" : written.error().display());
        return written ? *written : std::string();
    }
    // Derives the other texts from id: "c1" gets the idempotency key "k-c1" and the event time
    // "ev-c1", which the replay test later finds as closed_at. synced_at is not set here, so an
    // "acked" command counts as still being acknowledged until a test fills it in.
    void queue(const std::string &id, const char *op_type, const char *type,
               const std::string &entity, const std::string &payload,
               const char *status = "pending")
    {
        auto l = store_->lock();
        SQLite::Statement st(l.db(), "INSERT INTO outbox(id, op_type, idempotency_key, payload, "
                                     "event_at, enqueued_at, status, entity_type, entity_id) "
                                     "VALUES (?1, ?2, ?3, ?4, ?5, 'q', ?6, ?7, ?8)");
        st.bind(1, id);
        st.bind(2, op_type);
        st.bind(3, "k-" + id);
        st.bind(4, payload);
        st.bind(5, "ev-" + id);
        st.bind(6, status);
        st.bind(7, type);
        st.bind(8, entity);
        st.exec();
    }
    std::string text(const std::string &sql) { return sql_text(*store_, sql); }
    int64_t number(const std::string &sql) { return sql_int(*store_, sql); }

    std::shared_ptr<Store> store_;
};

TEST_F(LedgerRows, OnlyTheFourTypesHaveATable)
{
    // The type name is not the table name: "cash_movement" lives in ledger_cash under ckey. The
    // lookup takes the exact type name, so neither the short form "cash" nor the capitalised
    // "Order" finds a table.
    EXPECT_STREQ(ledger_table_of("cash_movement")->table, "ledger_cash");
    EXPECT_STREQ(ledger_table_of("cash_movement")->key, "ckey");
    for (const char *name : {"cash", "Order", "orders; DROP TABLE kv", ""})
        EXPECT_FALSE(ledger_table_of(name)) << name;
    auto l = store_->lock();
    LedgerDb db(l);
    // Another name is an error value, never an abort.
    auto read = ledger_read_row(db, "Order", "x");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().display(), "internal: ledger type");
    EXPECT_FALSE(ledger_write_row(db, "orders", "x", json::object(), WriteOrigin::Fetched));
    EXPECT_FALSE(ledger_stash_server_version(db, "cash", "x", json::object(), 1));
    // Unlike the write and the stash above, noting an acknowledgement for a type without a ledger
    // table succeeds. Commands such as staff drinks can be acknowledged through the same call
    // without an error.
    EXPECT_TRUE(ledger_note_ack_seq(db, "record_staff_drink", "x", 4));
}

TEST_F(LedgerRows, UnparsableStoredJsonReadsAsNullOrNone)
{
    write("order", "o", R"({})", WriteOrigin::Fetched);
    // The columns are spoilt by SQL because a write stores serialized JSON. The two differ when
    // read back: a broken raw becomes JSON null, a broken srv_raw becomes no server version at
    // all, and the read itself still succeeds.
    sql_exec(*store_, "UPDATE ledger_orders SET raw='not json', srv_raw='{'");
    auto l = store_->lock();
    LedgerDb db(l);
    auto row = ledger_read_row(db, "order", "o");
    ASSERT_TRUE(row && *row);
    EXPECT_TRUE((*row)->raw.is_null());
    EXPECT_FALSE((*row)->srv);
}

TEST_F(LedgerRows, AFeedOrderMergesTheLocalRowAndTheServerRowUnderTheClientKey)
{
    write("order", "C", R"({"idempotency_key":"C","total_amount":5})", WriteOrigin::Local);
    // The marks are spread over two rows on purpose: acked sits on C, while the server id and
    // sequence 12 come with S. The fetched write below passes sequence 0, so "S/12/1" can only
    // come from merging both rows.
    sql_exec(*store_, "UPDATE ledger_orders SET acked=1 WHERE okey='C'");
    write("order", "S", R"({"id":"S"})", WriteOrigin::Feed, 12);
    queue("op-s", "void_order", "order", "S", "{}");
    const auto key = write("order", "S", R"({"id":"S","idempotency_key":"C","total_amount":5})",
                           WriteOrigin::Fetched);
    EXPECT_EQ(key, "C");
    EXPECT_EQ(number("SELECT COUNT(*) FROM ledger_orders"), 1);
    EXPECT_EQ(
        text(
            "SELECT server_id || '/' || srv_seq || '/' || acked FROM ledger_orders WHERE okey='C'"),
        "S/12/1");
    EXPECT_EQ(text("SELECT entity_id FROM outbox WHERE id='op-s'"), "C");
}

// Here no row is stored under the client key C. K is found by the incoming key and T by
// open_ticket_id, and both fold into one new key.
TEST_F(LedgerRows, ARowFoundOnlyByOtherKeysIsReKeyedWithItsLegs)
{
    write("order", "K", R"({"id":"K"})", WriteOrigin::Feed, 3);
    write("order", "T", R"({"payment_legs":[{"method":"cash","amount":5}]})", WriteOrigin::Local);
    sql_exec(*store_, "UPDATE ledger_orders SET srv_seq=9 WHERE okey='T'");
    queue("op-t", "void_order", "order", "T", "{}");
    auto l = store_->lock();
    LedgerDb db(l);
    // Adoption is called alone, without the row write that normally follows, so the checks below
    // see only what the merge itself moved.
    auto key = ledger_adopt_server_key(
        db, "order", json::parse(R"({"idempotency_key":"C","open_ticket_id":"T"})"), "K",
        WriteOrigin::Feed);
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, "C");
    EXPECT_EQ(l.db().execAndGet("SELECT group_concat(okey) FROM ledger_orders").getString(), "C");
    // Of the sequences 3 on K and 9 on T the higher one survives. A lower one would make the
    // merged row look older to the feed than it is.
    EXPECT_EQ(l.db().execAndGet("SELECT srv_seq FROM ledger_orders WHERE okey='C'").getInt64(), 9);
    // The payment leg was stored under T. Legs are tied to their order by okey, so they have to
    // move with it or the merged sale would lose them.
    EXPECT_EQ(l.db().execAndGet("SELECT COUNT(*) FROM ledger_payments WHERE okey='C'").getInt64(),
              1);
    EXPECT_EQ(l.db().execAndGet("SELECT entity_id FROM outbox WHERE id='op-t'").getString(), "C");
}

// Adoption moved every command that ever named the merged row, settled ones included: with a
// service answering one id twice, each acknowledgement moved all the commands of the sales
// merged before it, and draining slowed down with every sale. Commands still to send, refused
// ones and the one being acknowledged (its synced_at not yet set) follow the entity; settled
// ones stay.
TEST_F(LedgerRows, AdoptionMovesOnlyTheCommandsThatAreNotSettled)
{
    write("order", "old", R"({"id":"S","idempotency_key":"old"})", WriteOrigin::Acked);
    queue("pending", "void_order", "order", "old", "{}");
    queue("dead", "attach_customer", "order", "old", "{}", "dead");
    queue("settled", "create_order", "order", "old", "{}", "acked");
    queue("acking", "create_order", "order", "old", "{}", "acked");
    // The CASE has no ELSE, so the other three commands get NULL. "settled" and "acking" both have
    // the status "acked", and synced_at is all that separates them.
    sql_exec(*store_, "UPDATE outbox SET synced_at=CASE id WHEN 'settled' THEN 5 END");
    EXPECT_EQ(write("order", "new", R"({"id":"S","idempotency_key":"new"})", WriteOrigin::Acked),
              "new");
    // The inner SELECT sorts by id so that the joined text has a fixed order. The refused command
    // "dead" moves along with the pending one; only "settled" keeps the old key.
    EXPECT_EQ(text("SELECT group_concat(id || '=' || entity_id, ',') FROM (SELECT id, entity_id "
                   "FROM outbox ORDER BY id)"),
              "acking=new,dead=new,pending=new,settled=old");
}

// An acknowledgement marks its command settled in the same write as acknowledged, before the
// fold: the command the connection is acknowledging still follows its entity, and the other
// settled ones stay.
TEST_F(LedgerRows, TheCommandBeingAcknowledgedFollowsItsEntityThoughSettled)
{
    write("order", "old", R"({"id":"S","idempotency_key":"old"})", WriteOrigin::Acked);
    queue("settled", "create_order", "order", "old", "{}", "acked");
    queue("acking", "create_order", "order", "old", "{}", "acked");
    // Both commands now carry a synced_at, so the columns can no longer tell which one is being
    // acknowledged. That has to come from the connection.
    sql_exec(*store_, "UPDATE outbox SET synced_at=5");
    // The sequence is read before the block below takes the lock, because number goes through the
    // store on its own.
    const int64_t acking = number("SELECT seq FROM outbox WHERE id='acking'");
    {
        auto l = store_->lock();
        // This must come before the write, since adoption runs inside ledger_write_row and looks
        // up the command there. The mark is set on this lock, which is why the test does not use
        // the write helper, with its separate lock.
        l.set_acknowledging(acking);
        LedgerDb db(l);
        auto written = ledger_write_row(db, "order", "new",
                                        json::parse(R"({"id":"S","idempotency_key":"new"})"),
                                        WriteOrigin::Acked);
        ASSERT_TRUE(written);
        EXPECT_EQ(*written, "new");
    }
    EXPECT_EQ(text("SELECT group_concat(id || '=' || entity_id, ',') FROM (SELECT id, entity_id "
                   "FROM outbox ORDER BY id)"),
              "acking=new,settled=old");
}

// Shows the order in which a key is chosen when there is nothing to merge: a stored row that
// matches, then the client key in the payload, then the incoming key.
TEST_F(LedgerRows, AdoptionWithoutOthersWritesNothing)
{
    write("order", "L", R"({"id":"S1"})", WriteOrigin::Fetched);
    auto l = store_->lock();
    LedgerDb db(l);
    const std::pair<const char *, const char *> kCases[] = {
        {R"({"id":"S1"})", "L"},                 // found by its server id
        {R"({"idempotency_key":"new"})", "new"}, // nothing stored: the client key
        {R"({})", "in"},                         // nothing at all: the incoming key
    };
    for (const auto &[payload, expected] : kCases) {
        auto key = ledger_adopt_server_key(db, "order", json::parse(payload), "in",
                                           WriteOrigin::Fetched);
        ASSERT_TRUE(key);
        EXPECT_EQ(*key, expected) << payload;
    }
    // A till is not re-keyed: the incoming key "t" comes back although the payload's id is "S1".
    auto till = ledger_adopt_server_key(db, "till", json::parse(R"({"id":"S1"})"), "t",
                                        WriteOrigin::Feed);
    EXPECT_EQ(*till, "t");
}

// The same order reference on two tills is two sales: the feed's copy of one must not swallow
// the other and its queued void.
TEST_F(LedgerRows, AnOrderReferenceAdoptsOnlyTheSameSaleOnTheSameTill)
{
    write("order", "A",
          R"({"idempotency_key":"A","order_ref":"T1-17","branch_id":"b","till_id":"t1"})",
          WriteOrigin::Local);
    write("order", "B",
          R"({"idempotency_key":"B","order_ref":"T1-17","branch_id":"b","till_id":"t2"})",
          WriteOrigin::Local);
    queue("void-a", "void_order", "order", "A", "{}");
    queue("void-b", "void_order", "order", "B", "{}");
    // Another till, a row naming another client key, a row with queued work: none merges.
    write("order", "S1", R"({"id":"S1","order_ref":"T1-17","branch_id":"b","till_id":"t3"})",
          WriteOrigin::Feed, 5);
    // The reference and the till t2 match row B, but the payload names the client key Z while B
    // has its own, so they are two sales.
    write("order", "S2",
          R"({"id":"S2","idempotency_key":"Z","order_ref":"T1-17","branch_id":"b","till_id":"t2"})",
          WriteOrigin::Feed, 6);
    write("order", "S3", R"({"id":"S3","order_ref":"T1-17","branch_id":"b","till_id":"t1"})",
          WriteOrigin::Feed, 7);
    // A and B stay as they were and S1, S2 and S3 each get a row, which makes five. S3 stays apart
    // from A, on the same till, only because A has a queued void.
    EXPECT_EQ(number("SELECT COUNT(*) FROM ledger_orders"), 5);
    EXPECT_EQ(text("SELECT group_concat(entity_id, ',') FROM (SELECT entity_id FROM outbox "
                   "ORDER BY seq)"),
              "A,B");

    // The sale's own answer (same client key) still lands on its row.
    write("order", "S4",
          R"({"id":"S4","idempotency_key":"B","order_ref":"T1-17","branch_id":"b","till_id":"t2"})",
          WriteOrigin::Feed, 8);
    // The client key decides before the reference: S4 lands on B although B has a queued void, and
    // the count stays at five because no row S4 was made.
    EXPECT_EQ(text("SELECT server_id FROM ledger_orders WHERE okey='B'"), "S4");
    EXPECT_EQ(number("SELECT COUNT(*) FROM ledger_orders"), 5);

    // A plain row with the same reference on the same till, no key of its own, merges.
    write("order", "P", R"({"order_ref":"R9","branch_id":"b","till_id":"t1"})",
          WriteOrigin::Fetched);
    // P has no client key and no queued work, so the reference and till are enough. S5 brings no
    // client key either, so the row keeps the key P and only gains the server id.
    write("order", "S5", R"({"id":"S5","order_ref":"R9","branch_id":"b","till_id":"t1"})",
          WriteOrigin::Feed, 9);
    EXPECT_EQ(text("SELECT okey || '/' || server_id FROM ledger_orders WHERE order_ref='R9'"),
              "P/S5");

    // The same plain row on another till is another sale: only the till tells them apart.
    write("order", "Q", R"({"order_ref":"R7","branch_id":"b","till_id":"t2","total_amount":300})",
          WriteOrigin::Fetched);
    write("order", "S6", R"({"id":"S6","order_ref":"R7","branch_id":"b","till_id":"t1"})",
          WriteOrigin::Feed, 10);
    // Q still shows 300, so the feed's copy did not overwrite it. The 0 on S6 is the default for a
    // payload without total_amount.
    EXPECT_EQ(text("SELECT group_concat(okey || '/' || till_id || '/' || total_amount, ',') FROM "
                   "(SELECT * FROM ledger_orders WHERE order_ref='R7' ORDER BY okey)"),
              "Q/t2/300,S6/t1/0");
}

// A fetched payload of this shape would fold both rows into C, as in the merge test above. With
// the origin Peer the incoming key is kept, whatever client key the payload names.
TEST_F(LedgerRows, APeerCopyNeverTakesOverTheDevicesOwnRows)
{
    write("order", "C", R"({"idempotency_key":"C","total_amount":5})", WriteOrigin::Local);
    write("order", "Q", R"({"id":"Q","total_amount":9})", WriteOrigin::Feed, 3);
    queue("void-q", "void_order", "order", "Q", "{}");
    // Would merge C (local) and Q (queued work) under C: nothing is merged or re-keyed; the copy
    // lands on Q, whose queued void the caller replays over it, and C keeps the device's view.
    const auto key = write("order", "Q", R"({"id":"Q","idempotency_key":"C","total_amount":1})",
                           WriteOrigin::Peer, 40);
    EXPECT_EQ(key, "Q");
    // Only Q changes, from 9 to 1 and to the origin "peer". C keeps its 5 and its local origin,
    // although the peer's payload names it.
    EXPECT_EQ(text("SELECT group_concat(okey || ':' || origin || ':' || total_amount, ',') FROM "
                   "(SELECT * FROM ledger_orders ORDER BY okey)"),
              "C:local:5,Q:peer:1");
    EXPECT_EQ(text("SELECT entity_id FROM outbox"), "Q");

    // Amounts out of range are refused before anything is touched.
    auto l = store_->lock();
    LedgerDb db(l);
    // 100000000000000001 is one more than 10 to the power of 17, tried with both signs. Text and
    // fractions are refused as well, and the check reaches into payment legs, taxes, tips, service
    // charges and a till's declared cash, not just the totals.
    const std::pair<const char *, const char *> kBad[] = {
        {"order", R"({"id":"N","total_amount":100000000000000001})"},
        {"order", R"({"id":"N","total_amount":"5"})"},
        {"order", R"({"id":"N","payment_legs":[{"method":"cash","amount":-100000000000000001}]})"},
        {"order", R"({"id":"N","tip_amount":1.5})"},
        {"order", R"({"id":"N","tax_amount":100000000000000001})"},
        {"refund", R"({"id":"N","amount":5,"tax_amount":100000000000000001})"},
        {"refund", R"({"id":"N","amount":5,"service_charge_amount":"1"})"},
        {"till", R"({"id":"N","closing_cash_declared":-100000000000000001})"},
    };
    for (const auto &[type, payload] : kBad) {
        auto written = ledger_write_row(db, type, "N", json::parse(payload), WriteOrigin::Peer, 1);
        ASSERT_FALSE(written) << payload;
        EXPECT_EQ(written.error().kind(), CoreError::Kind::invalid) << payload;
    }
    // Two orders, C and Q, are left from before the loop. A refused payload must leave no row N
    // behind, not even one without its legs.
    EXPECT_EQ(l.db().execAndGet("SELECT COUNT(*) FROM ledger_orders").getInt64(), 2);
    EXPECT_EQ(l.db().execAndGet("SELECT COUNT(*) FROM ledger_refunds").getInt64(), 0);
}

TEST_F(LedgerRows, EachOriginLeavesItsMarks)
{
    // A local write does not take the payload's id as the server id: the column stays null until
    // the fetched write with the same payload fills it.
    write("order", "o", R"({"id":"srv"})", WriteOrigin::Local);
    EXPECT_EQ(text("SELECT coalesce(server_id,'null') || '/' || origin FROM ledger_orders"),
              "null/local");
    write("order", "o", R"({"id":"srv"})", WriteOrigin::Fetched);
    EXPECT_EQ(text("SELECT server_id FROM ledger_orders"), "srv");
    // An empty payload does not wipe the server id learned earlier. The acknowledgement sets acked
    // but leaves srv_seq at 0, since only the feed gives a row its sequence.
    write("order", "o", R"({})", WriteOrigin::Acked);
    EXPECT_EQ(text("SELECT server_id || '/' || acked || '/' || srv_seq FROM ledger_orders"),
              "srv/1/0");
    sql_exec(*store_, "UPDATE ledger_orders SET ack_seq=70, peer_seq=5");
    write("order", "o", R"({})", WriteOrigin::Fetched);
    // 70 + 5 = 75 shows that a fetched copy keeps both marks. Had either been cleared, the sum
    // would be NULL, not a smaller number.
    EXPECT_EQ(number("SELECT ack_seq + peer_seq FROM ledger_orders"), 75);
    // Once the feed delivers the row, its sequence 40 takes over, and acked, ack_seq and peer_seq
    // are cleared; the letter n stands for NULL in the check.
    write("order", "o", R"({})", WriteOrigin::Feed, 40);
    EXPECT_EQ(text("SELECT srv_seq || '/' || acked || '/' || coalesce(ack_seq, 'n') || "
                   "coalesce(peer_seq, 'n') "
                   "FROM ledger_orders"),
              "40/0/nn");
    sql_exec(*store_, "UPDATE ledger_orders SET acked=1");
    // A peer's copy claims its own sequence in peer_seq and sets srv_seq back from 40 to 0, so the
    // row no longer counts as seen through the feed.
    write("order", "o", R"({})", WriteOrigin::Peer, 8);
    EXPECT_EQ(text("SELECT srv_seq || '/' || acked || '/' || peer_seq || '/' || origin FROM "
                   "ledger_orders"),
              "0/0/8/peer");
    // A peer's copy does not replace the device's own view.
    write("order", "o", R"({"total_amount":3})", WriteOrigin::Local);
    // The write reports success even though nothing of it is kept: the total stays 3 and the
    // origin stays local. Callers cannot read from the result whether the peer's copy was used.
    write("order", "o", R"({"total_amount":4})", WriteOrigin::Peer, 9);
    EXPECT_EQ(text("SELECT origin || '/' || total_amount FROM ledger_orders"), "local/3");
}

TEST_F(LedgerRows, StashAndAckSequenceMoveOnlyTheirMarks)
{
    write("till", "t", R"({"id":"t","status":"open"})", WriteOrigin::Local);
    sql_exec(*store_, "UPDATE ledger_tills SET acked=1, ack_seq=55");
    auto l = store_->lock();
    LedgerDb db(l);
    ASSERT_TRUE(ledger_stash_server_version(db, "till", "t", json::parse(R"({"b":1,"a":2})"), 0));
    // srv_seq is still 0 here, so 40 is ignored only because it is lower than the stored 55. The
    // later 60 does raise the mark.
    ASSERT_TRUE(ledger_note_ack_seq(db, "till", "t", 40));
    EXPECT_EQ(l.db()
                  .execAndGet("SELECT srv_raw || '/' || srv_seq || '/' || origin || '/' || ack_seq "
                              "|| '/' || json_extract(raw, '$.status') FROM ledger_tills")
                  .getString(),
              R"({"a":2,"b":1}/0/local/55/open)");
    ASSERT_TRUE(ledger_note_ack_seq(db, "till", "t", 60));
    // A stash with a sequence above 0 moves srv_seq to 7; the one above with 0 left it alone. From
    // here on the acknowledgement mark is frozen.
    ASSERT_TRUE(ledger_stash_server_version(db, "till", "t", json::object(), 7));
    // The feed has seen the row now: the ack mark stays where it was.
    ASSERT_TRUE(ledger_note_ack_seq(db, "till", "t", 90));
    EXPECT_EQ(l.db().execAndGet("SELECT srv_seq || '/' || ack_seq FROM ledger_tills").getString(),
              "7/60");
    // Stashing for a key that has no row is a success, not an error.
    EXPECT_TRUE(ledger_stash_server_version(db, "till", "missing", json::object(), 7));
}

TEST_F(LedgerRows, PendingAndQueuedOpsCountTheirStatuses)
{
    queue("d", "void_order", "order", "o-dead", "{}", "dead");
    queue("a", "void_order", "order", "o-acked", "{}", "acked");
    queue("i", "void_order", "order", "o-inflight", "{}", "inflight");
    auto l = store_->lock();
    LedgerDb db(l);
    struct Case
    {
        const char *entity;
        bool pending;
        bool queued;
    };
    // A refused command counts as queued but not as pending, so it still protects its row from
    // merging while it no longer shapes the view. An acknowledged one counts as neither, and one
    // in flight as both.
    for (const Case &c : {Case{"o-dead", false, true}, Case{"o-acked", false, false},
                          Case{"o-inflight", true, true}}) {
        EXPECT_EQ(*ledger_has_pending_ops(db, "order", c.entity), c.pending) << c.entity;
        EXPECT_EQ(*ledger_has_queued_ops(db, "order", c.entity), c.queued) << c.entity;
    }
    // The entity type is part of the match: the same id asked for as a till finds nothing.
    EXPECT_FALSE(*ledger_has_queued_ops(db, "till", "o-dead"));
}

TEST_F(LedgerRows, ClientKeysAndFeedCursorsReadStrictly)
{
    // Each type has its own field: idempotency_key for orders, client_ref for refunds and cash
    // movements, with the id as the fallback. A till goes by its id even when it carries an
    // idempotency_key. A value of the wrong type, or a payload that is no object, gives no key.
    const std::tuple<const char *, const char *, std::optional<std::string>> kKeys[] = {
        {"order", R"({"idempotency_key":"","id":"S"})", "S"},
        {"refund", R"({"client_ref":5})", std::nullopt},
        {"cash_movement", R"({"client_ref":"c","id":"S"})", "c"},
        {"till", R"({"idempotency_key":"k","id":"t"})", "t"},
        {"order", R"([1])", std::nullopt},
    };
    for (const auto &[type, payload, expected] : kKeys)
        EXPECT_EQ(ledger_client_key_of(type, json::parse(payload)), expected) << payload;

    // The whole text must be one number with at most one sign: "12a" gives 0, not 12, and a value
    // too large gives 0 instead of the nearest limit. INT64_MIN must still read, which would fail
    // if the digits were parsed as a positive int64_t and then negated.
    const std::pair<const char *, int64_t> kCursors[] = {
        {"17", 17},
        {"+17", 17},
        {"-3", -3},
        {"-", 0},
        {"12a", 0},
        {" 1", 0},
        {"+-1", 0},
        {"99999999999999999999", 0},
        {"-9223372036854775808", INT64_MIN},
    };
    for (const auto &[value, expected] : kCursors) {
        sql_exec(*store_, std::string("INSERT OR REPLACE INTO kv(k, v, updated_at) VALUES "
                                      "('sync:next:b', '")
                              + value + "', 'x')");
        auto l = store_->lock();
        LedgerDb db(l);
        EXPECT_EQ(*sync_next_seq(db, "b"), expected) << value;
    }
    auto l = store_->lock();
    LedgerDb db(l);
    // A branch without a cursor reads as 0, the same as an unreadable one.
    EXPECT_EQ(*sync_next_seq(db, "absent"), 0);
}

TEST_F(LedgerRows, ColumnsTakeTheirDefaultsFromMissingOrMistypedMembers)
{
    // A fetched row is not refused for fractions as a peer's is: opening_cash falls back to 0 and
    // closing_cash_system to NULL, so an unknown closing amount does not look like a count of
    // zero.
    write("till", "t", R"({"closing_cash_system":1.5,"opening_cash":2.5})", WriteOrigin::Fetched);
    EXPECT_EQ(
        text("SELECT status || '/' || opening_cash || '/' || coalesce(closing_cash_system, 'null') "
             "FROM ledger_tills"),
        "open/0/null");
    write("order", "o",
          R"({"payment_legs":[{"method":"a","amount":1},{"method":"b","amount":2},7]})",
          WriteOrigin::Fetched);
    EXPECT_EQ(text("SELECT status || '/' || coalesce(tip_is_cash, 'null') FROM ledger_orders"),
              "completed/null");
    // The third leg, 7, is no object but keeps its place: "20n" is index 2, no method, amount 0
    // and an unknown is_cash, not the number 20.
    EXPECT_EQ(
        text("SELECT group_concat(idx || method || amount || coalesce(is_cash, 'n'), ',') FROM "
             "(SELECT * FROM ledger_payments ORDER BY idx)"),
        "0a1n,1b2n,20n");
    // Each write replaces the legs as a whole, so a payload without a readable list leaves none of
    // the old ones.
    write("order", "o", R"({"payment_legs":"none"})", WriteOrigin::Fetched);
    EXPECT_EQ(number("SELECT COUNT(*) FROM ledger_payments"), 0);
    // Deleting the order takes its legs along.
    write("order", "o", R"({"payment_legs":[{"method":"a","amount":1}]})", WriteOrigin::Fetched);
    {
        auto l = store_->lock();
        LedgerDb db(l);
        // The result is the number of rows deleted, so deleting a missing row is a success with 0.
        EXPECT_EQ(*ledger_delete_row(db, "order", "o"), 1);
        EXPECT_EQ(*ledger_delete_row(db, "order", "o"), 0);
    }
    EXPECT_EQ(number("SELECT COUNT(*) FROM ledger_payments"), 0);
    write("refund", "r", R"({})", WriteOrigin::Fetched);
    // A refund without a method is stored as not cash, whereas an order's leg above keeps NULL for
    // unknown.
    EXPECT_EQ(number("SELECT is_cash FROM ledger_refunds"), 0);
    // The stored JSON is compact with its members in order of name.
    write("cash_movement", "c", R"({"b":1, "a":{"z":1,"y":2}})", WriteOrigin::Fetched);
    EXPECT_EQ(text("SELECT raw FROM ledger_cash"), R"({"a":{"y":2,"z":1},"b":1})");
    // A write without a server version clears a stashed one.
    write("cash_movement", "c", R"({})", WriteOrigin::Fetched, 0, json::parse(R"({"x":1})"));
    EXPECT_EQ(text("SELECT srv_raw FROM ledger_cash"), R"({"x":1})");
    write("cash_movement", "c", R"({})", WriteOrigin::Fetched);
    EXPECT_EQ(number("SELECT srv_raw IS NULL FROM ledger_cash"), 1);
}

TEST_F(LedgerRows, QueuedClosesAndVoidsAreReplayedOverTheRow)
{
    write("till", "t", R"({"id":"t","status":"open"})", WriteOrigin::Feed, 4);
    queue("c1", "close_till", "till", "t", R"({"request":{"closing_cash_declared":1500.5}})");
    // The closes are applied in queue order and the last declared amount wins, so 1500.5 gives way
    // to -200. closed_at stays "ev-c1", the event time of the first close, although this one
    // brings its own.
    queue(
        "c2", "close_till", "till", "t",
        R"({"request":{"closed_at":"late","closing_cash_declared":-200,"held_orders_left_open":2}})",
        "inflight");
    // A refused close no longer shapes the view.
    queue("c3", "close_till", "till", "t", R"({"request":{"closing_cash_declared":999}})", "dead");
    // Also pending and queued last, yet the replay below still ends with the status "closed".
    queue("o1", "open_till", "till", "t", "{}");
    {
        auto l = store_->lock();
        LedgerDb db(l);
        ASSERT_TRUE(ledger_replay_pending_ops(db, "till", "t"));
        // A second replay keeps the server's version from before the first.
        ASSERT_TRUE(ledger_replay_pending_ops(db, "till", "t"));
        auto row = ledger_read_row(db, "till", "t");
        ASSERT_TRUE(row && *row);
        EXPECT_EQ((*row)->raw.at("status"), "closed");
        EXPECT_EQ((*row)->raw.at("closed_at"), "ev-c1");
        EXPECT_EQ((*row)->raw.at("closing_cash_declared"), -200);
        EXPECT_EQ((*row)->raw.at("held_orders_left_open"), 2);
        EXPECT_EQ((*row)->origin, "server");
        EXPECT_EQ((*row)->srv_seq, 4);
        ASSERT_TRUE((*row)->srv);
        // The first replay puts the server's copy aside. If the second stashed the row as it then
        // stood, this would read "closed" and the server's view would be lost.
        EXPECT_EQ((*row)->srv->at("status"), "open");
    }
    write("order", "o", R"({"status":"completed"})", WriteOrigin::Local);
    sql_exec(*store_, "UPDATE ledger_orders SET acked=1");
    queue("v1", "void_order", "order", "o", R"({"request":{"reason":"","note":""}})");
    {
        auto l = store_->lock();
        LedgerDb db(l);
        ASSERT_TRUE(ledger_replay_pending_ops(db, "order", "o"));
        auto row = ledger_read_row(db, "order", "o");
        EXPECT_EQ((*row)->raw.at("status"), "voided");
        EXPECT_EQ((*row)->raw.at("void_reason"), "other");
        EXPECT_TRUE((*row)->raw.at("void_note").is_null());
        EXPECT_EQ((*row)->origin, "local");
        // The device wrote this row itself, so there is no server version to put aside.
        EXPECT_FALSE((*row)->srv);
        EXPECT_TRUE((*row)->acked);
    }
    // A peer row stays the peer's, with its claimed sequence and its acked mark.
    write("order", "p", R"({"status":"completed"})", WriteOrigin::Peer, 33);
    sql_exec(*store_, "UPDATE ledger_orders SET acked=1 WHERE okey='p'");
    queue("v2", "void_order", "order", "p", R"({"request":{"reason":"x"}})");
    auto l = store_->lock();
    LedgerDb db(l);
    ASSERT_TRUE(ledger_replay_pending_ops(db, "order", "p"));
    // A plain peer write clears acked, so the 1 here shows that the replay changes the content and
    // keeps the marks.
    EXPECT_EQ(l.db()
                  .execAndGet("SELECT origin || '/' || peer_seq || '/' || srv_seq || '/' || acked "
                              "|| '/' || status FROM ledger_orders WHERE okey='p'")
                  .getString(),
              "peer/33/0/1/voided");
}

TEST_F(LedgerRows, ATillsSpotViewsFollowItsServerWrites)
{
    // Even a refused command counts as the device's own copy of the view, so the server's
    // "v-queued" in the payload below must not be stored beside it.
    queue("sv", "spot_report_view", "spot_report_view", "v-queued", "{}", "dead");
    write("till", "t",
          R"({"id":"t","spot_views":[
              {"id":"v1","viewed_at":"2026-01-01T10:00:00+02:00","viewed_by_name":"A"},
              {"id":"v2","till_id":"other","viewed_at":"2026-01-01T09:30:00Z","printed":true},
              {"id":"v3","till_id":7,"viewed_at":"2026-01-01 08:30:00 UTC","approved_by_name":""},
              {"id":"","viewed_at":"x"}, 5,
              {"id":"v-queued","viewed_at":"2026-01-01T07:00:00Z"},
              {"id":"v0","viewed_at":"later?"}]})",
          WriteOrigin::Feed, 1);
    // v2 keeps the till it names itself, while v3, whose till_id is a number, gets the till's key,
    // in the column and in the stored JSON alike. Entries without a usable id are dropped.
    EXPECT_EQ(text("SELECT group_concat(id || '@' || till_id, ',') FROM (SELECT * FROM "
                   "ledger_spot_views ORDER BY id)"),
              "v0@t,v1@t,v2@other,v3@t");
    EXPECT_EQ(text("SELECT json_extract(raw, '$.till_id') FROM ledger_spot_views WHERE id='v3'"),
              "t");
    // A local write of the till leaves the table alone.
    write("till", "t", R"({"id":"t","spot_views":[{"id":"v9"}]})", WriteOrigin::Local);
    EXPECT_EQ(number("SELECT COUNT(*) FROM ledger_spot_views WHERE id='v9'"), 0);

    // The outbox holds a single command, so no WHERE is needed. Pointing it at v1 is what makes
    // that view pending below.
    sql_exec(*store_, "UPDATE outbox SET status='pending', entity_id='v1'");
    auto l = store_->lock();
    LedgerDb db(l);
    // v2 is missing from the result because it belongs to "other". In UTC v1 is 08:00 and v3 is
    // 08:30; sorted as text, v3 would come first.
    auto views = ledger_spot_views_of(db, "t");
    ASSERT_TRUE(views);
    std::vector<std::string> order;
    for (const auto &v : *views)
        order.push_back(v.id);
    // Unreadable times first, then by instant: 10:00+02:00 is before 08:30 written as "UTC".
    EXPECT_EQ(order, (std::vector<std::string>{"v0", "v1", "v3"}));
    EXPECT_TRUE((*views)[1].pending);
    EXPECT_EQ((*views)[1].viewed_by_name, "A");
    EXPECT_FALSE((*views)[2].approved_by_name);
    EXPECT_TRUE(ledger_spot_views_of(db, "none")->empty());
}

} // namespace

namespace {

TEST_F(LedgerRows, StaffDrinksAreKeptPerBranchAndDay)
{
    auto l = store_->lock();
    LedgerDb db(l);
    // The date keeps only its day. Quantities become whole numbers that are not negative: -2 is
    // stored as 0 and 1.5 as 1, and a missing quantity counts as 1.
    const std::tuple<const char *, const char *, const char *> kDrinks[] = {
        {R"({"id":"d1","branch_id":"b","business_date":"2026-12-17T09:00:00+02:00","quantity":-2})",
         "d1", "2026-12-17/0"},
        {R"({"id":"d2","branch_id":"b","business_date":"2026-12-17","quantity":1.5})", "d2",
         "2026-12-17/1"},
        {R"({"id":"d3","branch_id":"b","business_date":"2026-12-17","quantity":3})", "d3",
         "2026-12-17/3"},
        {R"({"id":"d4","branch_id":"b","business_date":"2026-12-17"})", "d4", "2026-12-17/1"},
    };
    for (const auto &[drink, id, stored] : kDrinks) {
        ASSERT_TRUE(ledger_put_staff_drink(db, json::parse(drink), "local"));
        SQLite::Statement st(l.db(), "SELECT business_date || '/' || quantity FROM "
                                     "ledger_staff_drinks WHERE id=?1");
        st.bind(1, id);
        ASSERT_TRUE(st.executeStep()) << id;
        EXPECT_EQ(st.getColumn(0).getString(), stored) << id;
    }
    // A second put with the same id replaces the row, its origin and day included, so d3 does not
    // show up on both days.
    ASSERT_TRUE(ledger_put_staff_drink(
        db, json::parse(R"({"id":"d3","branch_id":"b","business_date":"2026-12-18"})"), "server"));
    EXPECT_EQ(
        l.db()
            .execAndGet("SELECT origin || business_date FROM ledger_staff_drinks WHERE id='d3'")
            .getString(),
        "server2026-12-18");
    ASSERT_TRUE(ledger_put_staff_drink(
        db, json::parse(R"({"id":"d5","branch_id":"","business_date":"2026-12-18"})"), "local"));
    // The four are d1 to d4: d5 left no row although its put succeeded.
    EXPECT_EQ(l.db().execAndGet("SELECT COUNT(*) FROM ledger_staff_drinks").getInt64(), 4);
    // The raw JSON keeps 1.5 as it came, while the quantity column holds 1. The outer arrow opens
    // the result, and value() the drink, which can be absent.
    EXPECT_EQ(ledger_staff_drink_raw(db, "d2")->value().at("quantity"), 1.5);
    EXPECT_FALSE(*ledger_staff_drink_raw(db, "none"));
    l.db().exec("UPDATE ledger_staff_drinks SET raw='{' WHERE id='d2'");
    // A drink whose JSON cannot be parsed reads as absent, just like an unknown id, and not as an
    // error.
    EXPECT_FALSE(*ledger_staff_drink_raw(db, "d2"));
}

} // namespace
