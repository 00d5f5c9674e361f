/*
 * Keeps queued commands as rows of the outbox table and moves them between pending, inflight,
 * acked and dead. A command is inserted once per id, read when its next attempt is due, held back
 * while its dependency or earlier rows of its till are unfinished, and then marked with its
 * outcome. Functions taking a Store lock it themselves and return database errors as values; those
 * taking a Lock or a Database work inside what the caller holds, and some of them throw. Cached
 * statements are shared through the lock, so they are reset after a read. Flight is tracked twice,
 * by the status column and by marks in memory.
 */
#include "core/store/outbox_queue.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>

namespace velto::core {

namespace {

// The order is a contract with outbox_row_from_sql, which reads by position: a new column goes at
// the end of the list, with the next index there.
constexpr const char *kOutboxColumns
    = "seq,id,op_type,idempotency_key,payload,event_at,status,attempts,last_error,server_id,"
      "depends_on_seq,next_attempt_at,user_id,clock_offset_ms,till_id,device_id,entity_type,entity_"
      "id,sent_body";

OutboxRow outbox_row_from_sql(SQLite::Statement &st)
{
    OutboxRow row;
    row.seq = store_column_int(st, 0);
    row.id = store_column_text(st, 1);
    row.op_type = store_column_text(st, 2);
    row.idempotency_key = store_column_text(st, 3);
    row.payload = store_column_text(st, 4);
    row.event_at = store_column_text(st, 5);
    row.status = store_column_text(st, 6);
    row.attempts = store_column_int(st, 7);
    row.last_error = store_column_opt_text(st, 8);
    row.server_id = store_column_opt_text(st, 9);
    row.depends_on_seq = store_column_opt_int(st, 10);
    row.next_attempt_at = store_column_int(st, 11);
    row.user_id = store_column_opt_text(st, 12);
    row.clock_offset_ms = store_column_opt_int(st, 13);
    row.till_id = store_column_opt_text(st, 14);
    row.device_id = store_column_opt_text(st, 15);
    row.entity_type = store_column_opt_text(st, 16);
    row.entity_id = store_column_opt_text(st, 17);
    row.sent_body = store_column_opt_text(st, 18);
    return row;
}

std::vector<OutboxRow> outbox_rows_collect(SQLite::Statement &st)
{
    std::vector<OutboxRow> rows;
    while (st.executeStep())
        rows.push_back(outbox_row_from_sql(st));
    return rows;
}

// bind with an index alone writes SQL NULL. It has to be done explicitly on a cached statement,
// where a value left from an earlier use could otherwise remain.
void outbox_bind_opt(SQLite::Statement &st, int index, const std::optional<std::string> &value)
{
    if (value)
        st.bind(index, *value);
    else
        st.bind(index);
}

void outbox_bind_opt(SQLite::Statement &st, int index, const std::optional<int64_t> &value)
{
    if (value)
        st.bind(index, *value);
    else
        st.bind(index);
}

// Wall-clock milliseconds since the Unix epoch; this is the unit of synced_at, and so of the
// cutoff given to store_outbox_prune_acked.
int64_t outbox_now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Runs one statement under the lock; `bind` fills its parameters. Answers the changed rows.
template<class Bind> CoreResult<int> outbox_run(Store &store, const std::string &sql, Bind bind)
{
    try {
        auto l = store.lock();
        auto &st = l.cached(sql);
        bind(st);
        // Zero changed rows is a success here: an update whose seq matches nothing returns 0, and
        // outbox_void then reports plain success.
        return st.exec();
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

// Rows in seq order: the statement names none, since SQLite sorted whole rows (their payloads
// and kept bodies) through a sorter of its own, which cost a queue of 2,000 more than reading it.
template<class Bind>
std::vector<OutboxRow> outbox_query(Store::Lock &l, const std::string &condition, Bind bind)
{
    // Appended piece by piece: GCC 12 misreads the bounds of a chained temporary here.
    std::string sql = "SELECT ";
    // The condition follows the column list directly, so it must begin with a space, as in " FROM
    // outbox ...".
    sql.append(kOutboxColumns).append(condition);
    auto &st = l.cached(sql);
    bind(st);
    auto rows = outbox_rows_collect(st);
    // A stepped statement that is not reset keeps SQLite's read transaction open, so this comes
    // before the rows are handed back.
    st.reset();
    std::sort(rows.begin(), rows.end(),
              [](const OutboxRow &a, const OutboxRow &b) { return a.seq < b.seq; });
    return rows;
}

// The overload for callers without a lock: it locks for one query and turns exceptions into an
// error value, where the overload above lets them through.
template<class Bind>
CoreResult<std::vector<OutboxRow>> outbox_query(Store &store, const std::string &condition,
                                                Bind bind)
{
    try {
        auto l = store.lock();
        return outbox_query(l, condition, bind);
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

// Expects a statement that yields exactly one row with the number in its first column. An
// aggregate such as COUNT(*) without GROUP BY does so even on an empty table, which is why the
// result of the step is not examined.
template<class Bind>
CoreResult<int64_t> outbox_count(Store &store, const std::string &sql, Bind bind)
{
    try {
        auto l = store.lock();
        auto &st = l.cached(sql);
        bind(st);
        st.executeStep();
        const int64_t count = store_column_int(st, 0);
        st.reset();
        return count;
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

// Narrows the changed-row count to the type the public functions return and passes an error on
// unchanged.
CoreResult<int32_t> outbox_count32(CoreResult<int> changed)
{
    if (!changed)
        return tl::unexpected(changed.error());
    return static_cast<int32_t>(*changed);
}

// For writes whose callers need to know of a failure but not how many rows matched.
CoreResult<void> outbox_void(CoreResult<int> changed)
{
    if (!changed)
        return tl::unexpected(changed.error());
    return {};
}

} // namespace

namespace {

// A file that failed its check may lose what is queued into it: nothing more goes in until the
// user moves it aside. Asked within the insert, so that a command costs one transaction (a read
// of its own cost another); what stopped an insert is asked only when nothing went in.
constexpr const char *kOutboxInsert
    = "INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, enqueued_at,\n"
      "                            depends_on_seq, user_id, clock_offset_ms, till_id,\n"
      "                            device_id, entity_type, entity_id)\n"
      "         SELECT ?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13\n"
      "          WHERE NOT EXISTS (SELECT 1 FROM kv WHERE k = 'store:integrity' AND v <> 'ok' AND "
      "v NOT LIKE 'ok %')\n"
      "         ON CONFLICT(id) DO NOTHING";
// Looks the id up whatever the row's status, so a repeated command finds its row even when it is
// already acknowledged or dead.
constexpr const char *kOutboxSeqOfId = "SELECT seq FROM outbox WHERE id=?1";

// Not copied: every value outlives the step, and the bindings are cleared before the queueing
// returns (a copy of each text cost the queue an allocation per column).
void outbox_bind_text(SQLite::Statement &st, int index, const std::optional<std::string> &value)
{
    if (value)
        st.bindNoCopy(index, *value);
    else
        st.bind(index);
}

// `failure_query` and `seq_query` give the statements that tell why nothing went in: only when
// the insert changed nothing, since a row just inserted has the connection's last rowid as its
// seq. The failed integrity check's outcome is kept in the file (store/integrity.h).
constexpr const char *kOutboxStoreFailure
    = "SELECT v FROM kv WHERE k = 'store:integrity' AND v <> 'ok' AND v NOT LIKE 'ok %'";

// Queues one command and returns its seq; queueing the same id again is harmless. If id "a" went
// in as seq 7, a second call with "a" changes nothing, finds no integrity failure and returns 7,
// leaving the stored payload as it was. The two callables supply their statements on demand, so
// the ordinary path runs the insert alone.
template<class FailureQuery, class SeqQuery>
CoreResult<int64_t> outbox_enqueue(SQLite::Database &db, SQLite::Statement &insert,
                                   FailureQuery failure_query, SeqQuery seq_query,
                                   const NewOutboxOp &op)
{
    try {
        // Declared ahead of unbind, and so destroyed after it: the bindings that point at this
        // text are cleared first.
        const std::string enqueued_at = now_rfc3339();
        insert.bindNoCopy(1, op.id);
        insert.bindNoCopy(2, op.op_type);
        insert.bindNoCopy(3, op.idempotency_key);
        insert.bindNoCopy(4, op.payload);
        insert.bindNoCopy(5, op.event_at);
        insert.bindNoCopy(6, enqueued_at);
        outbox_bind_opt(insert, 7, op.depends_on_seq);
        outbox_bind_text(insert, 8, op.user_id);
        outbox_bind_opt(insert, 9, op.clock_offset_ms);
        outbox_bind_text(insert, 10, op.till_id);
        outbox_bind_text(insert, 11, op.device_id);
        outbox_bind_text(insert, 12, op.entity_type);
        outbox_bind_text(insert, 13, op.entity_id);
        struct Unbind
        {
            // Resets and clears on return and on a throw alike, because the statement may be a
            // cached one that outlives op and its texts.
            SQLite::Statement &st;
            // tryReset: a failed step was reported by exec already.
            ~Unbind()
            {
                (void)st.tryReset();
                st.clearBindings();
            }
        } unbind{insert};
        if (insert.exec() == 1)
            return db.getLastInsertRowid();
        // The integrity failure is asked about before the duplicate, so under a failed check even
        // an id already in the queue gets the error and not its seq.
        SQLite::Statement &failure = failure_query();
        if (failure.executeStep()) {
            const std::string text = failure.getColumn(0).getString();
            failure.reset();
            // The kept value is "failed <ms>: <first problem>".
            return tl::unexpected(CoreError::internal(
                "cannot queue the command: local store failed its integrity check (" + text + ")"));
        }
        failure.reset();
        SQLite::Statement &seq = seq_query();
        seq.bind(1, op.id);
        if (!seq.executeStep())
            return tl::unexpected(CoreError::db("queued row " + op.id + " is missing"));
        const int64_t found = store_column_int(seq, 0);
        seq.reset();
        return found;
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

} // namespace

// For a caller that has the bare connection and perhaps its own transaction. Statements are
// prepared for this call; the optionals hold the two follow-up ones, which are prepared only if
// the insert changed nothing and must live until outbox_enqueue returns.
CoreResult<int64_t> store_outbox_enqueue(SQLite::Database &db, const NewOutboxOp &op)
{
    try {
        SQLite::Statement insert(db, kOutboxInsert);
        std::optional<SQLite::Statement> failure, seq;
        return outbox_enqueue(
            db, insert,
            [&]() -> SQLite::Statement & { return failure.emplace(db, kOutboxStoreFailure); },
            [&]() -> SQLite::Statement & { return seq.emplace(db, kOutboxSeqOfId); }, op);
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

// The same insert for a caller already under the lock, with statements taken from its cache, which
// saves preparing them for each command.
CoreResult<int64_t> store_outbox_enqueue(Store::Lock &l, const NewOutboxOp &op)
{
    try {
        auto &insert = l.cached(kOutboxInsert);
        return outbox_enqueue(
            l.db(), insert, [&]() -> SQLite::Statement & { return l.cached(kOutboxStoreFailure); },
            [&]() -> SQLite::Statement & { return l.cached(kOutboxSeqOfId); }, op);
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

// For a caller without a lock; the lock is held until the seq has been determined, so the last
// rowid read is that of this insert.
CoreResult<int64_t> store_outbox_push(Store &store, const NewOutboxOp &op)
{
    auto l = store.lock();
    return store_outbox_enqueue(l, op);
}

namespace {

// A time stored under a clock that ran ahead, or read under one set back, would hold the row for as
// long as the clock was off: one later than now plus the longest back-off is brought back to it,
// between the two seqs given. Throws what the database throws.
void outbox_cap_next_attempts(Store::Lock &l, int64_t now_ms, int64_t after_seq, int64_t up_to_seq)
{
    // The same value is ceiling and filter, so rows already within the limit are not rewritten.
    // after_seq is exclusive and up_to_seq inclusive, which lets consecutive pieces meet without
    // overlapping.
    auto &st = l.cached("UPDATE outbox NOT INDEXED SET next_attempt_at=?1 WHERE seq > ?2 AND "
                        "seq <= ?3 AND status='pending' AND next_attempt_at > ?1");
    st.bind(1, now_ms + kOutboxLongestBackoffMs);
    st.bind(2, after_seq);
    st.bind(3, up_to_seq);
    st.exec();
    st.reset();
}

} // namespace

// Caps the times over the whole table first, then reads, both under one lock. A row that was
// brought back still waits out the longest back-off from now. Being due says nothing of
// dependencies or tills: that is for store_outbox_ready or OutboxGates to decide.
CoreResult<std::vector<OutboxRow>> store_outbox_due(Store &store, int64_t now_ms)
{
    try {
        auto l = store.lock();
        outbox_cap_next_attempts(l, now_ms, 0, std::numeric_limits<int64_t>::max());
        return outbox_query(l, " FROM outbox WHERE status='pending' AND next_attempt_at<=?1",
                            [&](SQLite::Statement &st) { st.bind(1, now_ms); });
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

// Reads the due rows in pieces of at most limit, so that a long queue need not be held in memory
// at once. The caller passes the seq of the last row it got as the next after_seq. Database
// exceptions pass through to the caller.
std::vector<OutboxRow> store_outbox_due_between(Store::Lock &l, int64_t now_ms, int64_t after_seq,
                                                int64_t up_to_seq, int64_t limit)
{
    // Along the table's own seq order from the last row read: the status index would have every
    // pending row sorted again for each piece.
    auto rows = outbox_query(l,
                             " FROM outbox NOT INDEXED WHERE seq > ?2 AND seq <= ?3 AND "
                             "status='pending' AND next_attempt_at<=?1 ORDER BY seq LIMIT ?4",
                             [&](SQLite::Statement &st) {
                                 st.bind(1, now_ms);
                                 st.bind(2, after_seq);
                                 st.bind(3, up_to_seq);
                                 st.bind(4, limit);
                             });
    // Over the stretch this piece read, so each row is looked at once a pass.
    const bool last = rows.empty() || static_cast<int64_t>(rows.size()) < limit;
    // A full piece stopped at its last row, a short one ran to the end of the span. With after_seq
    // 0, up_to_seq 500 and limit 100, a hundred rows ending at seq 180 cap 1 to 180 and the next
    // piece starts after 180; forty rows mean the read reached 500, so all of 1 to 500 is capped.
    outbox_cap_next_attempts(l, now_ms, after_seq, last ? up_to_seq : rows.back().seq);
    return rows;
}

// Gives the bounds for store_outbox_due_between: exclusive start, inclusive end. With the first
// pending row at 12 and the highest seq 40 it returns {11, 40}; with nothing pending the start is
// 0, and an empty table gives {0, 0}. Since the end is fixed here, rows queued later with a higher
// seq fall outside the pass.
std::pair<int64_t, int64_t> store_outbox_pending_span(Store::Lock &l)
{
    // The first from the status index alone, so that the acknowledged rows before it are never
    // read.
    auto &st = l.cached("SELECT coalesce((SELECT min(seq) FROM outbox WHERE status='pending'), 1) "
                        "- 1, coalesce((SELECT max(seq) FROM outbox), 0)");
    st.executeStep();
    std::pair<int64_t, int64_t> span{st.getColumn(0).getInt64(), st.getColumn(1).getInt64()};
    st.reset();
    return span;
}

// Unfinished rows regardless of next_attempt_at, so deferred ones are included, unlike in
// store_outbox_due.
CoreResult<std::vector<OutboxRow>> store_outbox_pending(Store &store)
{
    return outbox_query(store, " FROM outbox WHERE status IN ('pending','inflight')",
                        [](SQLite::Statement &) {});
}

// For use inside a lock already held; it throws on a database error instead of returning one.
std::vector<OutboxRow> store_outbox_pending(Store::Lock &l)
{
    return outbox_query(l, " FROM outbox WHERE status IN ('pending','inflight')",
                        [](SQLite::Statement &) {});
}

// Adds the dead rows to the unfinished ones; acknowledged rows are left out.
CoreResult<std::vector<OutboxRow>> store_outbox_list(Store &store)
{
    return outbox_query(store, " FROM outbox WHERE status IN ('pending','inflight','dead')",
                        [](SQLite::Statement &) {});
}

// Writes the status without asking whether the row may go; store_outbox_claim is the variant that
// checks its dependency and till first.
CoreResult<void> store_outbox_mark_inflight(Store &store, int64_t seq)
{
    return outbox_void(outbox_run(store, "UPDATE outbox SET status='inflight' WHERE seq=?1",
                                  [&](SQLite::Statement &st) { st.bind(1, seq); }));
}

// Takes the connection and not the store, so the acknowledgement can be part of a transaction the
// caller has open. An absent server_id is stored as NULL, replacing what was there.
CoreResult<void> store_outbox_mark_acked(SQLite::Database &db, int64_t seq,
                                         const std::optional<std::string> &server_id)
{
    try {
        SQLite::Statement st(
            db, "UPDATE outbox SET status='acked', server_id=?2, synced_at=?3 WHERE seq=?1");
        st.bind(1, seq);
        outbox_bind_opt(st, 2, server_id);
        // Pruning measures age from this time, so without it an acknowledged row would be kept for
        // good.
        st.bind(3, outbox_now_ms());
        st.exec();
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

// Counts a failed attempt: attempts goes up by one, the error is kept, and the row waits as
// pending until next_attempt_at.
CoreResult<void> store_outbox_mark_retry(Store &store, int64_t seq, const std::string &error,
                                         int64_t next_attempt_at)
{
    return outbox_void(
        outbox_run(store,
                   "UPDATE outbox SET status='pending', attempts=attempts+1, last_error=?2, "
                   "next_attempt_at=?3 WHERE seq=?1",
                   [&](SQLite::Statement &st) {
                       st.bind(1, seq);
                       st.bind(2, error);
                       st.bind(3, next_attempt_at);
                   }));
}

// Postpones without blame: unlike store_outbox_mark_retry, attempts and last_error stay as they
// are.
CoreResult<void> store_outbox_defer(Store &store, int64_t seq, int64_t next_attempt_at)
{
    return outbox_void(
        outbox_run(store, "UPDATE outbox SET status='pending', next_attempt_at=?2 WHERE seq=?1",
                   [&](SQLite::Statement &st) {
                       st.bind(1, seq);
                       st.bind(2, next_attempt_at);
                   }));
}

// A dead row is no longer due, but it can still hold others back: a row that depends on it, and
// later rows of its till if it was to open the till or shift.
CoreResult<void> store_outbox_mark_dead(Store &store, int64_t seq, const std::string &error)
{
    return outbox_void(outbox_run(store,
                                  "UPDATE outbox SET status='dead', last_error=?2 WHERE seq=?1",
                                  [&](SQLite::Statement &st) {
                                      st.bind(1, seq);
                                      st.bind(2, error);
                                  }));
}

// Dead like the above, with the capability that was lacking kept in a column of its own beside the
// error text.
CoreResult<void> store_outbox_mark_refused(Store &store, int64_t seq, const std::string &error,
                                           const std::string &capability)
{
    return outbox_void(outbox_run(
        store, "UPDATE outbox SET status='dead', last_error=?2, refused_cap=?3 WHERE seq=?1",
        [&](SQLite::Statement &st) {
            st.bind(1, seq);
            st.bind(2, error);
            st.bind(3, capability);
        }));
}

// Returns rows in flight to the queue and tells how many claims were undone, adding both kinds:
// three marks in memory and two rows with status inflight give 5. Attempts and next_attempt_at are
// untouched, so a row that was due is due again at once.
CoreResult<int32_t> store_outbox_reset_inflight(Store &store)
{
    int32_t claimed = 0;
    {
        // This lock ends with the block, before outbox_run takes its own.
        auto l = store.lock();
        auto &marks = l.outbox_in_flight();
        claimed = static_cast<int32_t>(marks.size());
        marks.clear();
    }
    auto written = outbox_count32(
        outbox_run(store, "UPDATE outbox SET status='pending' WHERE status='inflight'",
                   [](SQLite::Statement &) {}));
    if (!written)
        return written;
    return claimed + *written;
}

// Finds the command's seq only while it is in flight by either record: a mark in memory, with the
// row still pending in the table, or the inflight status. A pending row without a mark gives
// nothing, as does an unknown, acknowledged or dead id. Database exceptions pass through.
std::optional<int64_t> store_outbox_in_flight_seq(Store::Lock &l, const std::string &id)
{
    auto &find = l.cached("SELECT seq, status FROM outbox WHERE id=?1 AND status IN "
                          "('pending','inflight')");
    find.bind(1, id);
    std::optional<int64_t> seq;
    if (find.executeStep()) {
        const int64_t found = find.getColumn(0).getInt64();
        if (l.outbox_in_flight().count(found) || store_column_text(find, 1) == kOutboxInflight)
            seq = found;
    }
    find.reset();
    return seq;
}

// Makes waiting rows due immediately, whatever their back-off, and keeps their attempt counts. The
// result counts only rows that had a time set.
CoreResult<int32_t> store_outbox_wake_deferred(Store &store)
{
    return outbox_count32(outbox_run(store,
                                     "UPDATE outbox SET next_attempt_at=0 WHERE status='pending' "
                                     "AND next_attempt_at>0",
                                     [](SQLite::Statement &) {}));
}

// The cutoff is exclusive: a row synced at exactly cutoff_ms stays. Deleting a row that others
// depend on does not hold them back, because the readiness checks treat a missing dependency as
// settled.
CoreResult<int32_t> store_outbox_prune_acked(Store &store, int64_t cutoff_ms)
{
    return outbox_count32(outbox_run(
        store,
        "DELETE FROM outbox WHERE status='acked' AND synced_at IS NOT NULL AND synced_at < ?1",
        [&](SQLite::Statement &st) { st.bind(1, cutoff_ms); }));
}

// Removes dead rows of the five listed held-order commands; the same commands in another status
// are kept.
CoreResult<int32_t> store_outbox_drop_dead_held(Store &store)
{
    return outbox_count32(
        outbox_run(store,
                   "DELETE FROM outbox WHERE status='dead' AND op_type IN "
                   "('park_held_order','claim_held_order',"
                   "'release_held_order', 'discard_held_order','complete_held_order')",
                   [](SQLite::Statement &) {}));
}

// Gives commands that died on an unreadable payload one more chance per client version. The
// version last handled is kept in kv: while it equals client_version the call returns 0 without
// touching the queue, and a missing or different value lets it run.
CoreResult<int32_t> store_outbox_reread_unreadable(Store &store, const std::string &client_version)
{
    static const std::string kReaderVersion = "outbox:payload_reader_version";
    auto last = store.kv_get(kReaderVersion);
    if (!last)
        return tl::unexpected(last.error());
    if (*last && **last == client_version)
        return 0;
    // The prefix compared is nine characters long, colon and space included; dead rows with
    // another error, or with none, are not revived.
    auto revived = outbox_count32(
        outbox_run(store,
                   "UPDATE outbox SET status='pending', last_error=NULL, next_attempt_at=0 "
                   "WHERE status='dead' AND substr(last_error, 1, 9)='payload: '",
                   [](SQLite::Statement &) {}));
    if (!revived)
        return revived;
    // Noted only after the rows are revived. If the update fails, the version stays unnoted and
    // the next call tries again; in the other order those rows would be passed over until the
    // version changed.
    if (auto noted = store.kv_put(kReaderVersion, client_version); !noted)
        return tl::unexpected(noted.error());
    return revived;
}

// The status condition protects live commands: an id that is pending, in flight or acknowledged is
// left alone and gives false, like an unknown one.
CoreResult<bool> store_outbox_delete_dead(Store &store, const std::string &id)
{
    auto changed = outbox_run(store, "DELETE FROM outbox WHERE id=?1 AND status='dead'",
                              [&](SQLite::Statement &st) { st.bind(1, id); });
    if (!changed)
        return tl::unexpected(changed.error());
    return *changed > 0;
}

// Empties the table whatever the status, so commands not yet sent are lost too.
CoreResult<void> store_outbox_clear(Store &store)
{
    return outbox_void(outbox_run(store, "DELETE FROM outbox", [](SQLite::Statement &) {}));
}

// Dropping sent_body belongs to the change: the kept body was made from the old payload, and
// store_outbox_fix_body writes only where none is kept.
CoreResult<void> store_outbox_replace_payload(Store &store, int64_t seq, const std::string &payload)
{
    return outbox_void(outbox_run(store,
                                  "UPDATE outbox SET payload=?2, sent_body=NULL WHERE seq=?1",
                                  [&](SQLite::Statement &st) {
                                      st.bind(1, seq);
                                      st.bind(2, payload);
                                  }));
}

// The first body stays. A second call for the same row matches nothing and still succeeds, so a
// repeated send can use the body kept at first, until store_outbox_replace_payload clears it.
CoreResult<void> store_outbox_fix_body(Store &store, int64_t seq, const std::string &body)
{
    return outbox_void(
        outbox_run(store, "UPDATE outbox SET sent_body=?2 WHERE seq=?1 AND sent_body IS NULL",
                   [&](SQLite::Statement &st) {
                       st.bind(1, seq);
                       st.bind(2, body);
                   }));
}

// Stores a batch in one transaction, so that many bodies cost one commit. An empty batch returns
// before the lock is taken.
CoreResult<void> store_outbox_fix_bodies(Store &store,
                                         const std::vector<std::pair<int64_t, std::string>> &bodies)
{
    if (bodies.empty())
        return {};
    auto l = store.lock();
    return store_transaction(l.db(), [&]() -> CoreResult<void> {
        store_outbox_fix_bodies(l, bodies);
        return {};
    });
}

// Expects the caller to hold the lock and, for a batch to go in as a whole, a transaction. It
// throws on a database error; rows that already keep a body are skipped silently.
void store_outbox_fix_bodies(Store::Lock &l,
                             const std::vector<std::pair<int64_t, std::string>> &bodies)
{
    auto &st = l.cached("UPDATE outbox SET sent_body=?2 WHERE seq=?1 AND sent_body IS NULL");
    for (const auto &[seq, body] : bodies) {
        st.reset();
        st.bind(1, seq);
        // Not copied: the body outlives the step, and the cache clears the binding before the
        // statement is handed out again.
        st.bindNoCopy(2, body);
        st.exec();
    }
    st.reset();
    st.clearBindings();
}

// Acknowledged rows are left out, so an empty result means either an unknown id or a command
// already done.
CoreResult<std::optional<int64_t>> store_outbox_seq_of(Store &store, const std::string &id)
{
    try {
        auto l = store.lock();
        auto &st = l.cached(
            "SELECT seq FROM outbox WHERE id=?1 AND status IN ('pending','inflight','dead')");
        st.bind(1, id);
        std::optional<int64_t> seq;
        if (st.executeStep())
            seq = store_column_int(st, 0);
        st.reset();
        return seq;
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

// An empty result means that the row is gone, for instance pruned after its acknowledgement.
CoreResult<std::optional<std::string>> store_outbox_status(Store &store, int64_t seq)
{
    try {
        auto l = store.lock();
        auto &st = l.cached("SELECT status FROM outbox WHERE seq=?1");
        st.bind(1, seq);
        std::optional<std::string> status;
        if (st.executeStep())
            status = store_column_text(st, 0);
        st.reset();
        return status;
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

// Counts rows in flight as well, since they are not acknowledged yet. Together with
// store_outbox_count_dead it lets the side-file sweep see that nothing is outstanding.
CoreResult<int64_t> store_outbox_count_pending(Store &store)
{
    return outbox_count(store, "SELECT COUNT(*) FROM outbox WHERE status IN ('pending','inflight')",
                        [](SQLite::Statement &) {});
}

CoreResult<int64_t> store_outbox_count_dead(Store &store)
{
    return outbox_count(store, "SELECT COUNT(*) FROM outbox WHERE status = 'dead'",
                        [](SQLite::Statement &) {});
}

// Tells whether the till has unfinished ordinary commands, leaving out those that open or close
// it. A negative seq asks about the whole till; with seq 20 only rows below 20 count, so ordinary
// work queued after that row is ignored. Dead rows do not count.
CoreResult<bool> store_outbox_count_till_before(Store &store, const std::string &till_id,
                                                int64_t seq)
{
    auto count = outbox_count(
        store,
        "SELECT COUNT(*) FROM outbox WHERE status IN ('pending','inflight') AND till_id=?1 "
        "AND seq<>?2 AND (?2 < 0 OR seq < ?2) AND op_type NOT IN "
        "('open_till','open_shift','close_till','close_shift')",
        [&](SQLite::Statement &st) {
            st.bind(1, till_id);
            st.bind(2, seq);
        });
    if (!count)
        return tl::unexpected(count.error());
    return *count > 0;
}

// True when something must finish before this row, judged from the table alone. First comes its
// dependency: pending, inflight or dead blocks, acknowledged or missing does not. Then come
// earlier rows of its till: any unfinished one blocks, but a dead one only if it was to open the
// till or shift. So for a row at seq 9, a dead open_till at 5 blocks and a dead create_order at 6
// does not.
CoreResult<bool> store_outbox_till_blockers(Store &store, const OutboxRow &row)
{
    if (row.depends_on_seq) {
        auto status = store_outbox_status(store, *row.depends_on_seq);
        if (!status)
            return tl::unexpected(status.error());
        if (*status
            && (**status == kOutboxPending || **status == kOutboxInflight
                || **status == kOutboxDead))
            return true;
    }
    // Without a till the dependency was the sole possible obstacle.
    if (!row.till_id)
        return false;
    auto count = outbox_count(
        store,
        // Two ranges of the (status, till_id, seq) index: a busy till's acknowledged
        // rows are never scanned.
        "SELECT (SELECT COUNT(*) FROM outbox WHERE till_id=?1 AND status IN ('pending','inflight') "
        "AND seq < ?2) + (SELECT COUNT(*) FROM outbox WHERE till_id=?1 AND status='dead' "
        "AND op_type IN ('open_till','open_shift') AND seq < ?2)",
        [&](SQLite::Statement &st) {
            st.bind(1, *row.till_id);
            st.bind(2, row.seq);
        });
    if (!count)
        return tl::unexpected(count.error());
    return *count > 0;
}

namespace {

// Separates the commands that frame a till's work from the ordinary ones; the list must match the
// NOT IN lists in the SQL of this file.
bool outbox_opens_or_closes(const std::string &op_type)
{
    return op_type == "open_till" || op_type == "open_shift" || op_type == "close_till"
           || op_type == "close_shift";
}

} // namespace

// One answer from fresh gates, so nothing is reused between calls. For many rows in one pass, a
// single OutboxGates saves counting the same stretch of a till again.
CoreResult<bool> store_outbox_ready(Store::Lock &l, const OutboxRow &row,
                                    const std::vector<const OutboxRow *> &settled)
{
    OutboxGates gates(l);
    for (const auto *other : settled)
        gates.settle(*other);
    return gates.ready(row);
}

// Records a row as finished for this pass although the table still shows it as a blocker; ready()
// takes such rows off its counts. The row must therefore still be in those counts. If 3 and 5 are
// pending before 8, and 3 is settled here but already acknowledged when the table is counted, the
// count is 1 less 1 and row 8 passes while 5 is open.
void OutboxGates::settle(const OutboxRow &row)
{
    // Settling the same row twice must not list it twice, or it would be taken off the counts
    // twice.
    if (!settled_.insert(row.seq).second)
        return;
    if (!row.till_id)
        return;
    auto &till = tills_[*row.till_id];
    auto keep = [&](std::vector<int64_t> &seqs) {
        // Inserted in place so that the list stays ascending whatever order rows are settled in;
        // the binary searches depend on it.
        seqs.insert(std::upper_bound(seqs.begin(), seqs.end(), row.seq), row.seq);
    };
    keep(till.settled);
    if (!outbox_opens_or_closes(row.op_type))
        keep(till.settled_ordinary);
}

// A closing command must also wait for the till's ordinary commands queued before it; other
// commands pass without a read. For a close at seq 9 with 4 and 6 pending and only 4 settled, the
// count is 2 against 1 and the answer is false. The caller has already made sure that the row
// names a till.
bool OutboxGates::ordinary_before_close(const OutboxRow &row, const Till &till)
{
    if (row.op_type != "close_till" && row.op_type != "close_shift")
        return true;
    auto &ordinary
        = l_.cached("SELECT COUNT(*) FROM outbox WHERE status IN ('pending','inflight') AND "
                    "till_id=?1 AND seq < ?2 AND op_type NOT IN "
                    "('open_till','open_shift','close_till','close_shift')");
    ordinary.bind(1, *row.till_id);
    ordinary.bind(2, row.seq);
    ordinary.executeStep();
    const int64_t n = ordinary.getColumn(0).getInt64();
    ordinary.reset();
    // The search position is the number of settled ordinary rows with a lower seq; enough of them
    // cover the rows counted.
    return n <= static_cast<int64_t>(
               std::lower_bound(till.settled_ordinary.begin(), till.settled_ordinary.end(), row.seq)
               - till.settled_ordinary.begin());
}

// Decides whether a row may go now, keeping a running count per till. With 4, 5 and 8 pending,
// asking 4 counts nothing and passes; 5 then has one blocker and passes only if 4 was settled; 8
// adds row 5, making two. Ask a till's rows in rising seq to gain from this. Earlier counts are
// not read again, so an object suits one pass in which rows finish through settle().
CoreResult<bool> OutboxGates::ready(const OutboxRow &row)
{
    try {
        // The settled rows the counts below find (of the row's till, before it), taken off the
        // counts rather than named in the statements, so that these stay plain index ranges.
        auto settled_before = [&](const std::vector<int64_t> &seqs) {
            // Settled rows strictly below this one: for settled seqs 4, 5 and 9 and a row at 8 the
            // result is 2.
            return static_cast<int64_t>(std::lower_bound(seqs.begin(), seqs.end(), row.seq)
                                        - seqs.begin());
        };
        // A settled dependency is skipped because the table may still call it pending or inflight,
        // which would hold the row back.
        if (row.depends_on_seq && !settled_.count(*row.depends_on_seq)) {
            auto &st = l_.cached("SELECT status FROM outbox WHERE seq=?1");
            st.bind(1, *row.depends_on_seq);
            std::optional<std::string> status;
            if (st.executeStep())
                status = store_column_text(st, 0);
            st.reset();
            if (status
                && (*status == kOutboxPending || *status == kOutboxInflight
                    || *status == kOutboxDead))
                return false;
        }
        if (!row.till_id)
            return true;
        // Creates an empty entry on the first question about a till: no count yet, and nothing
        // asked.
        auto &till = tills_[*row.till_id];
        // Rows of the till that hold it back, since the row of the till asked before (when
        // there is one) up to the row. Ranges of the (status, till_id, seq) index, one per
        // status: a busy till's acknowledged rows are never scanned, and no list of statuses is
        // built into a table each time the statement runs.
        const bool onwards = till.asked && *till.asked < row.seq;
        if (onwards && row.seq == *till.asked + 1) {
            // Nothing lies between but the row asked before, still pending or in flight now:
            // one that holds the row back (unless settled), known without a read.
            till.blockers += 1;
            till.asked = row.seq;
            if (till.blockers > settled_before(till.settled))
                return false;
            return ordinary_before_close(row, till);
        }
        auto &st = l_.cached(
            "SELECT (SELECT COUNT(*) FROM outbox WHERE till_id=?1 AND status='pending' AND "
            "seq >= ?3 AND seq < ?2) + (SELECT COUNT(*) FROM outbox WHERE till_id=?1 AND "
            "status='inflight' AND seq >= ?3 AND seq < ?2) + (SELECT COUNT(*) FROM outbox "
            "WHERE till_id=?1 AND status='dead' AND op_type IN ('open_till','open_shift') "
            "AND seq >= ?3 AND seq < ?2)");
        st.bind(1, *row.till_id);
        st.bind(2, row.seq);
        // The lower bound is inclusive because the row asked before was not part of its own count,
        // which stopped just below it.
        st.bind(3, onwards ? *till.asked : std::numeric_limits<int64_t>::min());
        st.executeStep();
        const int64_t between = st.getColumn(0).getInt64();
        st.reset();
        till.blockers = (onwards ? till.blockers : 0) + between;
        // Set together with blockers, before any return: the pair states that blockers covers the
        // rows below asked, and the next question builds on it.
        till.asked = row.seq;
        if (till.blockers > settled_before(till.settled))
            return false;
        return ordinary_before_close(row, till);
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

// Checks and marks under the caller's one lock, so no other user of the lock can change the till
// in between. It returns false, with nothing written, when the row is held back. No rows are
// passed as settled, so the table alone decides.
CoreResult<bool> store_outbox_claim(Store::Lock &l, const OutboxRow &row)
{
    auto ready = store_outbox_ready(l, row, {});
    if (!ready || !*ready)
        return ready;
    try {
        auto &mark = l.cached("UPDATE outbox SET status='inflight' WHERE seq=?1");
        mark.bind(1, row.seq);
        mark.exec();
        return true;
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

// Holds its lock over both the check and the mark, for a caller that has none.
CoreResult<bool> store_outbox_claim(Store &store, const OutboxRow &row)
{
    auto l = store.lock();
    return store_outbox_claim(l, row);
}

} // namespace velto::core
