/*
 * Deletes ledger rows and cached documents that have outlived their use, in one transaction.
 * Closed tills are ranked by age and go with everything keyed to them unless a queued command or
 * an acknowledged row the feed has yet to deliver holds them back. Then come rows whose till is
 * not stored, then the device's own rows left without a command, and last the caches and
 * tombstones. The till step runs first, so the orphan step sees the ledger without the tills just
 * removed. Every deletion adds to one total, which decides whether the store is vacuumed and is
 * the answer.
 */
#include "core/ledger/retention.h"

#include "core/store/store.h"

#include "base/time_rfc3339.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace velto::core {

namespace {

// Larger than a 32-bit signed integer can hold (2,147,483,647), so the arithmetic on it has to
// stay in 64 bits.
constexpr int64_t kRetentionAgeMs = 2'592'000'000; // 30 days
// How long an acknowledged row that the feed has not delivered holds its till, counted from its
// last local change, whatever its ack_seq says.
constexpr int64_t kRetentionSettleMs = 600'000;    // 10 minutes
constexpr std::size_t kRetentionClosedTillsKept = 400;
constexpr int64_t kRetentionOrderDetailsKept = 2000;
constexpr int64_t kRetentionTillReportsKept = 400;

// None for missing text as well as for text that does not parse; the callers treat both as an
// unknown age, not as a very old one.
std::optional<int64_t> retention_time_ms(const std::optional<std::string> &text)
{
    if (!text)
        return std::nullopt;
    const auto parsed = base::parse_rfc3339(*text);
    if (!parsed)
        return std::nullopt;
    return base::to_unix_millis(parsed->instant);
}

// kv "sync:next:<branch>" as a signed integer; 0 when absent or not a number.
int64_t retention_feed_cursor(SQLite::Database &db, const std::string &branch)
{
    SQLite::Statement st(db, "SELECT v FROM kv WHERE k=?1");
    st.bind(1, "sync:next:" + branch);
    // With a cursor of 0, an acknowledged row with any positive ack_seq counts as not yet reached
    // by the feed, so an unreadable cursor leads to keeping more, not less.
    if (!st.executeStep() || !st.getColumn(0).isText())
        return 0;
    const std::string text = st.getColumn(0).getString();
    std::string_view digits(text);
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    // std::stoll alone would stop at the first odd character and accept the rest: "12x" would read
    // as 12, where this check makes it 0. "-5" passes, because one sign was taken off first.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return 0;
    // Only digits are left by now, so what can still fail is a number too large for 64 bits, which
    // also reads as 0.
    try {
        return std::stoll(text);
    } catch (const std::exception &) {
        return 0;
    }
}

// The three kinds of ledger rows that hang off a till. Table and column names are constants.
struct RetentionKind
{
    // Equal to the outbox's entity_type for these rows; retention_row_queued binds it as such, and
    // it opens each entry of the stranded list.
    const char *kind;
    const char *orphans_sql;
    // retention_row_may_go reads origin and acked from columns 1 and 2, so the three statements
    // must keep the same column order.
    const char *state_sql;
    const char *delete_sql;
    // Rows the device made that the service never confirmed, last changed before ?1.
    const char *stranded_sql;
};
constexpr RetentionKind kRetentionKinds[] = {
    {"order",
     "SELECT okey, created_at FROM ledger_orders WHERE till_id NOT IN (SELECT id FROM "
     "ledger_tills)",
     "SELECT srv_seq, origin, acked FROM ledger_orders WHERE okey=?1",
     "DELETE FROM ledger_orders WHERE okey=?1",
     "SELECT okey FROM ledger_orders WHERE origin='local' AND srv_seq=0 AND acked=0 AND "
     "local_updated_at < ?1"},
    {"cash_movement",
     "SELECT ckey, created_at FROM ledger_cash WHERE till_id NOT IN (SELECT id FROM ledger_tills)",
     "SELECT srv_seq, origin, acked FROM ledger_cash WHERE ckey=?1",
     "DELETE FROM ledger_cash WHERE ckey=?1",
     "SELECT ckey FROM ledger_cash WHERE origin='local' AND srv_seq=0 AND acked=0 AND "
     "local_updated_at < ?1"},
    {"refund",
     "SELECT rkey, issued_at FROM ledger_refunds WHERE till_id NOT IN (SELECT id FROM "
     "ledger_tills)",
     "SELECT srv_seq, origin, acked FROM ledger_refunds WHERE rkey=?1",
     "DELETE FROM ledger_refunds WHERE rkey=?1",
     "SELECT rkey FROM ledger_refunds WHERE origin='local' AND srv_seq=0 AND acked=0 AND "
     "local_updated_at < ?1"},
};

// Whether an orphaned ledger row may go: nothing queued still names it, and it is the
// service's own version (not a local or peer row the service has not confirmed).
bool retention_row_queued(SQLite::Database &db, const RetentionKind &kind, const std::string &key)
{
    // A refused ("dead") command counts too, so a row whose command still waits for a decision is
    // kept.
    SQLite::Statement queued(
        db, "SELECT 1 FROM outbox WHERE entity_type=?1 AND entity_id=?2 AND status IN "
            "('pending','inflight','dead') LIMIT 1");
    queued.bind(1, kind.kind);
    queued.bind(2, key);
    return queued.executeStep();
}

bool retention_row_may_go(SQLite::Database &db, const RetentionKind &kind, const std::string &key)
{
    if (retention_row_queued(db, kind, key))
        return false;
    SQLite::Statement state(db, kind.state_sql);
    state.bind(1, key);
    if (!state.executeStep())
        return false;
    // An acknowledged mark on a server row still blocks the deletion, as does a row that is no
    // longer there.
    const bool server = state.getColumn(1).isText() && state.getColumn(1).getString() == "server";
    return server && state.getColumn(2).getInt64() == 0;
}

// What goes with a till.
constexpr const char *kRetentionTillDeletes[] = {
    // The staff-drink marks of the till's sales (by their local key, the service's id and the
    // queued command's id), before the sales they name go.
    "DELETE FROM kv WHERE k IN (SELECT 'staff_old_server:' || okey FROM ledger_orders WHERE "
    "till_id=?1 UNION SELECT 'staff_old_server:' || server_id FROM ledger_orders WHERE "
    "till_id=?1 AND server_id IS NOT NULL UNION SELECT 'staff_old_server:' || id FROM outbox "
    "WHERE shift_id=?1)",
    "DELETE FROM ledger_orders WHERE till_id=?1",
    "DELETE FROM ledger_cash WHERE till_id=?1",
    "DELETE FROM ledger_refunds WHERE till_id=?1",
    "DELETE FROM ledger_spot_views WHERE till_id=?1",
    "DELETE FROM ledger_tills WHERE id=?1",
    "DELETE FROM till_reports WHERE till_id=?1",
    // The till's order-number floor, or the key outlives every till.
    "DELETE FROM kv WHERE k='order_base:' || ?1",
};

} // namespace

CoreResult<uint32_t> ledger_retention_sweep(Store &store, int64_t now_ms,
                                            std::vector<std::string> *stranded)
{
    const int64_t cutoff = now_ms - kRetentionAgeMs;
    int64_t total = 0;
    {
        auto l = store.lock();
        auto &db = l.db();
        auto swept = store_transaction(db, [&]() -> CoreResult<void> {
            // The id and age of a closed till; `at` is none when neither a usable close time nor a
            // usable open time was found.
            struct Till
            {
                std::string id;
                std::optional<int64_t> at;
            };
            std::vector<Till> tills;
            {
                // The inner scope ends this read before any till is deleted. Open tills are not
                // loaded at all, so they neither go nor use up one of the places kept for closed
                // ones.
                SQLite::Statement closed(db, "SELECT id, COALESCE(closed_at, opened_at) FROM "
                                             "ledger_tills WHERE status <> 'open'");
                while (closed.executeStep())
                    tills.push_back(
                        {closed.getColumn(0).getString(),
                         retention_time_ms(closed.getColumn(1).isText()
                                               ? std::optional(closed.getColumn(1).getString())
                                               : std::nullopt)});
            }
            // Newest first; a time that does not parse sorts after every one that does.
            std::stable_sort(tills.begin(), tills.end(), [](const Till &a, const Till &b) {
                // Two tills without a time compare as equal and keep the order the query gave
                // them, which keeps the comparison a valid ordering for the sort.
                if (a.at && b.at)
                    return *a.at > *b.at;
                return a.at.has_value() && !b.at.has_value();
            });
            // The outer COALESCE makes this statement yield one row even for a till without a
            // branch, so column 0 can be read without checking the step.
            SQLite::Statement branch_of(
                db, "SELECT COALESCE((SELECT branch_id FROM ledger_tills WHERE id=?1), '')");
            // Adds up the reasons to keep a till; it goes only when the sum is 0. An acknowledged
            // row with srv_seq 0 counts while it was changed within the settle time or its ack_seq
            // lies past the branch's cursor. With the cursor at 50, a row with ack_seq 60 holds
            // its till however old it is, while one with ack_seq 40 lets go ten minutes after its
            // last change. A null ack_seq makes that comparison null, leaving just the settle
            // time.
            SQLite::Statement holders(db, R"sql(SELECT
 (SELECT COUNT(*) FROM outbox WHERE status IN ('pending','inflight','dead') AND (
     till_id=?1
     OR (entity_type='till' AND entity_id=?1)
     OR (entity_type='order' AND entity_id IN (SELECT okey FROM ledger_orders WHERE till_id=?1))
     OR (entity_type='cash_movement' AND entity_id IN (SELECT ckey FROM ledger_cash WHERE till_id=?1))
     OR (entity_type='refund' AND entity_id IN (SELECT rkey FROM ledger_refunds WHERE till_id=?1))))
 + (SELECT COUNT(*) FROM ledger_orders WHERE till_id=?1 AND acked=1 AND srv_seq=0
     AND (local_updated_at >= ?2 OR ack_seq > ?3))
 + (SELECT COUNT(*) FROM ledger_cash WHERE till_id=?1 AND acked=1 AND srv_seq=0
     AND (local_updated_at >= ?2 OR ack_seq > ?3))
 + (SELECT COUNT(*) FROM ledger_refunds WHERE till_id=?1 AND acked=1 AND srv_seq=0
     AND (local_updated_at >= ?2 OR ack_seq > ?3))
 + (SELECT COUNT(*) FROM ledger_tills WHERE id=?1 AND acked=1 AND srv_seq=0
     AND (local_updated_at >= ?2 OR ack_seq > ?3)))sql");
            for (std::size_t i = 0; i < tills.size(); ++i) {
                const auto &till = tills[i];
                // The index is the till's rank: 399 is the 400th newest and stays unless it is too
                // old, while 400 is a candidate whatever its age. A till without a usable time can
                // become one by rank alone.
                const bool candidate
                    = i >= kRetentionClosedTillsKept || (till.at && *till.at < cutoff);
                if (!candidate)
                    continue;
                // The prepared statements are shared by all rounds, and SQLite refuses new
                // bindings on a statement that has been stepped and not reset.
                branch_of.reset();
                branch_of.bind(1, till.id);
                branch_of.executeStep();
                const std::string branch = branch_of.getColumn(0).getString();
                branch_of.reset();
                holders.reset();
                holders.bind(1, till.id);
                holders.bind(2, now_ms - kRetentionSettleMs);
                holders.bind(3, retention_feed_cursor(db, branch));
                holders.executeStep();
                const int64_t held = holders.getColumn(0).getInt64();
                holders.reset();
                if (held > 0)
                    continue;
                // The array's order matters: its first statement finds its keys through
                // ledger_orders, so it would miss marks if the orders went before it.
                for (const char *sql : kRetentionTillDeletes) {
                    SQLite::Statement del(db, sql);
                    del.bind(1, till.id);
                    total += del.exec();
                }
            }
            for (const auto &kind : kRetentionKinds) {
                // Keys are gathered before anything is deleted, so the query is not reading the
                // table while its rows go.
                std::vector<std::pair<std::string, std::optional<int64_t>>> orphans;
                {
                    SQLite::Statement st(db, kind.orphans_sql);
                    while (st.executeStep())
                        orphans.emplace_back(
                            st.getColumn(0).getString(),
                            retention_time_ms(st.getColumn(1).isText()
                                                  ? std::optional(st.getColumn(1).getString())
                                                  : std::nullopt));
                }
                for (const auto &[key, at] : orphans) {
                    // A row whose time does not parse is kept, since its age cannot be shown. The
                    // age test comes first and spares younger rows the two lookups.
                    if (!at || *at >= cutoff || !retention_row_may_go(db, kind, key))
                        continue;
                    SQLite::Statement del(db, kind.delete_sql);
                    del.bind(1, key);
                    total += del.exec();
                }
            }
            // A row the device made whose command is gone (acknowledged and pruned, or cleared
            // at sign-out) without the service ever confirming it would be kept and counted in
            // its till for ever: past the age limit it goes, and the caller is told which.
            for (const auto &kind : kRetentionKinds) {
                std::vector<std::string> keys;
                {
                    // The till plays no part in this query, so a stranded row goes even when its
                    // till is still stored. Its age is taken from the last local change, not from
                    // the creation time used for orphans.
                    SQLite::Statement st(db, kind.stranded_sql);
                    st.bind(1, cutoff);
                    while (st.executeStep())
                        keys.push_back(st.getColumn(0).getString());
                }
                for (const auto &key : keys) {
                    if (retention_row_queued(db, kind, key))
                        continue;
                    SQLite::Statement del(db, kind.delete_sql);
                    del.bind(1, key);
                    total += del.exec();
                    // Entries read like "refund r1" and are appended to whatever the caller's list
                    // already holds.
                    if (stranded)
                        stranded->push_back(std::string(kind.kind) + " " + key);
                }
            }
            // Each statement has a single parameter: the number of rows to keep when a limit is
            // given, otherwise the age cutoff. For order_details the age rule runs first, then the
            // 2000 most recently fetched of the remaining rows are kept.
            for (const auto &[sql, limit] :
                 std::initializer_list<std::pair<const char *, std::optional<int64_t>>>{
                     {"DELETE FROM order_details WHERE fetched_at < ?1", std::nullopt},
                     {"DELETE FROM order_details WHERE order_id NOT IN (SELECT order_id FROM "
                      "order_details ORDER BY "
                      "fetched_at DESC LIMIT ?1)",
                      kRetentionOrderDetailsKept},
                     {"DELETE FROM till_reports WHERE fetched_at < ?1", std::nullopt},
                     {"DELETE FROM till_reports WHERE till_id NOT IN (SELECT till_id FROM "
                      "till_reports ORDER BY "
                      "fetched_at DESC LIMIT ?1)",
                      kRetentionTillReportsKept},
                     // A delete is told to peers for as long as the rows it removed are kept.
                     {"DELETE FROM sync_tombstones WHERE recorded_at < ?1", std::nullopt},
                 }) {
                SQLite::Statement del(db, sql);
                del.bind(1, limit ? *limit : now_ms - kRetentionAgeMs);
                total += del.exec();
            }
            return {};
        });
        if (!swept)
            return tl::unexpected(swept.error());
    }
    // The block above has ended, so the store's lock is released by now. The result is dropped on
    // purpose: the deletions are done, and a failed vacuum does not turn them into an error.
    if (total > 0)
        (void)store.vacuum();
    // Clamped before narrowing, so a total of 5,000,000,000 answers 4,294,967,295 and does not
    // wrap to a small number.
    return static_cast<uint32_t>(std::min<int64_t>(total, UINT32_MAX));
}

} // namespace velto::core
