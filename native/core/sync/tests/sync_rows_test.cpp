// The change-feed mirror: the upsert's stale-row and pending-entity rules, the staff drinks it
// keeps in the ledger, and the reads other parts of the core serve from it.
#include "core/testing/store_test_support.h"

#include "core/session/authz_rows.h"
#include "core/sync/rows.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

// Drives the row upsert, the tombstone writer and the mirror reads against a store opened anew for
// each test, then checks the tables with plain SQL. The upsert helper goes through the real entry
// point under the store's lock, while queue writes outbox rows straight by SQL, so a test can put
// an operation in whatever status it needs. Each helper gives the lock back before it returns, and
// the SQL checks run after that. The upsert helper keeps the branch at b1, so the tests vary type,
// id, seq, data and the pending flag.
class SyncRows : public ::testing::Test
{
protected:
    void SetUp() override { store_ = open_store_or_fail(""); }

    // False means the row's data was not written; a failed upsert answers false too, but also
    // fails the test with its message. The pending flag comes from the caller and is not worked
    // out from the outbox, so a test can set one against the other.
    bool upsert(const std::string &type, const std::string &id, int64_t seq, const char *data,
                bool pending = false)
    {
        auto l = store_->lock();
        LedgerDb db(l);
        auto written = sync_rows_upsert(db, "b1", type, id, seq, json::parse(data), pending);
        EXPECT_TRUE(written) << (written ? "" : written.error().message());
        return written && *written;
    }
    // The op type is written to entity_type as well, so the entity a queued row names is the pair
    // (op_type, entity).
    void queue(const std::string &id, const char *op_type, const std::string &entity,
               const char *status)
    {
        sql_exec(*store_, "INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, "
                          "enqueued_at, status, entity_type, entity_id) VALUES ('"
                              + id + "','" + op_type + "','k-" + id + "','{}','e','q','" + status
                              + "','" + op_type + "','" + entity + "')");
    }
    // Reads a menu row as seq|data|peer_seq. In SQL a null operand makes the whole concatenation
    // null, so an absent peer_seq is shown as a dash.
    std::string row(const std::string &id)
    {
        return sql_text(*store_, "SELECT seq || '|' || data || '|' || ifnull(peer_seq, '-') FROM "
                                 "sync_rows WHERE type='menu' AND id='"
                                     + id + "'");
    }

    std::shared_ptr<Store> store_;
};

TEST_F(SyncRows, TheUpsertKeepsTheNewestRowAndShieldsPendingEntities)
{
    // Object keys are stored sorted at every depth and without spaces, while arrays keep their
    // order: z before a becomes a before z, and d, c inside the array becomes c, d after the 3.
    EXPECT_TRUE(upsert("menu", "a", 5, R"({"z":1, "a":{"y":2,"b":[3, {"d":4,"c":5}]}})"));
    EXPECT_EQ(row("a"), R"(5|{"a":{"b":[3,{"c":5,"d":4}],"y":2},"z":1}|-)");
    // Equal seq is not stale; a lower seq changes nothing, whatever pending says.
    EXPECT_TRUE(upsert("menu", "a", 5, R"({"v":2})"));
    EXPECT_EQ(row("a"), R"(5|{"v":2}|-)");
    EXPECT_FALSE(upsert("menu", "a", 4, R"({"v":3})"));
    EXPECT_FALSE(upsert("menu", "a", 4, R"({"v":3})", true));
    EXPECT_EQ(row("a"), R"(5|{"v":2}|-)");
    // A pending entity: only the seq rises; nothing is inserted for an unknown one.
    sql_exec(*store_, "UPDATE sync_rows SET peer_seq=9 WHERE id='a'");
    // The answer is false because the data stayed at v 2, yet the seq rose from 5 to 8 and the
    // peer's claim of 9 is still there.
    EXPECT_FALSE(upsert("menu", "a", 8, R"({"v":4})", true));
    EXPECT_EQ(row("a"), R"(8|{"v":2}|9)");
    EXPECT_FALSE(upsert("menu", "new", 8, R"({"v":4})", true));
    EXPECT_EQ(sql_int(*store_, "SELECT count(*) FROM sync_rows WHERE id='new'"), 0);
    // A peer's row (seq 0) gives way to any service write, its claim cleared.
    sql_exec(*store_, "INSERT INTO sync_rows(type,id,branch_id,seq,data,peer_seq) "
                      "VALUES('menu','p','b1',0,'{}',17)");
    // The stored seq is 0 and so is the new one, so the write passes as not stale; the claim of 17
    // becomes null.
    EXPECT_TRUE(upsert("menu", "p", 0, R"({"v":5})"));
    EXPECT_EQ(row("p"), R"(0|{"v":5}|-)");
}

TEST_F(SyncRows, PendingEntitiesComeFromOpenOutboxRows)
{
    queue("1", "void_order", "o1", "pending");
    queue("2", "void_order", "o2", "inflight");
    queue("3", "void_order", "o3", "dead");
    queue("4", "void_order", "o4", "acked");
    // A dead operation still holds its entity; of the four statuses, acked is the one that drops
    // out.
    EXPECT_EQ(pending_sync_entities(*store_),
              (PendingEntities{{"void_order", "o1"}, {"void_order", "o2"}, {"void_order", "o3"}}));
}

TEST_F(SyncRows, StaffDrinksFollowTheFeedUnlessThisDeviceStillOwesTheService)
{
    const char *drink = R"({"id":"d1","branch_id":"b1","business_date":"2026-12-17","quantity":2,)"
                        R"("recorded_at":"2026-12-17T10:00:00+02:00"})";
    // The quantity is shown beside the origin so that a kept drink (2) can be told from an
    // overwritten one (9).
    auto origin = [this](const std::string &id) {
        return sql_text(*store_, "SELECT ifnull((SELECT origin || '/' || quantity FROM "
                                 "ledger_staff_drinks WHERE id='"
                                     + id + "'), 'none')");
    };
    // Null data asks for a removal. The call succeeds even where the drink is kept, so the tests
    // read the ledger afterwards to learn what happened.
    auto remove = [this](const std::string &id) {
        auto l = store_->lock();
        LedgerDb db(l);
        EXPECT_TRUE(mirror_staff_drink_row(db, "staff_drink", id, nullptr));
    };
    // Another type, and a drink without a usable id, leave the ledger alone.
    EXPECT_TRUE(upsert("menu", "d1", 1, drink));
    // The upsert answers true although the ledger stays empty, so its answer says nothing about
    // the ledger copy.
    EXPECT_TRUE(upsert("staff_drink", "x", 1, R"({"id":""})"));
    EXPECT_EQ(sql_int(*store_, "SELECT count(*) FROM ledger_staff_drinks"), 0);

    EXPECT_TRUE(upsert("staff_drink", "d1", 1, drink));
    EXPECT_EQ(origin("d1"), "server/2");
    // Clearing the outbox first leaves one status in play per pass and lets the id q be used
    // again. Seq 2 is repeated in the later passes and still accepted, since an equal seq is not
    // stale.
    for (const char *status : {"pending", "inflight", "dead"}) {
        SCOPED_TRACE(status);
        sql_exec(*store_, "DELETE FROM outbox");
        queue("q", "record_staff_drink", "d1", status);
        // The pending flag is false here, so what shields the drink is the outbox row itself: the
        // mirror row is written, but the ledger stays at 2, not 9.
        EXPECT_TRUE(
            upsert("staff_drink", "d1", 2,
                   R"({"id":"d1","branch_id":"b1","business_date":"2026-12-17","quantity":9,)"
                   R"("recorded_at":"r"})"));
        remove("d1");
        EXPECT_EQ(origin("d1"), "server/2");
    }
    // The dead row left by the last pass would otherwise go on shielding the drink from the
    // removals below.
    sql_exec(*store_, "DELETE FROM outbox");
    // A removal keeps a drink recorded here and drops the service's and a peer's.
    sql_exec(*store_, "UPDATE ledger_staff_drinks SET origin='local' WHERE id='d1'");
    remove("d1");
    EXPECT_EQ(origin("d1"), "local/2");
    sql_exec(*store_, "UPDATE ledger_staff_drinks SET origin='peer' WHERE id='d1'");
    remove("d1");
    EXPECT_EQ(origin("d1"), "none");
    // A service write replaces a local drink once nothing is owed for it.
    EXPECT_TRUE(upsert("staff_drink", "d1", 3, drink));
    // The write before this brought the removed drink back. Marked local with an empty outbox, it
    // shows that a local origin alone does not hold off the next service write.
    sql_exec(*store_, "UPDATE ledger_staff_drinks SET origin='local' WHERE id='d1'");
    EXPECT_TRUE(upsert("staff_drink", "d1", 4, drink));
    EXPECT_EQ(origin("d1"), "server/2");
}

TEST_F(SyncRows, ATombstoneKeepsItsHighestSeqAndBecomesTheServicesAgain)
{
    auto tombstone = [this](const char *id, int64_t seq) {
        auto l = store_->lock();
        LedgerDb db(l);
        EXPECT_TRUE(record_sync_tombstone(db, "b1", "menu", id, seq));
    };
    tombstone("a", 9);
    // Both columns are set to values the next call has to change, so the check can see them
    // renewed.
    sql_exec(*store_, "UPDATE sync_tombstones SET peer=1, recorded_at=0");
    // Seq 4 is below 9, so the seq stays, but the call still has an effect: peer goes back to 0
    // and recorded_at is set again.
    tombstone("a", 4);
    EXPECT_EQ(sql_text(*store_, "SELECT seq || '|' || peer || '|' || (recorded_at > 0) FROM "
                                "sync_tombstones WHERE id='a'"),
              "9|0|1");
    tombstone("a", 12);
    // A negative seq on an id without a tombstone is stored as given, not raised to zero.
    tombstone("b", -1);
    EXPECT_EQ(sql_text(*store_, "SELECT group_concat(id || ':' || seq, ',') FROM "
                                "(SELECT id, seq FROM sync_tombstones ORDER BY id)"),
              "a:12,b:-1");
}

TEST_F(SyncRows, ReadsServeTheMirrorAndAnswerEmptyOnBadText)
{
    upsert("menu", "b", 1, R"({"n":"b"})");
    upsert("menu", "a", 1, R"({"n":"a"})");
    upsert("menu", "c", 1, R"({"n":"c"})");
    // Written by SQL because the upsert takes parsed JSON and could not store this text. The
    // trailing x makes the row unreadable, and the read leaves it out without failing.
    sql_exec(*store_, "UPDATE sync_rows SET data='{\"n\":1} x' WHERE id='c'");
    const auto rows = sync_rows_of_type(*store_, "b1", "menu");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    // The rows went in as b then a, so this order comes from the read and not from insertion.
    EXPECT_EQ((*rows)[0].at("n").as_string(), "a");
    EXPECT_EQ((*rows)[1].at("n").as_string(), "b");
    EXPECT_TRUE(sync_rows_of_type(*store_, "b1", "floors")->empty());
    EXPECT_TRUE(sync_rows_of_type(*store_, "b2", "menu")->empty());

    // A null stored text stands for an absent key. The match is case-sensitive, and one element
    // that is not a string spoils the whole list: menu is not listed in the last case although it
    // comes first.
    const struct
    {
        const char *stored;
        const char *type;
        bool listed;
    } rows_listed[] = {
        {nullptr, "menu", false},
        {"[]", "menu", false},
        {"not json", "menu", false},
        {R"(["Menu"])", "menu", false},
        {R"(["floors","menu"])", "menu", true},
        {R"(["menu",1])", "menu", false},
    };
    for (const auto &row : rows_listed) {
        SCOPED_TRACE(row.stored ? row.stored : "absent");
        if (row.stored)
            ASSERT_TRUE(store_->kv_put("sync:types:b1", row.stored));
        else
            ASSERT_TRUE(store_->kv_delete("sync:types:b1"));
        EXPECT_EQ(sync_type_listed(*store_, "b1", row.type), row.listed);
    }
}

} // namespace
