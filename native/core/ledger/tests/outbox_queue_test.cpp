/*
 * Exercises the outbox, the table of commands waiting to be sent, through its whole life: enqueue,
 * due reads, retries and deferrals, claiming, acknowledgement, refusal and pruning. Rows are made
 * by the helpers below and mostly moved by the queue's own functions; where a test needs a state
 * those functions would not give, it writes the column by SQL. The later tests cover order between
 * rows: a command waits for its dependency and for earlier rows of its till, and the gates that
 * decide this are compared with a fresh answer for each row.
 */
#include "core/testing/store_test_support.h"

#include "core/store/outbox_queue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

// Builds a command with its required fields filled and its idempotency key derived from the id, so
// "a" gets "key-a". Two commands made with the same id therefore stand for a repeat of the same
// request.
NewOutboxOp op(const std::string &id, const std::string &op_type = "create_order",
               std::optional<std::string> till = std::nullopt,
               std::optional<int64_t> depends = std::nullopt)
{
    NewOutboxOp o;
    o.id = id;
    o.op_type = op_type;
    o.idempotency_key = "key-" + id;
    o.payload = "{}";
    o.event_at = "2026-12-15T16:53:54+00:00";
    o.user_id = "u1";
    o.clock_offset_ms = 0;
    o.till_id = std::move(till);
    o.depends_on_seq = depends;
    return o;
}

// Returns the row's seq. A failed push is recorded as a test failure and answers -1, so the test
// runs on to its later checks.
int64_t push(Store &store, const NewOutboxOp &o)
{
    auto seq = store_outbox_push(store, o);
    EXPECT_TRUE(seq) << (seq ? "" : seq.error().display());
    return seq ? *seq : -1;
}

// Changes the status column alone. Unlike the queue's own functions it writes no error text,
// acknowledgement time or gate, so a row made dead this way has no reason stored with it.
void set_status(Store &store, int64_t seq, const std::string &status)
{
    sql_exec(store, "UPDATE outbox SET status='" + status + "' WHERE seq=" + std::to_string(seq));
}

TEST(OutboxQueue, ASecondEnqueueOfAnIdReturnsTheFirstSeqWhateverItsStatus)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    const auto seq = push(*store, op("a"));
    // A later row is the connection's last insert: the repeat must still answer the first seq.
    const auto later = push(*store, op("b"));
    ASSERT_NE(later, seq);
    auto again = op("a");
    // The repeat carries another payload so that the last check can tell that the first one was
    // kept and not overwritten.
    again.payload = R"({"changed":true})";
    EXPECT_EQ(push(*store, again), seq);
    set_status(*store, seq, kOutboxAcked);
    EXPECT_EQ(push(*store, again), seq);
    int64_t c = -1, d = -1;
    {
        // The enqueue can be given either the bare connection or the lock itself. Both must
        // recognise the repeat of "a", and both must hand out a new, higher seq for a new id.
        auto l = store->lock();
        EXPECT_EQ(store_outbox_enqueue(l.db(), again).value_or(-1), seq);
        EXPECT_EQ(store_outbox_enqueue(l, again).value_or(-1), seq);
        c = store_outbox_enqueue(l.db(), op("c")).value_or(-1);
        d = store_outbox_enqueue(l, op("d")).value_or(-1);
        EXPECT_GT(c, later);
        EXPECT_GT(d, c);
    }
    // Six enqueue calls for "a" and the other ids repeat or add, but only a, b, c and d may leave
    // a row.
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM outbox"), 4);
    EXPECT_EQ(sql_int(*store, "SELECT seq FROM outbox WHERE id='c'"), c);
    EXPECT_EQ(sql_int(*store, "SELECT seq FROM outbox WHERE id='d'"), d);
    EXPECT_EQ(sql_text(*store, "SELECT payload FROM outbox WHERE id='a'"), "{}");
}

TEST(OutboxQueue, ANewRowReadsBackPendingWithItsStamp)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    auto o = op("a", "cash_movement", "t1");
    // A negative offset shows that the sign survives the round trip.
    o.clock_offset_ms = -3000;
    o.entity_type = "cash_movement";
    o.entity_id = "c1";
    push(*store, o);
    auto rows = store_outbox_list(*store);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    const auto &row = rows->front();
    EXPECT_EQ(row.status, kOutboxPending);
    EXPECT_EQ(row.attempts, 0);
    EXPECT_EQ(row.next_attempt_at, 0);
    EXPECT_EQ(row.idempotency_key, "key-a");
    EXPECT_EQ(row.clock_offset_ms, -3000);
    EXPECT_EQ(row.till_id, "t1");
    EXPECT_EQ(row.entity_id, "c1");
    // Fields the command left unset read back as absent, not as empty text or zero.
    EXPECT_FALSE(row.depends_on_seq);
    EXPECT_FALSE(row.device_id);
    // The stamp must be UTC written as +00:00, with an optional fraction of a second; a trailing Z
    // would not match.
    const std::regex form(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?\+00:00)");
    EXPECT_TRUE(std::regex_match(sql_text(*store, "SELECT enqueued_at FROM outbox"), form));
}

// The queue's statement is kept between commands and bound without copies: each command's texts
// must be its own, read while the command still lives, and a column one command leaves out must
// not keep the value of the command before.
TEST(OutboxQueue, EachQueuedRowKeepsItsOwnColumnsWhateverCameBefore)
{
    // The columns that vary between commands. The order of the cases matters: the bare one has to
    // follow one with all columns set, or a value left over from the statement's last use would
    // not show.
    struct Case
    {
        const char *id;
        std::optional<std::string> user, till, device, entity;
        std::optional<int64_t> offset;
    };
    const Case cases[] = {
        {"full", "u1", "t1", "d1", "e1", -3000},
        // Every optional column left out right after a command that had them all.
        {"bare", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"other", "u2", "t2", "d2", "e2", 1500},
    };
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    for (const auto &c : cases) {
        // Made and dropped around each call, so that a text read after its command went would
        // show as another command's or as garbage.
        auto made = std::make_unique<NewOutboxOp>(op(c.id, "cash_movement", c.till));
        // The padding repeats the first letter of the id, f, b or o, so a payload taken from
        // another command differs in nearly each byte.
        made->payload = std::string(R"({"pad":")") + std::string(200, c.id[0]) + "\"}";
        made->user_id = c.user;
        made->device_id = c.device;
        made->clock_offset_ms = c.offset;
        // The entity's type and id are set together or not at all, which is why the type is
        // checked below by presence alone.
        if (c.entity) {
            made->entity_type = "cash_movement";
            made->entity_id = c.entity;
        }
        push(*store, *made);
        // Frees the command before the next one is made, so nothing the queue still pointed at
        // would survive to the next push.
        made.reset();
    }
    auto rows = store_outbox_list(*store);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), std::size(cases));
    // The list comes back in the order of pushing, so row i belongs to case i.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        const auto &row = (*rows)[i];
        SCOPED_TRACE(c.id);
        EXPECT_EQ(row.id, c.id);
        EXPECT_EQ(row.idempotency_key, std::string("key-") + c.id);
        EXPECT_EQ(row.payload, std::string(R"({"pad":")") + std::string(200, c.id[0]) + "\"}");
        EXPECT_EQ(row.user_id, c.user);
        EXPECT_EQ(row.till_id, c.till);
        EXPECT_EQ(row.device_id, c.device);
        EXPECT_EQ(row.clock_offset_ms, c.offset);
        EXPECT_EQ(row.entity_id, c.entity);
        EXPECT_EQ(row.entity_type.has_value(), c.entity.has_value());
    }
}

TEST(OutboxQueue, DueRowsArePendingAndPastTheirGateInSeqOrder)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    const auto a = push(*store, op("a"));
    const auto b = push(*store, op("b"));
    const auto c = push(*store, op("c"));
    const auto d = push(*store, op("d"));
    const auto e = push(*store, op("e"));
    // The gate is inclusive: read at 1000, the row gated at 1000 is due and the one at 1001 is
    // not. The in-flight and dead rows are left out, and e, never deferred, has gate 0 and is due
    // at once.
    ASSERT_TRUE(store_outbox_defer(*store, a, 1000));
    ASSERT_TRUE(store_outbox_defer(*store, b, 1001));
    ASSERT_TRUE(store_outbox_mark_inflight(*store, c));
    ASSERT_TRUE(store_outbox_mark_dead(*store, d, "gone"));
    auto due = store_outbox_due(*store, 1000);
    ASSERT_TRUE(due);
    std::vector<int64_t> seqs;
    for (const auto &row : *due)
        seqs.push_back(row.seq);
    EXPECT_EQ(seqs, (std::vector<int64_t>{a, e}));
    // An in-flight row still counts as pending here, since its answer has not come: a, b, c and e
    // make 4. The dead row is counted apart, and the full list holds all 5.
    EXPECT_EQ(store_outbox_pending(*store)->size(), 4u);
    EXPECT_EQ(store_outbox_list(*store)->size(), 5u);
    EXPECT_EQ(*store_outbox_count_pending(*store), 4);
    EXPECT_EQ(*store_outbox_count_dead(*store), 1);
}

TEST(OutboxQueue, RetriesCountAttemptsDeferralsDoNotAndWakeFindsEveryWaitingRow)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    const auto failed = push(*store, op("failed"));
    const auto deferred = push(*store, op("deferred"));
    // Two retries make attempts 2 and keep the later error. The deferral that follows moves the
    // gate but touches neither the count nor the error text.
    ASSERT_TRUE(store_outbox_mark_retry(*store, failed, "boom", 5000));
    ASSERT_TRUE(store_outbox_mark_retry(*store, failed, "boom again", 9000));
    ASSERT_TRUE(store_outbox_defer(*store, failed, 7000));
    ASSERT_TRUE(store_outbox_defer(*store, deferred, 7000));
    EXPECT_EQ(sql_int(*store, "SELECT attempts FROM outbox WHERE id='failed'"), 2);
    EXPECT_EQ(sql_text(*store, "SELECT last_error FROM outbox WHERE id='failed'"), "boom again");
    EXPECT_EQ(sql_int(*store, "SELECT attempts FROM outbox WHERE id='deferred'"), 0);
    // A reconnect: the failed row's back-off, perhaps timed by a wrong clock, ends too.
    EXPECT_EQ(*store_outbox_wake_deferred(*store), 2);
    EXPECT_EQ(sql_int(*store, "SELECT next_attempt_at FROM outbox WHERE id='deferred'"), 0);
    EXPECT_EQ(sql_int(*store, "SELECT next_attempt_at FROM outbox WHERE id='failed'"), 0);
    // Waking clears the gate but keeps the count, so the tries already made are not forgotten.
    EXPECT_EQ(sql_int(*store, "SELECT attempts FROM outbox WHERE id='failed'"), 2);

    // Claimed by the drain in memory, or marked in the row by an older build: both go back.
    store->lock().outbox_in_flight().insert(failed);
    // One row is now claimed in the lock's in-memory set and the other by its status column. The
    // lookup by id must find both, and the reset must release both, or a row would stay claimed
    // with nobody sending it.
    ASSERT_TRUE(store_outbox_mark_inflight(*store, deferred));
    {
        auto l = store->lock();
        EXPECT_EQ(store_outbox_in_flight_seq(l, "failed"), failed);
        EXPECT_EQ(store_outbox_in_flight_seq(l, "deferred"), deferred);
        EXPECT_EQ(store_outbox_in_flight_seq(l, "nothing"), std::nullopt);
    }
    EXPECT_EQ(*store_outbox_reset_inflight(*store), 2);
    // Going back to pending after a claim is not a failed try: the count stays at 2.
    EXPECT_EQ(sql_int(*store, "SELECT attempts FROM outbox WHERE id='failed'"), 2);
    {
        auto l = store->lock();
        EXPECT_EQ(store_outbox_in_flight_seq(l, "failed"), std::nullopt);
        EXPECT_EQ(store_outbox_in_flight_seq(l, "deferred"), std::nullopt);
    }
    // Nothing is claimed any more, so a second reset finds no row to release.
    EXPECT_EQ(*store_outbox_reset_inflight(*store), 0);
}

// A gate stored a year out (a clock that ran ahead, or one set back since) is brought back to now
// plus the longest back-off by either due read, and only for pending rows.
TEST(OutboxQueue, DueReadsCapAGateFromAWrongClockAtTheLongestBackOff)
{
    constexpr int64_t kNow = 1'800'000'000'000;
    constexpr int64_t kYear = 365LL * 24 * 3600 * 1000;
    // The queue can be read whole or in pieces, and both reads must correct the gates the same
    // way. Each way gets its own store, because the first read rewrites the gates.
    for (const bool piecewise : {false, true}) {
        SCOPED_TRACE(piecewise ? "in pieces" : "at once");
        auto store = open_store_or_fail("");
        ASSERT_TRUE(store);
        const auto far = push(*store, op("far"));
        const auto near = push(*store, op("near"));
        const auto dead = push(*store, op("dead"));
        const auto last = push(*store, op("last"));
        ASSERT_TRUE(store_outbox_mark_retry(*store, far, "503", kNow + kYear));
        // A gate nearer than the longest back-off is a legitimate wait and must be left as it is.
        ASSERT_TRUE(store_outbox_defer(*store, near, kNow + 1000));
        ASSERT_TRUE(store_outbox_defer(*store, last, kNow + kYear));
        ASSERT_TRUE(store_outbox_mark_dead(*store, dead, "gone"));
        // Gives the dead row a far gate after it was parked, to show that the correction passes
        // over rows that are not pending.
        sql_exec(*store, "UPDATE outbox SET next_attempt_at=" + std::to_string(kNow + kYear)
                             + " WHERE id='dead'");
        const auto due_ids = [&](int64_t now) {
            std::vector<std::string> ids;
            if (piecewise) {
                // Pieces of one row, as a long queue is read.
                auto l = store->lock();
                // Each piece starts after the seq of the row before and runs up to and including
                // last. An empty piece ends the loop; since after moves forward with each row, no
                // row is read twice.
                for (int64_t after = 0;;) {
                    auto piece = store_outbox_due_between(l, now, after, last, 1);
                    if (piece.empty())
                        break;
                    after = piece.back().seq;
                    ids.push_back(piece.back().id);
                }
            } else {
                const auto due = store_outbox_due(*store, now);
                EXPECT_TRUE(due);
                for (const auto &row : due.value_or(std::vector<OutboxRow>{}))
                    ids.push_back(row.id);
            }
            return ids;
        };
        // The read finds nothing due, yet it is the one that rewrites the gates checked next.
        EXPECT_TRUE(due_ids(kNow).empty());
        const auto gate = [&](const char *id) {
            return sql_int(*store,
                           std::string("SELECT next_attempt_at FROM outbox WHERE id='") + id + "'");
        };
        EXPECT_EQ(gate("far"), kNow + kOutboxLongestBackoffMs);
        EXPECT_EQ(gate("last"), kNow + kOutboxLongestBackoffMs);
        EXPECT_EQ(gate("near"), kNow + 1000);
        EXPECT_EQ(gate("dead"), kNow + kYear);
        // The capped rows come due exactly at kNow + kOutboxLongestBackoffMs. One millisecond
        // earlier only near is due; at that moment all three are, in seq order and not in the
        // order of their gates.
        EXPECT_EQ(due_ids(kNow + kOutboxLongestBackoffMs - 1), (std::vector<std::string>{"near"}));
        EXPECT_EQ(due_ids(kNow + kOutboxLongestBackoffMs),
                  (std::vector<std::string>{"far", "near", "last"}));
        // The one retry is still counted once: moving a gate back is not an attempt.
        EXPECT_EQ(sql_int(*store, "SELECT attempts FROM outbox WHERE id='far'"), 1);
    }
}

TEST(OutboxQueue, StatusChangesOfAMissingSeqSucceedAndChangeNothing)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    push(*store, op("a"));
    // The row may have been deleted since its seq was read, so a change that matches no row is a
    // success. Asking for the status of such a seq gives an empty answer, not an error.
    EXPECT_TRUE(store_outbox_mark_dead(*store, 999, "x"));
    EXPECT_TRUE(store_outbox_mark_inflight(*store, 999));
    EXPECT_FALSE(*store_outbox_status(*store, 999));
    EXPECT_EQ(sql_text(*store, "SELECT status FROM outbox"), kOutboxPending);
}

TEST(OutboxQueue, AcknowledgementAndRefusalWriteTheirColumns)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    const auto a = push(*store, op("a"));
    const auto b = push(*store, op("b"));
    const auto c = push(*store, op("c"));
    {
        auto l = store->lock();
        ASSERT_TRUE(store_outbox_mark_acked(l.db(), a, std::string("srv-a")));
        // The service may acknowledge without naming an id of its own. The server_id then stays
        // NULL, but the time of acknowledgement is still written, which pruning depends on.
        ASSERT_TRUE(store_outbox_mark_acked(l.db(), b, std::nullopt));
    }
    // A refusal parks the row as dead, with the reason and the right that was lacking in columns
    // of their own.
    ASSERT_TRUE(store_outbox_mark_refused(*store, c, "no right", "orders.void"));
    EXPECT_EQ(sql_text(*store, "SELECT server_id FROM outbox WHERE id='a'"), "srv-a");
    EXPECT_EQ(
        sql_int(*store, "SELECT server_id IS NULL AND synced_at > 0 FROM outbox WHERE id='b'"), 1);
    EXPECT_EQ(
        sql_text(
            *store,
            "SELECT status || '|' || last_error || '|' || refused_cap FROM outbox WHERE id='c'"),
        "dead|no right|orders.void");
    // The lookup of a seq by id passes over acknowledged rows and still finds a dead one.
    EXPECT_FALSE(*store_outbox_seq_of(*store, "a"));
    EXPECT_EQ(*store_outbox_seq_of(*store, "c"), c);
    // Deleting is for dead rows: c goes, while the acknowledged a is left alone and the call
    // answers false.
    EXPECT_TRUE(*store_outbox_delete_dead(*store, "c"));
    EXPECT_FALSE(*store_outbox_delete_dead(*store, "a"));
}

TEST(OutboxQueue, PruningKeepsRecentAndUnsyncedAcknowledgements)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    const int64_t now = 1'000'000'000'000;
    // The cutoff lies 48 hours back. The old row was acknowledged one millisecond before it and
    // goes; the young one, 47 hours old, is an hour inside and stays.
    const int64_t cutoff = now - 172'800'000;
    for (const char *id : {"old", "young", "unsynced", "pending"})
        push(*store, op(id));
    sql_exec(*store, "UPDATE outbox SET status='acked', synced_at=" + std::to_string(cutoff - 1)
                         + " WHERE id='old'");
    sql_exec(*store, "UPDATE outbox SET status='acked', synced_at="
                         + std::to_string(now - 47 * 3'600'000LL) + " WHERE id='young'");
    // Acknowledged but with no time written: its age is unknown, so it must be kept.
    sql_exec(*store, "UPDATE outbox SET status='acked' WHERE id='unsynced'");
    // A time of 0 is far older than the cutoff, but the row is still pending and pruning it would
    // lose a command.
    sql_exec(*store, "UPDATE outbox SET synced_at=0 WHERE id='pending'");
    EXPECT_EQ(*store_outbox_prune_acked(*store, cutoff), 1);
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM outbox WHERE id='old'"), 0);
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM outbox"), 3);
}

TEST(OutboxQueue, DeadHeldOrderOpsAreDroppedAndNothingElse)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    // A row must be both dead and a held-order command to be dropped. The other two each meet one
    // half: p2 is still pending, and o1 is dead but an ordinary order.
    const auto dead_park = push(*store, op("p1", "park_held_order"));
    push(*store, op("p2", "park_held_order"));
    const auto dead_order = push(*store, op("o1", "create_order"));
    set_status(*store, dead_park, kOutboxDead);
    set_status(*store, dead_order, kOutboxDead);
    EXPECT_EQ(*store_outbox_drop_dead_held(*store), 1);
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM outbox"), 2);
}

// A row parked for a payload that did not read is read again by the next version of the app,
// once; a row the service refused stays parked.
TEST(OutboxQueue, UnreadablePayloadsAreReadAgainByAnotherVersionOnce)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    const auto unread = push(*store, op("u1"));
    const auto refused = push(*store, op("r1"));
    // Sets a gate first, so that the check for 0 below proves the reread clears it and the row is
    // due at once.
    ASSERT_TRUE(store_outbox_defer(*store, unread, 99'999));
    ASSERT_TRUE(store_outbox_mark_dead(*store, unread, "payload: missing field `items`"));
    ASSERT_TRUE(store_outbox_mark_dead(*store, refused, "bad total"));
    const auto status = [&](const char *id) {
        return sql_text(*store, std::string("SELECT status FROM outbox WHERE id='") + id + "'");
    };
    // The two dead rows differ in their error text, and the payload error is what marks a row as
    // worth reading again. The reread makes it pending, clears the error and the gate, and answers
    // how many rows it moved.
    EXPECT_EQ(*store_outbox_reread_unreadable(*store, "1.0"), 1);
    EXPECT_EQ(status("u1"), "pending");
    EXPECT_EQ(sql_int(*store, "SELECT next_attempt_at FROM outbox WHERE id='u1'"), 0);
    EXPECT_EQ(sql_text(*store, "SELECT COALESCE(last_error,'none') FROM outbox WHERE id='u1'"),
              "none");
    EXPECT_EQ(status("r1"), "dead");
    // Parked again by the same version: it stays until another version reads it.
    ASSERT_TRUE(store_outbox_mark_dead(*store, unread, "payload: missing field `items`"));
    EXPECT_EQ(*store_outbox_reread_unreadable(*store, "1.0"), 0);
    EXPECT_EQ(status("u1"), "dead");
    // What holds the row back is the version that last read it, not the number of rereads: 1.0
    // gets no second try, 1.1 gets its own.
    EXPECT_EQ(*store_outbox_reread_unreadable(*store, "1.1"), 1);
    EXPECT_EQ(status("u1"), "pending");
}

// The same-till order and dependencies, each row a fresh queue.
TEST(OutboxQueue, TillBlockersFollowDependenciesAndEarlierRowsOfTheTill)
{
    // A row queued before the one asked about. The flag makes that one depend on it; otherwise it
    // can hold the row back only through a shared till.
    struct Earlier
    {
        const char *op_type;
        const char *till;
        const char *status;
        bool as_dependency;
    };
    // The earlier rows, the till of the row asked about, and whether it must wait. The dependency
    // cases use another till or none, so that the till rule cannot be what answers.
    struct Case
    {
        const char *name;
        std::vector<Earlier> earlier;
        std::optional<std::string> till;
        bool waits;
    } cases[] = {
        {"dependency dead", {{"create_order", "tB", "dead", true}}, std::string("tA"), true},
        {"dependency pending", {{"create_order", nullptr, "pending", true}}, std::nullopt, true},
        {"dependency acked", {{"open_till", "tB", "acked", true}}, std::string("tA"), false},
        {"earlier pending of the till",
         {{"create_order", "tA", "pending", false}},
         std::string("tA"),
         true},
        {"earlier inflight of the till",
         {{"create_order", "tA", "inflight", false}},
         std::string("tA"),
         true},
        {"earlier dead opening of the till",
         {{"open_till", "tA", "dead", false}},
         std::string("tA"),
         true},
        {"earlier dead legacy opening",
         {{"open_shift", "tA", "dead", false}},
         std::string("tA"),
         true},
        // Only a dead opening keeps ordering the till.
        {"earlier dead order of the till",
         {{"create_order", "tA", "dead", false}},
         std::string("tA"),
         false},
        {"earlier pending of another till",
         {{"create_order", "tB", "pending", false}},
         std::string("tA"),
         false},
        {"no till, no dependency", {{"create_order", "tA", "pending", false}}, std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto store = open_store_or_fail("");
        ASSERT_TRUE(store);
        std::optional<int64_t> dependency;
        int n = 0;
        for (const auto &e : c.earlier) {
            auto o = op("e" + std::to_string(n++), e.op_type,
                        e.till ? std::optional<std::string>(e.till) : std::nullopt);
            const auto seq = push(*store, o);
            // Set by SQL because a case may need any status, whatever the row went through to get
            // there.
            set_status(*store, seq, e.status);
            if (e.as_dependency)
                dependency = seq;
        }
        push(*store, op("row", "create_order", c.till, dependency));
        // New rows have gate 0, so reading at time 0 is enough. The row asked about was pushed
        // last, has the highest seq and is therefore at the back, whichever earlier rows are due
        // too.
        auto rows = store_outbox_due(*store, 0);
        ASSERT_TRUE(rows);
        const OutboxRow &row = rows->back();
        ASSERT_EQ(row.id, "row");
        auto waits = store_outbox_till_blockers(*store, row);
        ASSERT_TRUE(waits);
        EXPECT_EQ(*waits, c.waits);
    }
}

TEST(OutboxQueue, DeletedDependencyNoLongerHoldsTheRow)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    const auto dep = push(*store, op("dep"));
    push(*store, op("row", "create_order", std::nullopt, dep));
    // The row still names the deleted seq. A dependency that no longer exists must count as
    // settled, or the row would wait for ever.
    sql_exec(*store, "DELETE FROM outbox WHERE id='dep'");
    auto rows = store_outbox_due(*store, 0);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_FALSE(*store_outbox_till_blockers(*store, rows->front()));
}

TEST(OutboxQueue, TheClosingAsksOnlyAboutEarlierOrdinaryRowsOfItsTill)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    push(*store, op("open", "open_till", "t1"));
    const auto order = push(*store, op("order", "create_order", "t1"));
    const auto close = push(*store, op("close", "close_till", "t1"));
    const auto later = push(*store, op("later", "cash_movement", "t1"));
    push(*store, op("other", "create_order", "t2"));
    // The last argument is the seq to stop before, and -1 means no limit. With the order still
    // pending both questions answer yes.
    EXPECT_TRUE(*store_outbox_count_till_before(*store, "t1", close));
    EXPECT_TRUE(*store_outbox_count_till_before(*store, "t1", -1));
    set_status(*store, order, kOutboxAcked);
    // The later row, the opening and the close itself do not count.
    EXPECT_FALSE(*store_outbox_count_till_before(*store, "t1", close));
    // Without the limit the later cash movement counts, so the answer is yes again although the
    // order is acknowledged.
    EXPECT_TRUE(*store_outbox_count_till_before(*store, "t1", -1));
    set_status(*store, later, kOutboxDead);
    // Once the movement is dead nothing counts: the opening and the close are still pending but
    // left out by type, and the pending order belongs to t2.
    EXPECT_FALSE(*store_outbox_count_till_before(*store, "t1", -1));
}

// The drain's claim asks the gates row after row on one hold of the connection, marking the
// rows that may leave as it goes: what a till's rows held back is carried from one row of the
// till to the next. Each answer must be the one a fresh ask gives, and the claim the expected one.
TEST(OutboxQueue, GatesAskedRowAfterRowAnswerAsAFreshAskDoes)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    // Out already, its acknowledgement still to come.
    const auto open = push(*store, op("open", "open_till", "t1"));
    set_status(*store, open, kOutboxInflight);
    const auto dead_open = push(*store, op("dead-open", "open_till", "t2"));
    set_status(*store, dead_open, kOutboxDead);
    const auto sale = push(*store, op("sale", "create_order", "t1"));
    push(*store, op("sale-t2", "create_order", "t2"));
    push(*store, op("close", "close_till", "t1"));
    // Not due: it stays pending and holds back the rows of its till after it.
    const auto later = push(*store, op("deferred", "cash_movement", "t1"));
    // Gated far ahead, so the due read at 1 leaves it out while it still stands between its till's
    // earlier rows and after-deferred.
    sql_exec(*store,
             "UPDATE outbox SET next_attempt_at=9999999999999 WHERE seq=" + std::to_string(later));
    push(*store, op("after-deferred", "create_order", "t1"));
    push(*store, op("on-sale", "attach_customer", std::nullopt, sale));
    const auto blocked_sale = push(*store, op("sale-t2-b", "create_order", "t2"));
    push(*store, op("on-blocked", "attach_customer", std::nullopt, blocked_sale));
    push(*store, op("free", "create_order", "t3"));
    // Rows of a till one right after the other: the row before is all that lies between.
    push(*store, op("free-next", "create_order", "t3"));
    const auto t4_dead_open = push(*store, op("t4-dead-open", "open_till", "t4"));
    set_status(*store, t4_dead_open, kOutboxDead);
    push(*store, op("t4-held", "create_order", "t4"));
    push(*store, op("t4-held-next", "create_order", "t4"));
    push(*store, op("t5-sale", "create_order", "t5"));
    push(*store, op("t5-close", "close_till", "t5"));

    // The due rows are the ones that may be claimed. The opening already in flight is not among
    // them, so it has to be looked up in the pending list, which includes rows in flight.
    auto due = store_outbox_due(*store, 1);
    ASSERT_TRUE(due);
    auto all = store_outbox_pending(*store);
    ASSERT_TRUE(all);
    const OutboxRow *open_row = nullptr;
    for (const auto &row : *all)
        if (row.seq == open)
            open_row = &row;
    ASSERT_NE(open_row, nullptr);

    // The lock is held to the end of the test. The settled list keeps pointers into due and all,
    // so neither vector may be changed while it is in use.
    auto l = store->lock();
    OutboxGates gates(l);
    // A settled row no longer holds others back. Without this the opening, still unacknowledged,
    // would block the sale and everything after it on t1.
    gates.settle(*open_row);
    std::vector<const OutboxRow *> settled{open_row};
    std::vector<std::string> claimed;
    for (const auto &row : *due) {
        SCOPED_TRACE(row.id);
        // The same question asked two ways: the gates carry what they learned from earlier rows,
        // while the free function works it out anew from the table and the settled list.
        auto kept_up = gates.ready(row);
        auto fresh = store_outbox_ready(l, row, settled);
        ASSERT_TRUE(kept_up);
        ASSERT_TRUE(fresh);
        EXPECT_EQ(*kept_up, *fresh);
        if (!*kept_up)
            continue;
        claimed.push_back(row.id);
        // The claim is written on the connection already held, and both ways are then told that
        // the row has left, so that the next row of the till can follow in the same pass.
        l.db().exec("UPDATE outbox SET status='inflight' WHERE seq=" + std::to_string(row.seq));
        gates.settle(row);
        settled.push_back(&row);
    }
    // On t1, sale, close and on-sale leave, but after-deferred waits for the deferred row. The
    // dead openings hold all of t2 and t4, and on-blocked waits for its sale on t2. The rows of t3
    // and t5 follow one another freely.
    EXPECT_EQ(claimed, (std::vector<std::string>{"sale", "close", "on-sale", "free", "free-next",
                                                 "t5-sale", "t5-close"}));
    // Asked again out of order, a row is counted afresh.
    for (const auto &row : *due) {
        SCOPED_TRACE(row.id + " again");
        // The fallbacks differ on purpose: if both calls failed, false against true would still
        // fail the check.
        EXPECT_EQ(gates.ready(row).value_or(false),
                  store_outbox_ready(l, row, settled).value_or(true));
    }
}

TEST(OutboxQueue, SideFilesGoOnlyOnceTheQueueIsEmpty)
{
    TempFolder folder;
    const auto path = folder.file("velto.db");
    auto store = open_store_or_fail(path);
    ASSERT_TRUE(store);
    // All five hold an empty list, so their names alone decide. To be removed a file must carry
    // this store's name, digits after the dash and the .json ending, which leaves the first one.
    for (const char *name :
         {"velto.db.outbox-17.json", "velto.db.outbox-17.txt", "other.db.outbox-1.json",
          "velto.db.outbox-.json", "velto.db.outbox-x.json"})
        std::ofstream(folder.file(name)) << "[]";
    // Exports are removed only when this store acknowledged every command they saved: a damaged
    // store's export, left beside the fresh store that replaced it, used to be deleted here.
    std::ofstream(folder.file("velto.db.outbox-18.json")) << R"([{"seq":1,"id":"a"}])";
    std::ofstream(folder.file("velto.db.outbox-19.json"))
        << R"([{"seq":1,"id":"a"},{"seq":2,"id":"lost-elsewhere"}])";
    std::ofstream(folder.file("velto.db.outbox-20.json")) << R"([{"seq":1,"id":"a"})";
    const auto dead = push(*store, op("a"));
    set_status(*store, dead, kOutboxDead);
    // A dead command is not yet settled, and while it is there no export may go, not even the
    // empty one.
    EXPECT_EQ(store_sweep_outbox_side_files(*store, path), 0u);
    set_status(*store, dead, kOutboxAcked);
    // Now 17, which lists no commands, and 18, whose one command this store acknowledged, are
    // removed.
    EXPECT_EQ(store_sweep_outbox_side_files(*store, path), 2u);
    EXPECT_FALSE(std::filesystem::exists(folder.file("velto.db.outbox-17.json")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("velto.db.outbox-18.json")));
    for (const char *kept : {"velto.db.outbox-17.txt", "other.db.outbox-1.json",
                             "velto.db.outbox-.json", "velto.db.outbox-x.json",
                             "velto.db.outbox-19.json",  // a command this store never had
                             "velto.db.outbox-20.json"}) // cut short: it does not read
        EXPECT_TRUE(std::filesystem::exists(folder.file(kept))) << kept;
    EXPECT_EQ(store_sweep_outbox_side_files(*store, ""), 0u);
}

TEST(OutboxQueue, EnqueueTakesPartInTheCallersTransaction)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    {
        auto l = store->lock();
        // Declared after the lock and so destroyed before it: the rollback happens while the
        // connection is still held.
        SQLite::Transaction tx(l.db());
        ASSERT_TRUE(store_outbox_enqueue(l.db(), op("a")));
        // Dropped without commit: rolled back with the caller's other writes.
    }
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM outbox"), 0);
}

TEST(OutboxQueue, ARowOfTheWrongColumnTypeFailsTheRead)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    push(*store, op("a"));
    // SQLite keeps text that is no number even in an integer column, so the bad value is really
    // stored and is met only when the row is read.
    sql_exec(*store, "UPDATE outbox SET clock_offset_ms='soon'");
    auto rows = store_outbox_list(*store);
    // One unreadable row fails the whole list; it is not skipped, which would hide a queued
    // command from the caller.
    ASSERT_FALSE(rows);
    // rfind from position 0 matches at the start only, so this asks for the prefix that marks a
    // database error.
    EXPECT_EQ(rows.error().message().rfind("db: ", 0), 0u);
}

} // namespace
