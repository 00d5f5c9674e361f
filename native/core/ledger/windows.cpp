/*
 * Answers what the ledger can say about a till before it is compared with the service: which tills
 * are recent, whether one is complete, how far its rows reach in the feed, and what report is kept
 * for it. Every entry point takes the store's lock itself and catches what its own statements
 * throw, giving back an error or, in the bool and optional readers, the plain negative answer. The
 * parity snapshot starts from the kept report and withholds it as soon as one check shows the two
 * sides at different points of the feed.
 */
#include "core/ledger/windows.h"

#include "core/ledger/rows.h"
#include "core/ledger/rows_json.h"
#include "core/ledger/summary.h"

#include "base/time_rfc3339.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>

namespace velto::core {

namespace {

// Each inner MAX has no GROUP BY, so it gives one row even where the till has none, and COALESCE
// turns that NULL into 0. A till row at 5 with orders up to 9, refunds up to 7 and no cash rows
// gives 9; an unknown till gives 0.
constexpr const char *kMaxSrvSeq
    = "SELECT MAX(m) FROM (SELECT COALESCE(MAX(srv_seq),0) m FROM ledger_tills WHERE id=?1 "
      "UNION ALL SELECT COALESCE(MAX(srv_seq),0) m FROM ledger_orders WHERE till_id=?1 "
      "UNION ALL SELECT COALESCE(MAX(srv_seq),0) m FROM ledger_cash WHERE till_id=?1 "
      "UNION ALL SELECT COALESCE(MAX(srv_seq),0) m FROM ledger_refunds WHERE till_id=?1)";

// Takes no lock and lets database exceptions through, so callers hold the lock and catch. The
// result of executeStep can be dropped because the aggregate query always yields its one row.
int64_t windows_max_srv_seq(SQLite::Database &db, const std::string &till_id)
{
    SQLite::Statement st(db, kMaxSrvSeq);
    st.bind(1, till_id);
    st.executeStep();
    return store_column_int(st, 0);
}

} // namespace

CoreResult<std::vector<std::string>> ledger_recent_till_ids(Store &store, const base::Clock &clock)
{
    const auto since = base::format_rfc3339(
        clock.now() - std::chrono::seconds(kRecentTillWindowSeconds), base::Offset::Utc);
    std::vector<std::string> ids;
    auto l = store.lock();
    // Open tills skip the age and reconciliation tests but still need complete=1 and still count
    // towards the limit. A till whose raw text has no reconciliation_status reads as 'unreviewed'
    // and so stays in.
    try {
        // Newest first by instant: texts with different offsets do not sort as their times do.
        SQLite::Statement st(
            l.db(), "SELECT id FROM ledger_tills WHERE complete=1 AND (status='open' OR "
                    "(datetime(COALESCE(closed_at, opened_at)) >= datetime(?1) AND "
                    "COALESCE(json_extract(raw, '$.reconciliation_status'), 'unreviewed') <> "
                    "'clean')) ORDER BY julianday(COALESCE(closed_at, opened_at)) DESC, id "
                    "LIMIT ?2");
        st.bind(1, since);
        st.bind(2, kRecentTillLimit);
        while (st.executeStep())
            ids.push_back(store_column_text(st, 0));
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    return ids;
}

bool ledger_till_is_complete(Store &store, const std::string &till_id)
{
    auto l = store.lock();
    try {
        SQLite::Statement st(l.db(), "SELECT complete FROM ledger_tills WHERE id=?1");
        st.bind(1, till_id);
        // The step has to come first: a column can be read only once there is a row.
        return st.executeStep() && st.getColumn(0).getInt64() != 0;
    } catch (const std::exception &) {
        return false;
    }
}

CoreResult<int64_t> ledger_till_max_srv_seq(Store &store, const std::string &till_id)
{
    auto l = store.lock();
    try {
        return windows_max_srv_seq(l.db(), till_id);
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<void> till_report_cache_put(Store &store, const std::string &till_id,
                                       std::string_view report_text)
{
    const std::string text(report_text);
    auto l = store.lock();
    try {
        SQLite::Statement st(l.db(),
                             "INSERT INTO till_reports(till_id, raw, fetched_at) VALUES(?1, ?2, "
                             "?3) ON CONFLICT(till_id) DO UPDATE SET raw=excluded.raw, "
                             "fetched_at=excluded.fetched_at");
        st.bind(1, till_id);
        st.bind(2, text);
        st.bind(3, ledger_now_ms());
        st.exec();
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

std::optional<boost::json::value> ledger_cached_till_report(Store &store,
                                                            const std::string &till_id)
{
    auto l = store.lock();
    try {
        SQLite::Statement st(l.db(), "SELECT raw FROM till_reports WHERE till_id=?1");
        st.bind(1, till_id);
        if (!st.executeStep())
            return std::nullopt;
        // Text that parses to something other than an object counts as no report, since readers
        // look its members up by key.
        auto report = ledger_json_parse(store_column_text(st, 0));
        if (!report.is_object())
            return std::nullopt;
        return report;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

CoreResult<std::optional<boost::json::value>>
ledger_till_parity_snapshot(Store &store, const std::string &till_id)
{
    using Answer = std::optional<boost::json::value>;
    // This call and the summary below are handed the store rather than a held lock, so both come
    // before the lock this function takes.
    auto report = ledger_cached_till_report(store, till_id);
    if (!report)
        return Answer{};
    // A report without a readable as_of_seq falls to 0 and is not compared, because its place in
    // the feed is unknown.
    const int64_t as_of = ledger_json_int(*report, "as_of_seq").value_or(0);
    if (as_of <= 0)
        return Answer{};
    auto summary = ledger_till_summary_of(store, till_id);
    if (!summary)
        return tl::unexpected(summary.error());
    if (!*summary || (*summary)->pending_ops != 0 || (*summary)->acked_unseen != 0)
        return Answer{};
    const auto branch = ledger_json_string((*summary)->till, "branch_id").value_or("");
    // The cursor and the newest row are read under this one lock, so both describe the same state
    // of the ledger.
    auto l = store.lock();
    LedgerDb db(l);
    auto cursor = sync_next_seq(db, branch);
    if (!cursor)
        return tl::unexpected(cursor.error());
    int64_t newest = 0;
    try {
        newest = windows_max_srv_seq(l.db(), till_id);
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    // Equality passes on both sides. With as_of 40, a cursor of 45 and a newest row of 38 give the
    // report; a cursor of 39 means the ledger has not read that far, and a newest row of 41 means
    // it holds something the report lacks.
    if (as_of > *cursor || newest > as_of)
        return Answer{};
    return report;
}

} // namespace velto::core
