/*
 * Keeps a queue of envelopes in one SQLite table: rows are added, read once due, then deleted or
 * put off to a later time. Reading does not claim a row, so it is returned again until the caller
 * deletes it or moves its next attempt. Ids order the queue, both for reading and for the size
 * limit. Exceptions from the database are caught here and returned as errors.
 */
#include "core/store/telemetry_rows.h"

#include "core/store/store.h"

#include <SQLiteCpp/Statement.h>

#include <optional>

namespace velto::core {

CoreResult<void> telemetry_enqueue(Store &store, const std::string &envelope, int64_t now_ms)
{
    try {
        auto l = store.lock();
        auto &st = l.cached("INSERT INTO sentry_outbox(envelope, created_at) VALUES(?1, ?2)");
        // Bound as a blob with its length, so zero bytes inside an envelope are kept;
        // telemetry_due reads it back by length too.
        st.bind(1, envelope.data(), static_cast<int>(envelope.size()));
        st.bind(2, now_ms);
        st.exec();
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<std::vector<TelemetryRow>> telemetry_due(Store &store, int64_t now_ms, int64_t limit)
{
    try {
        auto l = store.lock();
        // With now at 1,000,000, a row set for 9,000,000 comes back to 4,600,000, which is still
        // not due in this call; one set for 4,600,000 or sooner is left alone.
        auto &cap
            = l.cached("UPDATE sentry_outbox SET next_attempt_at = ?1 WHERE next_attempt_at > ?1");
        cap.bind(1, now_ms + kTelemetryLongestWaitMs);
        cap.exec();
        cap.reset();
        auto &st = l.cached("SELECT id, attempts, envelope FROM sentry_outbox WHERE "
                            "next_attempt_at <= ?1 ORDER BY id ASC LIMIT ?2");
        st.bind(1, now_ms);
        st.bind(2, limit);
        std::vector<TelemetryRow> rows;
        while (st.executeStep()) {
            const auto envelope = st.getColumn(2);
            if (envelope.isNull())
                continue;
            // The bytes are copied because the column's memory belongs to SQLite and lasts only
            // until the next step.
            rows.push_back({st.getColumn(0).getInt64(), st.getColumn(1).getInt64(),
                            std::string(static_cast<const char *>(envelope.getBlob()),
                                        static_cast<std::size_t>(envelope.getBytes()))});
        }
        return rows;
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

namespace {

// Runs one cached statement and gives the number of rows it changed. The text is the cache key, so
// values go in as bindings, not into `sql`; pass `second` exactly when the text has a ?2.
CoreResult<int64_t> telemetry_exec(Store &store, const char *sql, int64_t first,
                                   std::optional<int64_t> second = std::nullopt)
{
    try {
        auto l = store.lock();
        auto &st = l.cached(sql);
        st.bind(1, first);
        if (second)
            st.bind(2, *second);
        return static_cast<int64_t>(st.exec());
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

} // namespace

CoreResult<void> telemetry_delete(Store &store, int64_t id)
{
    // The row count is dropped, so an id that is already gone counts as success.
    auto done = telemetry_exec(store, "DELETE FROM sentry_outbox WHERE id = ?1", id);
    if (!done)
        return tl::unexpected(done.error());
    return {};
}

CoreResult<void> telemetry_record_failure(Store &store, int64_t id, int64_t next_attempt_ms)
{
    // The count goes up inside the statement, so an older `attempts` held by the caller cannot
    // overwrite a newer one.
    auto done = telemetry_exec(store,
                               "UPDATE sentry_outbox SET attempts = attempts + 1, "
                               "next_attempt_at = ?2 WHERE id = ?1",
                               id, next_attempt_ms);
    if (!done)
        return tl::unexpected(done.error());
    return {};
}

CoreResult<void> telemetry_pause_all(Store &store, int64_t resume_ms)
{
    // Times only move later: resuming at 5,000 moves a row from 1,000 to 5,000 but leaves one at
    // 8,000, so a pause does not shorten a longer wait.
    auto done = telemetry_exec(
        store, "UPDATE sentry_outbox SET next_attempt_at = ?1 WHERE next_attempt_at < ?1",
        resume_ms);
    if (!done)
        return tl::unexpected(done.error());
    return {};
}

CoreResult<int64_t> telemetry_prune(Store &store, int64_t cutoff_ms, int64_t keep)
{
    try {
        auto l = store.lock();
        auto &old = l.cached("DELETE FROM sentry_outbox WHERE created_at < ?1");
        old.bind(1, cutoff_ms);
        int64_t removed = old.exec();
        // Counts only what the age limit left. With ids 1 to 5, of which 1 and 2 were too old,
        // `keep` 2 leaves 4 and 5 and the answer is 3. A `keep` of 0 empties the table.
        auto &over = l.cached("DELETE FROM sentry_outbox WHERE id NOT IN "
                              "(SELECT id FROM sentry_outbox ORDER BY id DESC LIMIT ?1)");
        over.bind(1, keep);
        removed += over.exec();
        return removed;
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<int64_t> telemetry_count(Store &store)
{
    try {
        auto l = store.lock();
        // Declared after the lock, so it is finalised while the lock is still held.
        SQLite::Statement st(l.db(), "SELECT COUNT(*) FROM sentry_outbox");
        st.executeStep();
        return st.getColumn(0).getInt64();
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

} // namespace velto::core
