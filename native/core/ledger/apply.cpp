/*
 * Brings the service's version of a row into the local ledger and decides when a local row may go.
 * An incoming row gets its client key, is compared by sequence with the stored one, and is then
 * written or stashed beside it; a till may be marked complete after that. Pruning walks one
 * branch's rows of a type, passes over those the snapshot lists, and asks ledger_may_drop_row
 * about a remaining row in scope before deleting it. Database exceptions come back as CoreError
 * values, except in the till status lookup of pruning.
 */
#include "core/ledger/apply.h"

#include "core/ledger/replay.h"
#include "core/ledger/rows_json.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>

#include <vector>

namespace velto::core {

namespace {

constexpr int64_t kAckedRowGraceMs = 600'000;

// Absent and unparsable text both give no instant, so a comparison with a window start does not
// hold for either.
std::optional<base::Instant> apply_instant(const std::optional<std::string> &text)
{
    if (!text)
        return std::nullopt;
    const auto parsed = base::parse_rfc3339(*text);
    if (!parsed)
        return std::nullopt;
    return parsed->instant;
}

} // namespace

CoreResult<bool> ledger_apply_server_row(LedgerDb &db, std::string_view type,
                                         const boost::json::value &value, int64_t seq,
                                         const TillCompleteness &context)
{
    if (!ledger_table_of(type))
        return tl::unexpected(CoreError::internal("ledger type"));
    const auto client_key = ledger_client_key_of(type, value);
    if (!client_key)
        return false;
    auto key = ledger_adopt_server_key(db, type, value, *client_key, WriteOrigin::Feed);
    if (!key)
        return tl::unexpected(key.error());
    // Read before the write below, because a missing state also tells the till marking that the
    // row is seen for the first time.
    auto state = ledger_row_state(db, type, *key);
    if (!state)
        return tl::unexpected(state.error());
    // An equal sequence goes through, so the same row can be applied again: with 40 stored, 39 is
    // skipped while 40 and 41 continue.
    if (*state && seq < (*state)->srv_seq)
        return false;
    auto pending = ledger_has_pending_ops(db, type, *key);
    if (!pending)
        return tl::unexpected(pending.error());
    bool written = false;
    // Commands can be queued for a row the ledger does not hold yet. There is no local view to
    // keep then, so the version is written and the commands are replayed over it.
    if (*state && *pending) {
        if (auto stashed = ledger_stash_server_version(db, type, *key, value, seq); !stashed)
            return tl::unexpected(stashed.error());
    } else {
        auto stored = ledger_write_row(db, type, *key, value, WriteOrigin::Feed, seq);
        if (!stored)
            return tl::unexpected(stored.error());
        *key = *stored;
        if (*pending)
            if (auto replayed = ledger_replay_pending_ops(db, type, *key); !replayed)
                return tl::unexpected(replayed.error());
        written = true;
    }
    // Comes after the write because the mark is an UPDATE, which changes nothing while the till
    // has no row.
    if (type == "till")
        if (auto marked = ledger_mark_till_complete(db, *key, value, !*state, context); !marked)
            return tl::unexpected(marked.error());
    return written;
}

CoreResult<void> ledger_mark_till_complete(LedgerDb &db, const std::string &till_id,
                                           const boost::json::value &till, bool first_seen,
                                           const TillCompleteness &context)
{
    const auto opened = apply_instant(ledger_json_text_member(till, "opened_at"));
    bool mark = false;
    // A snapshot marks an open till whatever its opening time, and any other only if it opened
    // inside the window. A stream page also needs first sight: with stream_from at 08:00, a new
    // till opened at 09:00 is marked and one opened at 07:59 is not.
    if (context.snapshot)
        mark = ledger_json_text_member(till, "status") == "open"
               || (opened && context.window_from && *opened >= *context.window_from);
    else
        mark = first_seen && opened && context.stream_from && *opened >= *context.stream_from;
    if (!mark)
        return {};
    try {
        auto &st = db.statement("UPDATE ledger_tills SET complete=1 WHERE id=?1");
        st.bind(1, till_id);
        st.exec();
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<bool> ledger_may_drop_row(LedgerDb &db, std::string_view type, const std::string &key,
                                     int64_t now_ms, std::optional<int64_t> horizon_seq)
{
    // Refused commands count too: the row is the only trace of the sale they carry.
    auto queued = ledger_has_queued_ops(db, type, key);
    if (!queued)
        return tl::unexpected(queued.error());
    if (*queued)
        return false;
    auto state = ledger_row_state(db, type, key);
    if (!state)
        return tl::unexpected(state.error());
    if (!*state)
        return false;
    const auto &row = **state;
    if (row.origin == "local" && row.srv_seq == 0 && !row.acked)
        return false;
    // Only a row that is acknowledged but not yet brought by the feed has to wait below; any other
    // that got this far may go at once.
    if (!(row.acked && row.srv_seq == 0))
        return true;
    // With ack_seq 120, a horizon of 119 keeps the row and 120 releases it. When both marks are
    // present the clock is not consulted.
    if (horizon_seq && row.ack_seq)
        return *horizon_seq >= *row.ack_seq;
    const auto table = *ledger_table_of(type);
    try {
        SQLite::Statement st(db.db(), std::string("SELECT local_updated_at FROM ") + table.table
                                          + " WHERE " + table.key + "=?1");
        st.bind(1, key);
        if (!st.executeStep())
            return false;
        // A row last updated at 1,000,000 ms may go from 1,600,000 ms on.
        return now_ms - store_column_int(st, 0) >= kAckedRowGraceMs;
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<int64_t> ledger_prune_window(LedgerDb &db, const std::string &branch_id,
                                        std::string_view type,
                                        const std::set<std::string> &snapshot_keys,
                                        const PruneWindow &window)
{
    const auto table = ledger_table_of(type);
    if (!table)
        return 0;
    const bool till = type == "till";
    const char *scope = type == "till" || type == "order"
                            ? "branch_id=?1"
                            : "till_id IN (SELECT id FROM ledger_tills WHERE branch_id=?1)";
    // A till is placed by its closing time when it has one, so a till opened before the window but
    // closed inside it is in scope.
    const char *time = till               ? "COALESCE(closed_at, opened_at)"
                       : type == "refund" ? "issued_at"
                                          : "created_at";
    struct Candidate
    {
        std::string key;
        std::optional<std::string> time;
        std::string raw;
    };
    // Collected in full first, so the SELECT is finished before rows of the same table are
    // deleted.
    std::vector<Candidate> candidates;
    try {
        SQLite::Statement st(db.db(), std::string("SELECT ") + table->key + ", " + time
                                          + ", raw FROM " + table->table + " WHERE " + scope);
        st.bind(1, branch_id);
        while (st.executeStep())
            candidates.push_back(
                {store_column_text(st, 0), store_column_opt_text(st, 1), store_column_text(st, 2)});
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    int64_t deleted = 0;
    for (const auto &row : candidates) {
        if (snapshot_keys.contains(row.key))
            continue;
        // Without a window start every row is in scope; with one, a row whose time is absent or
        // unreadable is not, unless the till check below brings it in.
        bool in_window = !window.window_from;
        if (window.window_from)
            if (const auto at = apply_instant(row.time))
                in_window = *at >= *window.window_from;
        if (!in_window && !till) {
            const auto till_id = ledger_json_text_member(ledger_json_parse(row.raw), "till_id");
            if (till_id) {
                try {
                    SQLite::Statement status(db.db(),
                                             "SELECT status FROM ledger_tills WHERE id=?1");
                    status.bind(1, *till_id);
                    in_window = status.executeStep() && status.getColumn(0).isText()
                                && status.getColumn(0).getString() == "open";
                } catch (const std::exception &) {
                    // An unreadable status counts as a till that is not open.
                }
            }
        }
        if (!in_window)
            continue;
        auto may = ledger_may_drop_row(db, type, row.key, window.now_ms, window.horizon_seq);
        if (!may)
            return tl::unexpected(may.error());
        if (!*may)
            continue;
        auto gone = ledger_delete_row(db, type, row.key);
        if (!gone)
            return tl::unexpected(gone.error());
        deleted += *gone;
    }
    return deleted;
}

} // namespace velto::core
