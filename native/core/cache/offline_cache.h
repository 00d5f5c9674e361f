// The offline answer cache: successful GET answers per user in the store's api_cache table,
// and for a short window in memory the answers that narrower requests can be cut from.
//
// Its calls come synchronously from the app's UI thread, so they stay cheap: the keys, sizes,
// times and recency of the table's rows are kept in memory (the total size and the LRU counter
// too), and writes go to the store behind the call, in order, on the cache's own writer thread.
// A body not yet committed is served from memory, so every call reads its own writes. A call
// reads at most one body from the store, over a read-only connection of the cache's own (a file
// store), never waiting for the store's writers: cache commits, acknowledgements, retention,
// VACUUM and checkpoints hold the store's lock. Every member may be called from any thread; the
// cache lock is taken before the store's lock, never after.
#pragma once

#include "core/cache/derive.h"
#include "core/cache/routes.h"
#include "core/error.h"
#include "core/net/client.h"
#include "core/store/store.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace velto::core {

struct CacheRequest
{
    std::string method;
    std::string path;
    std::vector<TextPair> query;
    std::vector<TextPair> headers;
};

struct CacheScope
{
    std::string user_id;
    std::optional<std::string> org_id;
    std::optional<std::string> branch_id;
};

struct CachedAnswer
{
    std::vector<uint8_t> body;
    int64_t saved_at = 0;
};

struct ZoneOf
{
    std::optional<std::string> branch_id;
};

struct AnswerKey
{
    std::string prefix;
    std::string query;
    auto operator<=>(const AnswerKey &) const = default;
};

class OfflineCache
{
public:
    static constexpr int64_t kCap = 67'108'864;

    // Creates the table over the store and reads the keys of its rows; a store failure is
    // "db: …".
    static CoreResult<std::shared_ptr<OfflineCache>> create(std::shared_ptr<Store> store,
                                                            int64_t window_ms);
    static CoreResult<std::shared_ptr<OfflineCache>> in_memory(int64_t window_ms);
    // Commits what is still queued, then stops the writer.
    ~OfflineCache();
    OfflineCache(const OfflineCache &) = delete;
    OfflineCache &operator=(const OfflineCache &) = delete;

    // Deletes every other user's rows and, when there were any or the log may still hold some (a
    // claim or wipe killed before it emptied the log), empties the write-ahead log as the wipe
    // does; a new owner starts with empty memory. Waits for the queued writes first.
    CoreResult<void> claim(const std::string &user_id);
    void forget_recent();
    // Derived from an answer saved within the window; memory only, never the store.
    std::optional<std::vector<uint8_t>> recent(const CacheScope &scope, const CacheRequest &request,
                                               int64_t now_ms,
                                               const std::optional<std::string> &zone);
    // Stores a JSON answer of the owner; the row is written behind the call. A write that failed
    // earlier is reported by the next save. The body is taken over, not copied.
    CoreResult<void> save(const CacheScope &scope, const CacheRequest &request,
                          const std::vector<TextPair> &headers, std::vector<uint8_t> body,
                          int64_t now_ms);
    // The stored answer, exact or derived from a newer covering one.
    CoreResult<std::optional<CachedAnswer>> saved(const CacheScope &scope,
                                                  const CacheRequest &request,
                                                  const std::optional<std::string> &zone);
    CoreResult<void> wipe();
    static std::optional<ZoneOf> zone_of(const std::string &path);

    std::optional<std::string> claimed_user() const;
    // Waits until every queued write is committed; the first write failure since the last
    // report (tests, benchmarks).
    CoreResult<void> flush();
    // The total size of the rows, as the cache counts it.
    int64_t total_bytes() const;

private:
    OfflineCache(std::shared_ptr<Store> store, int64_t window_ms);

    using Body = std::shared_ptr<const std::vector<uint8_t>>;
    struct Remembered
    {
        std::vector<TextPair> query;
        Body body;
        int64_t saved_at = 0;
    };
    struct Row
    {
        std::string user_id;
        int64_t size = 0;
        int64_t saved_at = 0;
        int64_t used = 0;
    };
    struct WriteOp
    {
        enum class Kind { put, touch, remove } kind = Kind::put;
        AnswerKey key;
        std::string user_id;
        int64_t size = 0;
        int64_t saved_at = 0;
        int64_t used = 0;
        Body body;
    };

    void prune_recent(int64_t now_ms);
    // Under the cache lock.
    void index_put(const AnswerKey &key, Row row);
    void index_remove(const AnswerKey &key);
    int64_t touch(const AnswerKey &key);
    // Reads stored bodies: over the cache's read-only connection, or the store's own (held
    // under its lock) for a store in memory. Under the cache lock.
    class BodyReader;
    CoreResult<std::optional<CachedAnswer>> lookup_answer(BodyReader &reader, const AnswerKey &key);
    void enqueue(WriteOp op);
    CoreResult<void> wait_for_writer();
    void writer_loop();
    std::optional<CoreError> apply(std::deque<WriteOp> &batch);

    std::shared_ptr<Store> store_;
    int64_t window_;

    mutable std::mutex memory_;              // the cache lock
    std::optional<std::string> claimed_;     // guarded by memory_
    std::map<AnswerKey, Remembered> recent_; // guarded by memory_
    std::map<AnswerKey, int64_t> derived_;   // guarded by memory_
    std::map<AnswerKey, Row>
        rows_; // guarded by memory_; the table's rows as the writer leaves them
    std::map<int64_t, AnswerKey> by_use_; // guarded by memory_; least recently used first
    int64_t total_ = 0;                   // guarded by memory_
    int64_t next_used_ = 1;               // guarded by memory_
    // Guarded by memory_; the statement is destroyed before its connection.
    std::unique_ptr<SQLite::Database> reader_;
    std::unique_ptr<SQLite::Statement> reader_get_;

    mutable std::mutex queue_lock_; // taken alone, or inside the cache lock
    std::condition_variable queue_wake_;
    std::condition_variable queue_idle_;
    std::deque<WriteOp> queue_;              // guarded by queue_lock_
    std::map<AnswerKey, Body> pending_;      // guarded by queue_lock_: bodies not yet committed
    int64_t pending_bytes_ = 0;              // guarded by queue_lock_
    std::map<AnswerKey, int64_t> touches_;   // guarded by queue_lock_: recency not yet written
    bool flush_wanted_ = false;              // guarded by queue_lock_
    bool writing_ = false;                   // guarded by queue_lock_
    bool stopping_ = false;                  // guarded by queue_lock_
    std::optional<CoreError> write_failure_; // guarded by queue_lock_
    std::thread writer_;
};

// Exposed for tests: key building and the request rules.
bool cache_request_cacheable(const CacheRequest &request);
AnswerKey cache_answer_key(const CacheScope &scope, const std::string &path,
                           const std::vector<TextPair> &query);
// The query key: pairs sorted by name (stable), as a compact JSON array of [name, value].
std::string cache_query_key(const std::vector<TextPair> &pairs);
std::optional<std::vector<TextPair>> cache_query_pairs(std::string_view key);

} // namespace velto::core
