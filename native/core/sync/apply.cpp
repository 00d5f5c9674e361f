/*
 * Applies one pulled page of a branch's feed to the local store in a single transaction. A full
 * page writes its rows and, once the snapshot is whole, prunes what it did not carry; any other
 * page replays its changes in order. Both ways share one ApplyState, which collects the count and
 * the topics touched. A snapshot of several pages keeps the ids it has carried in
 * sync_snapshot_seen, and its resume state in kv, until the last page clears them or the snapshot
 * is abandoned. Topics are published only after the commit, with the store lock released.
 */
#include "core/sync/apply.h"

#include "core/ledger/apply.h"
#include "core/ledger/rows.h"
#include "core/store/outbox_ops.h"
#include "core/store/store.h"
#include "core/sync/checksums.h"
#include "core/sync/pulled_row.h"

#include "base/checked.h"
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "base/time_rfc3339.h"

#include <boost/json.hpp>

#include <algorithm>
#include <chrono>
#include <unordered_set>

namespace velto::core {

namespace {

// What the steps of one page share. It mostly refers to objects of apply_page_committed and its
// caller, so it must not outlive that call. It is filled there by position: a field added or moved
// here has to be added or moved there too.
struct ApplyState
{
    LedgerDb &db;
    Store::Lock &lock;
    const std::string &branch_id;
    const PullResponse &answer;
    const std::optional<PullData> &data;
    // The (type, id) pairs that queued commands still shape: their mirrored rows are not deleted
    // here, even when the feed drops them.
    const PendingEntities &pending;
    PageApplyOptions options;
    TillCompleteness completeness;
    PruneWindow prune;
    PageApplied out;
    // Gathered with repeats, one entry per change applied; apply_page_committed sorts them and
    // drops the duplicates.
    std::vector<std::string> topics;
};

std::string apply_stream_name(const std::string &branch_id)
{
    return "branch:" + branch_id;
}

std::string apply_now_text()
{
    const auto now
        = std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
    return base::format_rfc3339(now, base::Offset::Utc);
}

void apply_kv_put(ApplyState &s, const std::string &key, const std::string &value)
{
    Store::kv_upsert(s.lock, key, value, apply_now_text());
}

void apply_kv_delete(ApplyState &s, const std::string &key)
{
    auto &st = s.db.statement("DELETE FROM kv WHERE k=?1");
    st.bind(1, key);
    st.exec();
}

// The start of the ledger window stored for the branch; none when the stream has no row, or its
// value is null or doesn't parse.
std::optional<base::Instant> apply_stream_window(LedgerDb &db, const std::string &branch_id)
{
    auto &st = db.statement("SELECT window_from FROM sync_streams WHERE stream=?1");
    st.bind(1, apply_stream_name(branch_id));
    std::optional<base::Instant> out;
    if (st.executeStep() && st.getColumn(0).isText())
        if (auto parsed = base::parse_rfc3339(st.getColumn(0).getString()))
            out = parsed->instant;
    // Ends the read: a statement left standing on a row stays active in SQLite.
    st.reset();
    return out;
}

void apply_store_window(LedgerDb &db, const std::string &branch_id, base::Instant from)
{
    // For a stream already held only the window changes; its scope_key stays as first written.
    auto &st = db.statement(
        "INSERT INTO sync_streams(stream, scope_key, window_from) VALUES(?1, ?2, ?3)\n"
        "ON CONFLICT(stream) DO UPDATE SET window_from=excluded.window_from");
    st.bind(1, apply_stream_name(branch_id));
    st.bind(2, branch_id);
    st.bind(3, base::format_rfc3339(from, base::Offset::Utc));
    st.exec();
}

void apply_topic(ApplyState &s, std::string_view type)
{
    s.topics.emplace_back(sync_type_topic(type));
}

// The local key of a ledger row the feed deletes: a till by id, the others by server id or key.
std::optional<std::string> apply_ledger_local_key(LedgerDb &db, std::string_view type,
                                                  const LedgerTable &table, const std::string &id)
{
    // Only table and column names are spliced in, and they come from the LedgerTable; the id from
    // the feed is bound.
    const std::string sql = type == "till"
                                ? std::string("SELECT id FROM ledger_tills WHERE id=?1")
                                : "SELECT " + std::string(table.key) + " FROM " + table.table
                                      + " WHERE server_id=?1 OR " + table.key + "=?1 LIMIT 1";
    auto &st = db.statement(sql);
    st.bind(1, id);
    std::optional<std::string> key;
    if (st.executeStep())
        key = st.getColumn(0).getString();
    st.reset();
    return key;
}

// The seq of the mirrored row held; none when none is.
std::optional<int64_t> apply_mirrored_seq(ApplyState &s, const std::string &type,
                                          const std::string &id)
{
    auto &st = s.db.statement("SELECT seq FROM sync_rows WHERE branch_id=?1 AND type=?2 AND id=?3");
    st.bind(1, s.branch_id);
    st.bind(2, type);
    st.bind(3, id);
    std::optional<int64_t> seq;
    if (st.executeStep())
        seq = st.getColumn(0).getInt64();
    st.reset();
    return seq;
}

// An upsert older than the delete kept for its row comes from before that delete: applying it
// would bring the row back.
CoreResult<bool> apply_older_than_tombstone(ApplyState &s, const PullChange &change,
                                            const std::string &id)
{
    auto deleted = sync_tombstone_seq(s.db, s.branch_id, change.type, id);
    if (!deleted)
        return tl::unexpected(deleted.error());
    // Strictly older: with a tombstone at seq 40, an upsert at 39 is skipped, while 40 and 41 go
    // on. Without a tombstone nothing counts as older.
    return *deleted && change.seq < **deleted;
}

// The running count to the pull cycle's callback, whose failure ends the apply.
CoreResult<void> apply_progress(const ApplyState &s)
{
    return s.options.progress ? s.options.progress(s.out.count) : CoreResult<void>{};
}

// Replays the changes in the order the answer lists them, each going to its ledger table or to the
// mirrored sync_rows. The first failure ends the loop and, through the transaction around it,
// undoes the changes before it. An answer without a change list returns before the cursor is
// touched; an empty list still moves it.
CoreResult<void> apply_incremental(ApplyState &s)
{
    if (!s.answer.changes)
        return {};
    // One change; its progress is told whatever happened to it.
    const auto apply_change = [&s](const PullChange &change) -> CoreResult<void> {
        const std::string id = change.id.hyphenated();
        // A change without data is taken as a delete whatever its op says, as there is nothing to
        // store.
        const bool is_delete = change.op == "delete" || change.data.is_null();
        if (!is_delete) {
            auto older = apply_older_than_tombstone(s, change, id);
            if (!older)
                return tl::unexpected(older.error());
            if (*older)
                return CoreResult<void>{};
        }
        if (const auto table = ledger_table_of(change.type)) {
            if (is_delete) {
                // Recorded before it is known whether a row is held or may go. A delete can arrive
                // ahead of an older upsert of the same row, and only the tombstone lets
                // apply_older_than_tombstone turn that upsert away.
                if (auto done
                    = record_sync_tombstone(s.db, s.branch_id, change.type, id, change.seq);
                    !done)
                    return done;
                const auto key = apply_ledger_local_key(s.db, change.type, *table, id);
                if (!key)
                    return CoreResult<void>{};
                // A delete older than the version held is skipped, as an older upsert is.
                auto state = ledger_row_state(s.db, change.type, *key);
                if (!state)
                    return tl::unexpected(state.error());
                // With version 12 held, a delete at 11 is skipped and one at 12 goes on. A row
                // without a known state doesn't stop the delete.
                if (*state && change.seq < (*state)->srv_seq)
                    return CoreResult<void>{};
                // The ledger has the last word on whether its row may go. When it refuses, the row
                // stays, but the tombstone above has been written.
                auto may
                    = ledger_may_drop_row(s.db, change.type, *key, s.prune.now_ms, s.answer.next);
                if (!may)
                    return tl::unexpected(may.error());
                if (!*may)
                    return CoreResult<void>{};
                auto removed = ledger_delete_row(s.db, change.type, *key);
                if (!removed)
                    return tl::unexpected(removed.error());
                // The count and the topic follow real changes only, so a delete that found nothing
                // wakes no listener.
                if (*removed > 0) {
                    ++s.out.count;
                    apply_topic(s, change.type);
                }
            } else {
                auto applied = ledger_apply_server_row(s.db, change.type, change.data, change.seq,
                                                       s.completeness);
                if (!applied)
                    return tl::unexpected(applied.error());
                if (*applied) {
                    ++s.out.count;
                    apply_topic(s, change.type);
                }
            }
            return CoreResult<void>{};
        }
        // Looked up for mirrored types only; the ledger branch above returns without consulting
        // the pending set.
        const bool pending = s.pending.contains(std::make_pair(change.type, id));
        if (is_delete) {
            // Written even when a pending command keeps the row, so the feed's delete isn't
            // forgotten while the row stays.
            if (auto done = record_sync_tombstone(s.db, s.branch_id, change.type, id, change.seq);
                !done)
                return done;
            if (pending)
                return CoreResult<void>{};
            // The row held is newer than this delete, so it was written after it. An equal seq
            // doesn't stop the delete.
            if (const auto held = apply_mirrored_seq(s, change.type, id);
                held && change.seq < *held)
                return CoreResult<void>{};
            auto &st
                = s.db.statement("DELETE FROM sync_rows WHERE branch_id=?1 AND type=?2 AND id=?3");
            st.bind(1, s.branch_id);
            st.bind(2, change.type);
            st.bind(3, id);
            const int removed = st.exec();
            // Called with null in place of the row's data, even when the DELETE above matched no
            // row.
            if (auto done = mirror_staff_drink_row(s.db, change.type, id, nullptr); !done)
                return done;
            if (removed > 0) {
                s.out.count += static_cast<uint32_t>(removed);
                apply_topic(s, change.type);
            }
        } else {
            // Unlike a delete, an upsert isn't stopped by a pending command: the flag is passed
            // on, and the answer tells whether anything was written.
            auto written = sync_rows_upsert(s.db, s.branch_id, change.type, id, change.seq,
                                            change.data, pending);
            if (!written)
                return tl::unexpected(written.error());
            if (*written) {
                ++s.out.count;
                apply_topic(s, change.type);
            }
        }
        return CoreResult<void>{};
    };
    for (const auto &change : *s.answer.changes) {
        if (auto done = apply_change(change); !done)
            return done;
        if (auto told = apply_progress(s); !told)
            return told;
    }
    // Moved only after every change went through, and in the same transaction. Written earlier or
    // apart from them, a failure could leave the cursor past changes the store never got.
    if (s.options.advance_cursor && s.answer.next)
        apply_kv_put(s, sync_next_key(s.branch_id), std::to_string(*s.answer.next));
    return {};
}

// Each row of the type, parsed when it is reached.
template<class Fn> CoreResult<void> apply_rows_of(ApplyState &s, const std::string &type, Fn &&fn)
{
    if (!s.data)
        return {};
    const auto it = s.data->find(type);
    if (it == s.data->end())
        return {};
    for (const auto text : it->second) {
        // One row is parsed at a time, so a large page never stands in memory fully parsed. A row
        // that doesn't parse fails the page, and the rows applied before it are rolled back.
        auto row = base::json::parse(text);
        if (!row)
            return tl::unexpected(CoreError::internal("decode: " + row.error().message()));
        if (auto done = fn(*row); !done)
            return done;
    }
    return {};
}

// The keys and ids a multi-page snapshot has carried so far, per type.
void apply_seen_ensure(ApplyState &s)
{
    // Made on first use: only a multi-page snapshot needs it, and it holds nothing between
    // snapshots.
    s.db.db().exec("CREATE TABLE IF NOT EXISTS sync_snapshot_seen (branch_id TEXT NOT NULL, "
                   "type TEXT NOT NULL, id TEXT NOT NULL, PRIMARY KEY (branch_id, type, id)) "
                   "WITHOUT ROWID");
}

// Clears this branch's marks only; those of other branches share the table.
void apply_seen_clear(ApplyState &s)
{
    auto &st = s.db.statement("DELETE FROM sync_snapshot_seen WHERE branch_id=?1");
    st.bind(1, s.branch_id);
    st.exec();
}

// One statement for a page's ids, in key order so that the inserts walk the index forwards.
template<class Ids> void apply_seen_add(ApplyState &s, const std::string &type, const Ids &ids)
{
    if (ids.empty())
        return;
    std::vector<const std::string *> sorted;
    sorted.reserve(ids.size());
    for (const auto &id : ids)
        sorted.push_back(&id);
    // Pointers are sorted, not copies. std::string compares by bytes, as SQLite's default
    // collation does, so this is also the order of the primary key within one branch and type.
    std::sort(sorted.begin(), sorted.end(),
              [](const std::string *a, const std::string *b) { return *a < *b; });
    base::json::Writer w;
    w.begin_array();
    for (const auto *id : sorted)
        w.string(*id);
    w.end_array();
    // json_each turns the array into rows: ["a","b"] inserts two marks. OR IGNORE lets an id pass
    // that an earlier page has already carried.
    auto &st = s.db.statement("INSERT OR IGNORE INTO sync_snapshot_seen(branch_id, type, id) "
                              "SELECT ?1, ?2, value FROM json_each(?3)");
    st.bind(1, s.branch_id);
    st.bind(2, type);
    st.bind(3, std::move(w).text());
    st.exec();
}

// Loads all the marks of one type into memory, so it is called only on a snapshot's last page,
// when ledger_prune_window needs the whole set.
std::set<std::string> apply_seen_of(ApplyState &s, const std::string &type)
{
    std::set<std::string> out;
    auto &st = s.db.statement("SELECT id FROM sync_snapshot_seen WHERE branch_id=?1 AND type=?2");
    st.bind(1, s.branch_id);
    st.bind(2, type);
    while (st.executeStep())
        out.insert(st.getColumn(0).getString());
    st.reset();
    return out;
}

// Applies the type's rows and notes their client keys, then has the ledger prune the rows in the
// window that the snapshot didn't carry. Without an accumulator the keys of this page are judged
// at once; with one they go to the store and are judged together on the last page.
CoreResult<void> apply_snapshot_ledger_type(ApplyState &s, const std::string &type)
{
    std::set<std::string> seen;
    auto *acc = s.options.accumulator;
    auto walked = apply_rows_of(s, type, [&](const boost::json::value &row) -> CoreResult<void> {
        // Noted before the row is applied and whatever comes of it: a row that was carried but
        // changed nothing must not look missing to the prune.
        if (auto key = ledger_client_key_of(type, row))
            seen.insert(std::move(*key));
        auto applied
            = ledger_apply_server_row(s.db, type, row, pulled_row_seq(row), s.completeness);
        if (!applied)
            return tl::unexpected(applied.error());
        if (*applied)
            ++s.out.count;
        return apply_progress(s);
    });
    if (!walked)
        return walked;
    if (acc) {
        // Across the pages of a snapshot the keys are kept in the store, not in memory.
        apply_seen_add(s, type, seen);
        seen.clear();
    }
    // None means it is too early to judge, which differs from an empty set, where the snapshot is
    // whole and carried no keys. If page 1 carries a and page 2 carries b, judging after page 1
    // would treat b as missing.
    std::optional<std::set<std::string>> judged;
    if (!acc)
        judged = std::move(seen);
    else if (!s.answer.has_more)
        judged = apply_seen_of(s, type);
    if (judged) {
        auto pruned = ledger_prune_window(s.db, s.branch_id, type, *judged, s.prune);
        if (!pruned)
            return tl::unexpected(pruned.error());
        s.out.count += static_cast<uint32_t>(*pruned);
    }
    // Told for every type the snapshot lists, even when none of its rows changed.
    apply_topic(s, type);
    return {};
}

// Deletes the stored rows of the type that the snapshot did not carry (judged by `seen`, or by
// what its pages gathered when none is given) and that no queued command still shapes.
CoreResult<void> apply_prune_mirrored(ApplyState &s, const std::string &type,
                                      const std::unordered_set<std::string> *seen)
{
    std::vector<std::string> stored;
    if (seen) {
        auto &st = s.db.statement("SELECT id FROM sync_rows WHERE branch_id=?1 AND type=?2");
        st.bind(1, s.branch_id);
        st.bind(2, type);
        while (st.executeStep())
            stored.push_back(st.getColumn(0).getString());
        st.reset();
    } else {
        // Both tables' keys walked in order side by side: one pass over each, where a lookup
        // of every stored id in the seen ones cost a search each.
        auto &rows
            = s.db.statement("SELECT id FROM sync_rows WHERE branch_id=?1 AND type=?2 ORDER BY id");
        auto &marks = s.db.statement(
            "SELECT id FROM sync_snapshot_seen WHERE branch_id=?1 AND type=?2 ORDER BY id");
        for (auto *st : {&rows, &marks}) {
            st->bind(1, s.branch_id);
            st->bind(2, type);
        }
        // Stored a, c, d against marks a, b, d: a matches; for c the marks move past a and b to d,
        // which differs, so c is collected; d then matches. Both queries must keep ORDER BY id,
        // and the byte comparison below must agree with that order, or rows the snapshot carried
        // would be collected for deletion.
        bool marked = marks.executeStep();
        while (rows.executeStep()) {
            const auto *id = static_cast<const char *>(rows.getColumn(0).getBlob());
            const std::string_view row_id(id,
                                          static_cast<std::size_t>(rows.getColumn(0).getBytes()));
            // Reads the column afresh on each call, because SQLite may release the bytes of a
            // column at that statement's next step. The view of the stored row holds for the whole
            // pass of the loop, as rows is not stepped inside it.
            auto mark_id = [&] {
                return std::string_view(static_cast<const char *>(marks.getColumn(0).getBlob()),
                                        static_cast<std::size_t>(marks.getColumn(0).getBytes()));
            };
            while (marked && mark_id() < row_id)
                marked = marks.executeStep();
            if (!marked || mark_id() != row_id)
                stored.emplace_back(row_id);
        }
        rows.reset();
        marks.reset();
    }
    // The ids were copied out and the reads reset first, so no query is still walking sync_rows
    // while its rows are deleted.
    for (const auto &id : stored) {
        // In the side-by-side walk above, the ids carried are already left out; here they are
        // checked only when a set was given.
        if ((seen && seen->contains(id)) || s.pending.contains(std::make_pair(type, id)))
            continue;
        auto &st = s.db.statement("DELETE FROM sync_rows WHERE branch_id=?1 AND type=?2 AND id=?3");
        st.bind(1, s.branch_id);
        st.bind(2, type);
        st.bind(3, id);
        st.exec();
        if (auto done = mirror_staff_drink_row(s.db, type, id, nullptr); !done)
            return done;
        // The tombstone carries the snapshot's own position: with next at 120, a late upsert at
        // 119 can't bring the row back, while one at 120 can. Without a position no tombstone is
        // written.
        if (s.answer.next)
            if (auto done = record_sync_tombstone(s.db, s.branch_id, type, id, *s.answer.next);
                !done)
                return done;
        ++s.out.count;
    }
    return {};
}

// Stores the type's rows through apply_pulled_row, then prunes the rows the snapshot did not
// carry. As on the ledger side, a snapshot of several pages must wait for its last page to prune.
CoreResult<void> apply_snapshot_mirrored_type(ApplyState &s, const std::string &type)
{
    std::unordered_set<std::string> seen;
    auto *acc = s.options.accumulator;
    // A windowed type's snapshot covers only its window: nothing outside it is judged.
    const bool judged = !is_ledger_type(type);
    // The rows' ids reach `seen` through this context; nothing else in this function adds to it,
    // and the prune below relies on it.
    PulledRowContext intake{s.db, s.branch_id,       type, s.pending, s.out.count,
                            seen, s.options.progress};
    auto walked = apply_rows_of(
        s, type, [&](const boost::json::value &row) { return apply_pulled_row(intake, row); });
    if (!walked)
        return walked;
    apply_topic(s, type);
    if (!judged)
        return {};
    if (acc) {
        // Across the pages of a snapshot the ids are kept in the store, not in memory.
        apply_seen_add(s, type, seen);
        // Null tells the prune to compare with the marks of all pages in sync_snapshot_seen, this
        // page's included, since they were added just above.
        return s.answer.has_more ? CoreResult<void>{} : apply_prune_mirrored(s, type, nullptr);
    }
    return apply_prune_mirrored(s, type, &seen);
}

// What a resumed snapshot needs, as {"cursor":...,"types":["order","till"]}. The types come out in
// sorted order because they are held in a set.
std::string apply_snapshot_state_text(const SnapshotCursor &cursor,
                                      const std::set<std::string> &types)
{
    base::json::Writer w;
    w.begin_object();
    w.key("cursor");
    base::json::write_to(w, cursor);
    w.key("types");
    w.begin_array();
    for (const auto &type : types)
        w.string(type);
    w.end_array();
    w.end_object();
    return std::move(w).text();
}

// Applies one page of a snapshot type by type. A page that isn't the last then stores only the
// resume state; the last one moves the cursor, records the full sync and clears the traces of the
// snapshot. When advance_cursor is off, the rows are still applied and pruned, but neither of
// these endings runs.
CoreResult<void> apply_snapshot(ApplyState &s)
{
    if (auto *acc = s.options.accumulator) {
        apply_seen_ensure(s);
        // Marks left by an earlier snapshot would pass for ids this one carried, and would shield
        // stale rows from the prune. A first page that fails keeps the flag set, so the retry
        // clears them again.
        if (acc->fresh) {
            apply_seen_clear(s);
            // Rows above this mark are the ones this snapshot adds: those an abandoned one
            // takes away again.
            if (s.options.advance_cursor) {
                // With 500 as the largest rowid, SQLite normally numbers the next new row 501, so
                // new rows fall above the mark. An empty table gives 0.
                auto &top = s.db.statement("SELECT COALESCE(MAX(rowid), 0) FROM sync_rows");
                const int64_t mark = top.executeStep() ? top.getColumn(0).getInt64() : 0;
                top.reset();
                apply_kv_put(s, sync_snapshot_mark_key(s.branch_id), std::to_string(mark));
            }
        }
    }
    std::vector<std::string> types = s.answer.types.value_or(std::vector<std::string>{});
    // Tills first, so the rows that name them find them in place.
    std::stable_partition(types.begin(), types.end(),
                          [](const std::string &type) { return type == "till"; });
    for (const auto &type : types) {
        auto done = ledger_table_of(type) ? apply_snapshot_ledger_type(s, type)
                                          : apply_snapshot_mirrored_type(s, type);
        if (!done)
            return done;
    }
    // With an accumulator, the types of all pages so far; otherwise those of this page alone.
    // Judging a last page by its own list would report the types of earlier pages as missing.
    std::vector<std::string> listed;
    if (auto *acc = s.options.accumulator) {
        acc->types_seen.insert(types.begin(), types.end());
        listed.assign(acc->types_seen.begin(), acc->types_seen.end());
    } else {
        listed = s.answer.types.value_or(std::vector<std::string>{});
    }
    if (!s.options.advance_cursor)
        return {};
    // Without an accumulator the page is taken as the whole snapshot, whatever has_more says; the
    // pruning above follows the same rule.
    const bool last_page = !s.options.accumulator || !s.answer.has_more;
    if (!last_page) {
        // The snapshot so far, so that an interruption resumes it instead of starting over.
        if (s.answer.snapshot_cursor)
            apply_kv_put(s, sync_snapshot_key(s.branch_id),
                         apply_snapshot_state_text(*s.answer.snapshot_cursor,
                                                   s.options.accumulator->types_seen));
        return {};
    }
    // If the list lacks "refund", for example, that name goes into missing_types and the rest of
    // the completion runs as usual.
    for (const auto &known : sync_known_types())
        if (std::find(listed.begin(), listed.end(), known) == listed.end())
            s.out.missing_types.push_back(known);
    // A type the service stopped listing is reported by the cycle; the snapshot still completes,
    // or every later cycle would start a full snapshot again.
    if (s.answer.next)
        apply_kv_put(s, sync_next_key(s.branch_id), std::to_string(*s.answer.next));
    apply_kv_put(s, "sync:last_full_at:" + s.branch_id, apply_now_text());
    base::json::Writer w;
    w.begin_array();
    for (const auto &type : listed)
        w.string(type);
    w.end_array();
    apply_kv_put(s, "sync:types:" + s.branch_id, std::move(w).text());
    // The snapshot is whole, so there is nothing left to resume. With the mark gone too, a later
    // sync_snapshot_abandon finds no rows to take away.
    apply_kv_delete(s, sync_snapshot_key(s.branch_id));
    apply_kv_delete(s, sync_snapshot_mark_key(s.branch_id));
    if (s.options.accumulator)
        apply_seen_clear(s);
    // Stored only once the snapshot is complete: until then, each page still reads the former
    // window as its stream_from.
    if (s.completeness.window_from)
        apply_store_window(s.db, s.branch_id, *s.completeness.window_from);
    s.topics.emplace_back("sync");
    return {};
}

// A LIKE pattern matching the text itself: "\\", "%" and "_" escaped with "\\".
std::string apply_like_literal(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\\' || c == '%' || c == '_')
            out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// Drops the ticket customer links the mirrored tickets show the service has caught up with,
// and those of voided or settled tickets.
CoreResult<void> apply_ticket_customer_cleanup(ApplyState &s)
{
    static constexpr std::string_view kPrefix = "ticket_customer:";
    std::vector<std::pair<std::string, std::string>> entries;
    {
        // The prefix is bound as ticket\_customer: because a bare "_" in LIKE matches any
        // character. The entries are copied out first, so no read of kv is open when the loop
        // below deletes from it.
        auto &st = s.db.statement("SELECT k, v FROM kv WHERE k LIKE ?1 || '%' ESCAPE '\\'");
        st.bind(1, apply_like_literal(kPrefix));
        while (st.executeStep())
            entries.emplace_back(st.getColumn(0).getString(), st.getColumn(1).getString());
        st.reset();
    }
    for (const auto &[key, value] : entries) {
        // LIKE ignores the case of ASCII letters, so the exact prefix is checked again before it
        // is cut off.
        if (!key.starts_with(kPrefix))
            continue;
        const std::string ticket = key.substr(kPrefix.size());
        std::optional<std::pair<int64_t, std::string>> row;
        {
            auto &st = s.db.statement("SELECT seq, data FROM sync_rows WHERE branch_id=?1 AND "
                                      "type='open_ticket' AND id=?2");
            st.bind(1, s.branch_id);
            st.bind(2, ticket);
            if (st.executeStep())
                row.emplace(st.getColumn(0).getInt64(), st.getColumn(1).getString());
            st.reset();
        }
        // No mirrored ticket of this branch to compare with, so the link stays; the same goes for
        // a ticket whose data doesn't parse.
        if (!row)
            continue;
        auto data = base::json::parse(row->second);
        if (!data || !data->is_object())
            continue;
        const auto &object = data->as_object();
        bool drop = false;
        if (const auto *status = object.if_contains("status");
            status && status->is_string()
            && (status->as_string() == "voided" || status->as_string() == "settled")) {
            // A closed ticket drops its link at once, whatever is still queued for it and whatever
            // seq it carries.
            drop = true;
        } else if (object.contains("customer_id")) {
            // Only a row that has a customer_id field, even a null one, can show that the service
            // has caught up. A ticket without the field keeps its link.
            bool pending = false;
            {
                // Matches the command ticket-customer:T1 itself and ids that go on after a further
                // colon, but not those of ticket T10. A dead command counts as queued here, so the
                // link outlives a command that was given up.
                auto &st = s.db.statement(
                    "SELECT EXISTS(SELECT 1 FROM outbox WHERE (id=?1 OR id LIKE ?2 || ':%' "
                    "ESCAPE '\\') AND status IN ('pending','inflight','dead'))");
                const std::string op_id = "ticket-customer:" + ticket;
                st.bind(1, op_id);
                st.bind(2, apply_like_literal(op_id));
                pending = st.executeStep() && st.getColumn(0).getInt() != 0;
                st.reset();
            }
            // Stays 0 when the link doesn't parse or has no integer sent_seq; any row with a seq
            // of 0 or more then counts as caught up.
            int64_t sent = 0;
            if (auto link = base::json::parse(value); link && link->is_object())
                if (const auto *seq = link->as_object().if_contains("sent_seq");
                    seq && seq->is_int64())
                    sent = seq->as_int64();
            // With sent_seq 57, a mirrored ticket at 56 may predate the change and keeps the link;
            // at 57 the link goes, provided no command is queued.
            drop = !pending && row->first >= sent;
        }
        if (!drop)
            continue;
        auto &st = s.db.statement("DELETE FROM kv WHERE k=?1");
        st.bind(1, key);
        st.exec();
    }
    return {};
}

} // namespace

// The types a finished snapshot is checked against: a name added here is reported as missing until
// the service lists it.
const std::vector<std::string> &sync_known_types()
{
    static const std::vector<std::string> kTypes{"category",
                                                 "menu_item",
                                                 "ingredient",
                                                 "payment_method",
                                                 "payment_availability",
                                                 "discount",
                                                 "branch_settings",
                                                 "device",
                                                 "teller",
                                                 "floor_section",
                                                 "floor_table",
                                                 "table_occupancy",
                                                 "table_transfer",
                                                 "open_ticket",
                                                 "kitchen_ticket",
                                                 "delivery",
                                                 "booking",
                                                 "till",
                                                 "cash_movement",
                                                 "order",
                                                 "refund"};
    return kTypes;
}

// Holds the feed position as decimal text, moved by an incremental page or by a snapshot's last
// page.
std::string sync_next_key(const std::string &branch_id)
{
    return "sync:next:" + branch_id;
}

// Holds the text of apply_snapshot_state_text while a snapshot of several pages is under way.
std::string sync_snapshot_key(const std::string &branch_id)
{
    return "sync:snapshot:" + branch_id;
}

// Holds the largest rowid sync_rows had when the snapshot began, as decimal text.
std::string sync_snapshot_mark_key(const std::string &branch_id)
{
    return "sync:snapshot_mark:" + branch_id;
}

// Gives up a half-finished snapshot: deletes the mirrored rows it added, then its marks and its
// two kv entries, in one transaction. Only sync_rows is cut back; ledger rows it applied stay.
// Answers how many rows were removed.
CoreResult<uint32_t> sync_snapshot_abandon(Store &store, const std::string &branch_id,
                                           const PendingEntities &pending)
{
    std::vector<std::string> types;
    uint32_t removed = 0;
    {
        auto l = store.lock();
        LedgerDb db(l);
        auto done = store_transaction(l.db(), [&]() -> CoreResult<void> {
            // Created here as well, because a store that never took a snapshot of several pages
            // lacks the table, and the join and the delete below would fail.
            db.db().exec("CREATE TABLE IF NOT EXISTS sync_snapshot_seen (branch_id TEXT NOT "
                         "NULL, type TEXT NOT NULL, id TEXT NOT NULL, PRIMARY KEY (branch_id, "
                         "type, id)) WITHOUT ROWID");
            auto &mark_of = db.statement("SELECT v FROM kv WHERE k=?1");
            mark_of.bind(1, sync_snapshot_mark_key(branch_id));
            std::optional<int64_t> mark;
            if (mark_of.executeStep() && mark_of.getColumn(0).isText())
                mark = base::parse_int64(mark_of.getColumn(0).getString());
            mark_of.reset();
            // Without a mark nothing tells the snapshot's rows from those held before it.
            std::vector<std::pair<std::string, std::string>> added;
            if (mark) {
                // Both conditions are needed. With the mark at 500, a carried row at 480 was held
                // before and stays, one at 512 goes, and a row at 513 that the snapshot never
                // carried stays as well.
                auto &rows = db.statement(
                    "SELECT r.type, r.id FROM sync_rows r JOIN sync_snapshot_seen s ON "
                    "s.branch_id=r.branch_id AND s.type=r.type AND s.id=r.id "
                    "WHERE r.branch_id=?1 AND r.rowid>?2");
                rows.bind(1, branch_id);
                rows.bind(2, *mark);
                while (rows.executeStep())
                    added.emplace_back(rows.getColumn(0).getString(),
                                       rows.getColumn(1).getString());
                rows.reset();
            }
            for (const auto &[type, id] : added) {
                // A queued command still shapes this row, so it stays although the snapshot
                // brought it.
                if (pending.contains(std::make_pair(type, id)))
                    continue;
                auto &gone = db.statement(
                    "DELETE FROM sync_rows WHERE branch_id=?1 AND type=?2 AND id=?3");
                gone.bind(1, branch_id);
                gone.bind(2, type);
                gone.bind(3, id);
                gone.exec();
                if (auto mirrored = mirror_staff_drink_row(db, type, id, nullptr); !mirrored)
                    return mirrored;
                if (std::find(types.begin(), types.end(), type) == types.end())
                    types.push_back(type);
                ++removed;
            }
            // Runs with or without a mark, so that neither old marks nor a resume state outlive
            // the abandoned snapshot.
            auto &clear = db.statement("DELETE FROM sync_snapshot_seen WHERE branch_id=?1");
            clear.bind(1, branch_id);
            clear.exec();
            for (const auto &key :
                 {sync_snapshot_key(branch_id), sync_snapshot_mark_key(branch_id)}) {
                auto &drop = db.statement("DELETE FROM kv WHERE k=?1");
                drop.bind(1, key);
                drop.exec();
            }
            return {};
        });
        if (!done)
            return tl::unexpected(done.error());
    }
    // The store lock was released with the block above, before any listener is told. Two types can
    // map to one topic, hence the second round of removing duplicates.
    std::vector<std::string> topics;
    for (const auto &type : types)
        topics.emplace_back(sync_type_topic(type));
    std::sort(topics.begin(), topics.end());
    topics.erase(std::unique(topics.begin(), topics.end()), topics.end());
    if (!topics.empty())
        publish_topic_changes(store, std::move(topics));
    return removed;
}

namespace {

// Runs the page's transaction and answers what it did, without publishing: the store lock is held
// until this function returns, so telling listeners is left to the caller.
CoreResult<PageApplied> apply_page_committed(Store &store, const std::string &branch_id,
                                             const DecodedPull &page,
                                             const PendingEntities &pending,
                                             PageApplyOptions options)
{
    if (store.future_schema())
        return tl::unexpected(
            CoreError::internal("local store was written by a newer build; sync apply is off"));
    // Read once, so that every row of the page is judged against the same moment.
    const int64_t now_ms = ledger_now_ms();
    auto l = store.lock();
    LedgerDb db(l);
    ApplyState s{db, l, branch_id, page.response, page.data, pending, options, {}, {}, {}, {}};
    // Begun deferred, so SQLite takes its write lock at the page's first write and not at the
    // start.
    auto applied = store_transaction(
        l.db(),
        [&]() -> CoreResult<void> {
            // Read before the page is applied, because a snapshot's last page overwrites it.
            const auto stream_from = apply_stream_window(db, branch_id);
            s.completeness.snapshot = page.response.full;
            s.completeness.stream_from = stream_from;
            // Only a full answer sets a window. A start that doesn't parse leaves window_from
            // empty, and apply_snapshot then stores no new window.
            if (page.response.full && page.response.ledger_window)
                if (auto from = base::parse_rfc3339(page.response.ledger_window->from))
                    s.completeness.window_from = from->instant;
            s.prune.horizon_seq = page.response.next;
            s.prune.now_ms = now_ms;
            s.prune.window_from = s.completeness.window_from;
            auto done = page.response.full ? apply_snapshot(s) : apply_incremental(s);
            // Runs after the tickets are in place, since it compares the links with the mirrored
            // rows, and inside the same transaction, so both commit or neither does.
            if (done
                && std::find(s.topics.begin(), s.topics.end(), "open_tickets") != s.topics.end())
                done = apply_ticket_customer_cleanup(s);
            return done;
        },
        "BEGIN DEFERRED");
    if (!applied)
        return tl::unexpected(applied.error());
    // Cleared only once the page has committed. Cleared sooner, a first page that failed would be
    // retried without wiping the old marks or setting a new rowid mark.
    if (options.accumulator && page.response.full)
        options.accumulator->fresh = false;
    // std::unique drops only neighbouring repeats, so the sort has to come first.
    std::sort(s.topics.begin(), s.topics.end());
    s.topics.erase(std::unique(s.topics.begin(), s.topics.end()), s.topics.end());
    s.out.topics = std::move(s.topics);
    return std::move(s.out);
}

} // namespace

CoreResult<PageApplied> sync_apply_page(Store &store, const std::string &branch_id,
                                        const DecodedPull &page, const PendingEntities &pending,
                                        PageApplyOptions options)
{
    auto applied = apply_page_committed(store, branch_id, page, pending, std::move(options));
    // Told once the page committed and the store lock is released.
    if (applied)
        publish_topic_changes(store, applied->topics);
    return applied;
}

} // namespace velto::core
