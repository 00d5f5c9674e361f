/*
 * Sorts a pull's error into a short kind and records the pull's outcome in one `sync_streams` row
 * per stream. A mark without an error clears the stored error, and a mark with one stores its text
 * and kind. The row is written under the store's lock, which is released before the topic is
 * published.
 */
#include "core/sync/streams.h"

#include "core/store/changes.h"
#include "core/store/store.h"

namespace velto::core {

std::string_view sync_error_kind(const CoreError &error)
{
    switch (error.kind()) {
    case CoreError::Kind::offline:
    case CoreError::Kind::transient:
        return "offline";
    case CoreError::Kind::auth:
        return "auth";
    case CoreError::Kind::forbidden:
        return "forbidden";
    case CoreError::Kind::invalid:
        return "server";
    case CoreError::Kind::server:
        // The status counts only for errors of kind server: a 408 there reads as "offline" and a
        // 500 as "server".
        switch (error.status()) {
        case 401:
            return "auth";
        case 403:
            return "forbidden";
        case 407:
        case 408:
        case 511:
            return "offline";
        case 429:
            return "throttled";
        default:
            return "server";
        }
    case CoreError::Kind::internal:
        // Decoding failures are told apart by the message's prefix alone, so rewording that prefix
        // where the error is made would turn them into "server".
        return error.message().starts_with("decode:") ? "decode" : "server";
    }
    return "server";
}

void sync_stream_mark(Store &store, const std::string &stream, const std::string &scope_key,
                      const std::optional<CoreError> &error, int64_t now_ms)
{
    try {
        // The lock lives only inside this try block, so listeners to the topic below do not run
        // under it.
        auto l = store.lock();
        if (!error) {
            // One timestamp, ?3, fills both the success and the attempt time.
            auto &st = l.cached(
                "INSERT INTO sync_streams(stream, scope_key, state, last_ok_at, last_attempt_at, "
                "last_err, last_err_kind) VALUES(?1, ?2, 'live', ?3, ?3, NULL, NULL)\n"
                "ON CONFLICT(stream) DO UPDATE SET state='live', last_ok_at=?3, "
                "last_attempt_at=?3, last_err=NULL, last_err_kind=NULL");
            st.bind(1, stream);
            st.bind(2, scope_key);
            st.bind(3, now_ms);
            st.exec();
        } else {
            // On conflict last_ok_at is not assigned, so the time of the last success survives any
            // number of failures; scope_key also stays as first inserted.
            auto &st = l.cached(
                "INSERT INTO sync_streams(stream, scope_key, state, last_attempt_at, last_err, "
                "last_err_kind) VALUES(?1, ?2, 'stale', ?3, ?4, ?5)\n"
                "ON CONFLICT(stream) DO UPDATE SET state=CASE WHEN sync_streams.last_ok_at IS "
                "NULL THEN 'bootstrapping' ELSE 'stale' END, last_attempt_at=?3, last_err=?4, "
                "last_err_kind=?5");
            st.bind(1, stream);
            st.bind(2, scope_key);
            st.bind(3, now_ms);
            st.bind(4, error->display());
            st.bind(5, std::string(sync_error_kind(*error)));
            st.exec();
        }
    } catch (const std::exception &) {
        // Bookkeeping only: the pull's own result stands without it.
    }
    publish_topic_change(store, "sync");
}

void sync_stream_mark_branch(Store &store, const std::string &branch_id,
                             const std::optional<CoreError> &error, int64_t now_ms)
{
    sync_stream_mark(store, "branch:" + branch_id, branch_id, error, now_ms);
}

} // namespace velto::core
