/*
 * Keeps the JSON answers of GET requests per user, organisation and branch in SQLite, and serves
 * them back exactly or cut from a wider stored answer. An index in memory, guarded by memory_,
 * decides what exists and what to evict, while one writer thread commits queued changes in batches
 * under queue_lock_. Until its commit a body is read from pending_, afterwards from the table.
 * claim must name the user before save stores anything, and wipe withdraws that. Callers may wait
 * for the writer while holding memory_, so the writer must never take that lock.
 */
#include "core/cache/offline_cache.h"
#include "core/ledger/store_open.h"
#include "core/store/stored_json.h"

#include "base/json_writer.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <boost/json.hpp>

#include <algorithm>

#include <sched.h>

namespace velto::core {

namespace {

// The primary key is what the upsert in apply conflicts on. IF NOT EXISTS leaves a table already
// in the file as it is, so editing a column here does not change existing stores.
constexpr const char *kApiCacheTable = R"(CREATE TABLE IF NOT EXISTS api_cache (
    prefix   TEXT NOT NULL,    -- user|org|branch|GET path
    query    TEXT NOT NULL,    -- the query sorted by name, as JSON pairs
    user_id  TEXT NOT NULL,
    size     INTEGER NOT NULL,
    saved_at INTEGER NOT NULL, -- epoch ms
    used     INTEGER NOT NULL, -- LRU order: higher = read or saved later
    -- Last: the scans above never walk a large answer's overflow pages.
    body     BLOB NOT NULL,    -- the JSON the server sent
    PRIMARY KEY (prefix, query)
))";

// One commit of the writer holds the store's lock this long at most, in bytes of bodies.
constexpr int64_t kWriteBatchBytes = 4 << 20;

// The size test comes first because std::equal with three iterators would read past a shorter b.
// The casts keep std::tolower away from negative char values, for which it is undefined.
bool cache_ieq(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x))
                      == std::tolower(static_cast<unsigned char>(y));
           });
}

CoreError cache_db_error(const std::exception &e)
{
    return CoreError::db(e.what());
}

// Set in the transaction that deletes another person's answers and cleared once the write-ahead
// log is emptied: a run killed in between leaves it, so the next claim empties the log though it
// deletes nothing itself.
constexpr const char *kLogHoldsOthersKey = "cache:log_holds_others";

// Runs inside the caller's open transaction, so the mark and the deletion are committed together
// or not at all. Marking again keeps the existing row.
void cache_mark_log_holds_others(SQLite::Database &db)
{
    SQLite::Statement st(db, "INSERT INTO kv(k, v, updated_at) VALUES(?1, '1', ?2)\n"
                             "ON CONFLICT(k) DO NOTHING");
    st.bind(1, kLogHoldsOthersKey);
    st.bind(2, now_rfc3339());
    st.exec();
}

bool cache_log_holds_others(SQLite::Database &db)
{
    SQLite::Statement st(db, "SELECT 1 FROM kv WHERE k = ?1");
    st.bind(1, kLogHoldsOthersKey);
    return st.executeStep();
}

// The order matters: the mark goes only after the checkpoint has succeeded. If the checkpoint
// fails, the mark stays and a later claim tries again.
CoreResult<void> cache_empty_log(Store &store)
{
    if (auto emptied = store.checkpoint(); !emptied)
        return emptied;
    // Its own frame in the log holds no answer.
    return store.kv_delete(kLogHoldsOthersKey);
}

} // namespace

// Makes requests that differ only in the order of their parameters share one row: b=2, a=1 becomes
// [["a","1"],["b","2"]]. No parameters give "[]".
std::string cache_query_key(const std::vector<TextPair> &pairs)
{
    std::vector<const TextPair *> sorted;
    sorted.reserve(pairs.size());
    for (const auto &pair : pairs)
        sorted.push_back(&pair);
    // Stability keeps repeated names in request order, so id=1, id=2 and id=2, id=1 remain
    // different keys.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TextPair *a, const TextPair *b) { return a->first < b->first; });
    std::string out = "[";
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i)
            out.push_back(',');
        out.push_back('[');
        base::json::append_escaped(out, sorted[i]->first);
        out.push_back(',');
        base::json::append_escaped(out, sorted[i]->second);
        out.push_back(']');
    }
    out.push_back(']');
    return out;
}

// Reads a cache_query_key text back into pairs, in sorted order rather than the request's. One
// malformed entry rejects the whole key, because a partial query could seem to cover a range it
// does not.
std::optional<std::vector<TextPair>> cache_query_pairs(std::string_view key)
{
    boost::json::error_code ec;
    const auto v = stored_json_parse(key, ec);
    if (ec || !v.is_array())
        return std::nullopt;
    std::vector<TextPair> pairs;
    for (const auto &e : v.get_array()) {
        if (!e.is_array() || e.get_array().size() != 2 || !e.get_array()[0].is_string()
            || !e.get_array()[1].is_string())
            return std::nullopt;
        pairs.emplace_back(std::string(e.get_array()[0].get_string()),
                           std::string(e.get_array()[1].get_string()));
    }
    return pairs;
}

bool cache_request_cacheable(const CacheRequest &request)
{
    if (!cache_ieq(request.method, "GET"))
        return false;
    // The mere presence of the header excludes the request, whatever its value.
    for (const auto &[name, value] : request.headers)
        if (cache_ieq(name, "x-velto-export"))
            return false;
    const std::string &p = request.path;
    // rfind with position 0 is a prefix test. Each head ends in a slash, so a path such as
    // /authors is not caught by /auth/.
    for (std::string_view head : {"/auth/", "/public/", "/sync/", "/realtime/", "/devices/me/"})
        if (p.rfind(head, 0) == 0)
            return false;
    if (p == "/users/pin-suggestion")
        return false;
    constexpr std::string_view orgs = "/orgs/";
    if (p.rfind(orgs, 0) == 0) {
        const auto slash = p.find('/', orgs.size());
        // Matches exactly /orgs/<id>/offline-auth-bundle: the id must not be empty, and the text
        // after its slash must be the whole name, with nothing following.
        if (slash != std::string::npos && slash > orgs.size()
            && p.compare(slash + 1, std::string::npos, "offline-auth-bundle") == 0)
            return false;
    }
    return true;
}

// An absent organisation or branch leaves an empty segment: user u1 with only branch b2 asking for
// /x gives "u1||b2|GET /x". The user comes first, so no two users share a row.
AnswerKey cache_answer_key(const CacheScope &scope, const std::string &path,
                           const std::vector<TextPair> &query)
{
    return AnswerKey{scope.user_id + "|" + scope.org_id.value_or("") + "|"
                         + scope.branch_id.value_or("") + "|GET " + path,
                     cache_query_key(query)};
}

namespace {

constexpr const char *kCacheBodyOf = "SELECT body FROM api_cache WHERE prefix = ?1 AND query = ?2";

} // namespace

OfflineCache::OfflineCache(std::shared_ptr<Store> store, int64_t window_ms)
    : store_(std::move(store))
    , window_(window_ms)
{}

// Rebuilds the index from the table before the writer starts, so the loading needs no memory_
// lock. Failure to open the table fails the call, whereas failure to open the separate read
// connection only changes how bodies are read.
CoreResult<std::shared_ptr<OfflineCache>> OfflineCache::create(std::shared_ptr<Store> store,
                                                               int64_t window_ms)
{
    std::shared_ptr<OfflineCache> cache(new OfflineCache(store, window_ms));
    try {
        auto l = store->lock();
        l.db().exec(kApiCacheTable);
        // Only the columns before the body: reading the keys never walks an answer's pages.
        SQLite::Statement rows(
            l.db(), "SELECT prefix, query, user_id, size, saved_at, used FROM api_cache");
        while (rows.executeStep()) {
            AnswerKey key{rows.getColumn(0).getString(), rows.getColumn(1).getString()};
            Row row{rows.getColumn(2).getString(), rows.getColumn(3).getInt64(),
                    rows.getColumn(4).getInt64(), rows.getColumn(5).getInt64()};
            cache->total_ += row.size;
            cache->next_used_ = std::max(cache->next_used_, row.used + 1);
            // Two rows stored with the same counter keep both; the later one simply ranks newer.
            while (cache->by_use_.count(row.used))
                ++row.used;
            // by_use_ holds one key per counter, so the counter must be free by now. The key is
            // copied here because the next line moves it away.
            cache->by_use_[row.used] = key;
            cache->rows_.emplace(std::move(key), std::move(row));
        }
        // Resolving equal counters can pass the maximum taken above: two rows with 5 become 5 and
        // 6, which lifts next_used_ from 6 to 7.
        cache->next_used_ = std::max(
            cache->next_used_, cache->by_use_.empty() ? 1 : cache->by_use_.rbegin()->first + 1);
    } catch (const std::exception &e) {
        return tl::unexpected(cache_db_error(e));
    }
    // Reads of a file store go over a connection of their own; in memory there is only one.
    if (!store->path().empty()) {
        try {
            if (auto reader = store_open_readonly(store->path())) {
                // The statement is prepared on the database object itself. Moving the owning
                // pointer into reader_ afterwards does not move that object, so the statement
                // stays valid.
                cache->reader_get_ = std::make_unique<SQLite::Statement>(**reader, kCacheBodyOf);
                cache->reader_ = std::move(*reader);
            }
        } catch (const std::exception &) {
            // Without its own connection the cache reads under the store's lock, as in memory.
            cache->reader_get_.reset();
        }
    }
    // The thread holds a raw pointer. A shared_ptr would let the thread keep its own cache alive,
    // and the destructor that stops it would never run.
    cache->writer_ = std::thread([raw = cache.get()] { raw->writer_loop(); });
    return cache;
}

// An empty path makes create skip the second connection, so reads share the store's lock with the
// writer.
CoreResult<std::shared_ptr<OfflineCache>> OfflineCache::in_memory(int64_t window_ms)
{
    auto store = ledger::open_store("");
    if (!store)
        return tl::unexpected(store.error());
    return create(std::move(*store), window_ms);
}

// Blocks until the writer has committed what is queued, including recency updates, since the loop
// returns only when both are empty.
OfflineCache::~OfflineCache()
{
    {
        std::lock_guard g(queue_lock_);
        // Set under the queue lock so that the writer cannot test its condition, miss the change
        // and then sleep through the notification.
        stopping_ = true;
    }
    queue_wake_.notify_all();
    // There is no thread to join when create failed before starting one.
    if (writer_.joinable())
        writer_.join();
}

std::optional<std::string> OfflineCache::claimed_user() const
{
    std::lock_guard g(memory_);
    return claimed_;
}

// Counts the sizes in the index, so a saved answer is included before the writer has stored it.
int64_t OfflineCache::total_bytes() const
{
    std::lock_guard g(memory_);
    return total_;
}

// Publishes the body in pending_ under the same lock that queues the write, so a reader never
// finds an indexed answer in neither place.
void OfflineCache::enqueue(WriteOp op)
{
    {
        std::lock_guard g(queue_lock_);
        if (op.kind == WriteOp::Kind::put) {
            // A newer save replaces the pending body of its key, so the old size is taken off
            // first: 30 replaced by 50 adds 20 to pending_bytes_.
            auto &slot = pending_[op.key];
            if (slot)
                pending_bytes_ -= static_cast<int64_t>(slot->size());
            slot = op.body;
            pending_bytes_ += static_cast<int64_t>(op.body->size());
        } else if (op.kind == WriteOp::Kind::remove) {
            if (auto it = pending_.find(op.key); it != pending_.end()) {
                pending_bytes_ -= static_cast<int64_t>(it->second->size());
                pending_.erase(it);
            }
        } else {
            // Recency is written with the next write, not on its own: a read never waits
            // behind a commit caused by another read.
            touches_[op.key] = op.used;
            return;
        }
        queue_.push_back(std::move(op));
    }
    queue_wake_.notify_one();
}

// Takes a batch under queue_lock_, commits it without that lock, then takes the lock again to
// publish the outcome. The lock must be free during apply, because a reader without its own
// connection holds the store's lock while it asks for queue_lock_.
void OfflineCache::writer_loop()
{
    // Batch work: woken by a save, the writer must not preempt the saving (UI) thread on its CPU.
    sched_param batch{};
    (void)::sched_setscheduler(0, SCHED_BATCH, &batch);
    for (;;) {
        std::deque<WriteOp> batch;
        {
            std::unique_lock g(queue_lock_);
            // Recency updates alone do not wake the writer unless a flush asks for them. Stopping
            // also passes, so the last ones are written before the thread ends.
            queue_wake_.wait(g, [this] {
                return stopping_ || !queue_.empty() || (flush_wanted_ && !touches_.empty());
            });
            if (queue_.empty() && touches_.empty()) {
                flush_wanted_ = false;
                queue_idle_.notify_all();
                if (stopping_)
                    return;
                continue;
            }
            for (auto &[key, used] : touches_)
                batch.push_back(WriteOp{WriteOp::Kind::touch, key, {}, 0, 0, used, nullptr});
            touches_.clear();
            int64_t bytes = 0;
            // The size is tested before an operation is added, so the one that crosses the limit
            // still joins: 3, 3 and 1 MiB are committed as 3 + 3, then 1. Queue order is kept, so
            // a remove queued after a put of the same key wins.
            while (!queue_.empty() && (batch.empty() || bytes < kWriteBatchBytes)) {
                if (queue_.front().body)
                    bytes += static_cast<int64_t>(queue_.front().body->size());
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
            // Tells waiters that an empty queue does not yet mean committed data.
            writing_ = true;
        }
        auto failure = apply(batch);
        {
            std::lock_guard g(queue_lock_);
            // Pending bodies are dropped only after the commit, when a reader can find them in the
            // table. Comparing pointers rather than bytes identifies the very save this batch
            // carried.
            for (const auto &op : batch) {
                if (op.kind != WriteOp::Kind::put)
                    continue;
                // A newer save of the same key keeps its own pending body.
                if (auto it = pending_.find(op.key);
                    it != pending_.end() && it->second == op.body) {
                    pending_bytes_ -= static_cast<int64_t>(it->second->size());
                    pending_.erase(it);
                }
            }
            // Keeps the first failure until a caller collects it, and later ones do not replace
            // it.
            if (failure && !write_failure_)
                write_failure_ = std::move(failure);
            writing_ = false;
            // The wish to flush stays set while anything is left, so recency updates arriving
            // meanwhile cannot strand the waiting caller.
            if (queue_.empty() && (touches_.empty() || !flush_wanted_))
                flush_wanted_ = false;
        }
        // Waiters check their own condition: a flush, or a save waiting for room.
        queue_idle_.notify_all();
    }
}

// Commits the whole batch or nothing: an exception leaves the transaction to roll back in its
// destructor, and the error is returned to the loop.
std::optional<CoreError> OfflineCache::apply(std::deque<WriteOp> &batch)
{
    try {
        auto l = store_->lock();
        SQLite::Transaction transaction(l.db());
        for (const auto &op : batch) {
            switch (op.kind) {
            case WriteOp::Kind::put: {
                auto &put = l.cached(
                    "INSERT INTO api_cache (prefix, query, user_id, size, saved_at, used, body) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) "
                    "ON CONFLICT (prefix, query) DO UPDATE SET user_id = excluded.user_id, "
                    "body = excluded.body, size = excluded.size, saved_at = excluded.saved_at, "
                    "used = excluded.used");
                put.bind(1, op.key.prefix);
                put.bind(2, op.key.query);
                put.bind(3, op.user_id);
                put.bind(4, op.size);
                put.bind(5, op.saved_at);
                put.bind(6, op.used);
                // SQLite reads the body in place, so it must outlive the exec. The operation's
                // shared pointer in the batch ensures this.
                put.bindNoCopy(7, op.body->data(), static_cast<int>(op.body->size()));
                put.exec();
                put.reset();
                break;
            }
            case WriteOp::Kind::touch: {
                // Updates nothing if the row has since gone, so a late recency update cannot bring
                // back a removed answer.
                auto &touch
                    = l.cached("UPDATE api_cache SET used = ?3 WHERE prefix = ?1 AND query = ?2");
                touch.bind(1, op.key.prefix);
                touch.bind(2, op.key.query);
                touch.bind(3, op.used);
                touch.exec();
                touch.reset();
                break;
            }
            case WriteOp::Kind::remove: {
                auto &remove = l.cached("DELETE FROM api_cache WHERE prefix = ?1 AND query = ?2");
                remove.bind(1, op.key.prefix);
                remove.bind(2, op.key.query);
                remove.exec();
                remove.reset();
                break;
            }
            }
        }
        transaction.commit();
    } catch (const std::exception &e) {
        return cache_db_error(e);
    }
    return std::nullopt;
}

// Blocks until the queue and the recency updates are empty and no batch is in progress. The caller
// must not hold the store's lock, which the writer needs to finish.
CoreResult<void> OfflineCache::wait_for_writer()
{
    std::unique_lock g(queue_lock_);
    flush_wanted_ = true;
    queue_wake_.notify_one();
    queue_idle_.wait(g, [this] {
        return (queue_.empty() && touches_.empty() && !writing_) || !writer_.joinable();
    });
    // Hands over the stored failure once and clears it. It may come from a batch written before
    // this call.
    if (write_failure_) {
        CoreError failure = std::move(*write_failure_);
        write_failure_.reset();
        return tl::unexpected(std::move(failure));
    }
    return {};
}

CoreResult<void> OfflineCache::flush()
{
    return wait_for_writer();
}

// Keeps rows_, by_use_ and total_ in step, and expects memory_ to be held. When a row is replaced
// its old size and counter go before the new ones are entered: replacing 30 by 50 turns a total of
// 100 into 120.
void OfflineCache::index_put(const AnswerKey &key, Row row)
{
    if (auto it = rows_.find(key); it != rows_.end()) {
        total_ -= it->second.size;
        by_use_.erase(it->second.used);
        it->second = std::move(row);
        total_ += it->second.size;
        by_use_[it->second.used] = key;
        return;
    }
    total_ += row.size;
    by_use_[row.used] = key;
    rows_.emplace(key, std::move(row));
}

// Does nothing for an unknown key. It changes only the index, so a caller that wants the stored
// row deleted must queue a remove as well.
void OfflineCache::index_remove(const AnswerKey &key)
{
    auto it = rows_.find(key);
    if (it == rows_.end())
        return;
    total_ -= it->second.size;
    by_use_.erase(it->second.used);
    rows_.erase(it);
}

// Gives the row the newest counter and returns it for the stored copy, or 0 for an unknown key.
// The old by_use_ entry must go first, or the key would stand in the eviction order twice.
int64_t OfflineCache::touch(const AnswerKey &key)
{
    auto it = rows_.find(key);
    if (it == rows_.end())
        return 0;
    by_use_.erase(it->second.used);
    it->second.used = next_used_++;
    by_use_[it->second.used] = key;
    return it->second.used;
}

// Makes user_id the only user whose answers are kept. memory_ is held throughout, so no save can
// slip in between the deletion and the change of claimed_.
CoreResult<void> OfflineCache::claim(const std::string &user_id)
{
    std::lock_guard g(memory_);
    // Queued writes are finished first. A put of the previous user committed after the DELETE
    // would bring that user's answer back.
    if (auto written = wait_for_writer(); !written)
        return written;
    bool log_holds_others = false;
    try {
        auto l = store_->lock();
        SQLite::Transaction transaction(l.db());
        SQLite::Statement st(l.db(), "DELETE FROM api_cache WHERE user_id <> ?1");
        st.bind(1, user_id);
        // exec returns the number of deleted rows, so the mark is set only when something was
        // removed.
        if (st.exec() > 0)
            cache_mark_log_holds_others(l.db());
        // Read after the possible marking, so it is true for a deletion made now as well as for a
        // mark left by an earlier run.
        log_holds_others = cache_log_holds_others(l.db());
        transaction.commit();
    } catch (const std::exception &e) {
        return tl::unexpected(cache_db_error(e));
    }
    // The index follows only after the commit, so a failed deletion leaves index and table in
    // agreement.
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (it->second.user_id != user_id) {
            total_ -= it->second.size;
            by_use_.erase(it->second.used);
            it = rows_.erase(it);
        } else {
            ++it;
        }
    }
    // Claiming again for the same user keeps the recent answers. With no claim yet the empty
    // optional differs from any user, so the lists are cleared.
    if (claimed_ != user_id) {
        claimed_ = user_id;
        recent_.clear();
        derived_.clear();
    }
    // Another person's answers, deleted now (a sign-out that ended before its wipe) or by a run
    // killed before its log was emptied, go as the wipe's do: their copies in the log with them.
    if (log_holds_others)
        return cache_empty_log(*store_);
    return {};
}

// Clears memory before touching the store, so even when the deletion fails the index offers
// nothing. With claimed_ empty, an answer that arrives late is refused by save.
CoreResult<void> OfflineCache::wipe()
{
    std::lock_guard g(memory_);
    claimed_.reset();
    recent_.clear();
    derived_.clear();
    rows_.clear();
    by_use_.clear();
    total_ = 0;
    (void)wait_for_writer();
    try {
        auto l = store_->lock();
        SQLite::Transaction transaction(l.db());
        l.db().exec("DELETE FROM api_cache");
        // Set even if no row was deleted, unlike in claim, so the log is emptied again after an
        // interrupted wipe.
        cache_mark_log_holds_others(l.db());
        transaction.commit();
    } catch (const std::exception &e) {
        return tl::unexpected(cache_db_error(e));
    }
    // The deleted rows are zeroed in the file; their copies in the write-ahead log go too, so
    // nothing of the signed-out user's answers is left once the wipe returns.
    return cache_empty_log(*store_);
}

// Drops only the bodies held for recent. Stored answers and the record of what was already derived
// stay.
void OfflineCache::forget_recent()
{
    std::lock_guard g(memory_);
    recent_.clear();
}

// An entry goes once its age reaches the window: with a window of 1000, one saved at 5000 is
// dropped at 6000. Expects memory_ to be held.
void OfflineCache::prune_recent(int64_t now_ms)
{
    std::erase_if(recent_,
                  [&](const auto &entry) { return now_ms - entry.second.saved_at >= window_; });
}

// Answers that do not qualify are ignored and reported as success. The stored write happens later,
// so an error returned here belongs to an earlier batch, and the present answer is queued all the
// same.
CoreResult<void> OfflineCache::save(const CacheScope &scope, const CacheRequest &request,
                                    const std::vector<TextPair> &headers,
                                    std::vector<uint8_t> body_bytes, int64_t now_ms)
{
    if (!cache_request_cacheable(request) || body_bytes.empty()
        || static_cast<int64_t>(body_bytes.size()) > kCap || headers.empty())
        return {};
    const std::string *content_type = nullptr;
    for (const auto &[name, value] : headers)
        if (cache_ieq(name, "content-type")) {
            content_type = &value;
            break;
        }
    if (!content_type)
        return {};
    std::string lowered = *content_type;
    for (auto &c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A substring test, so application/json with a charset and application/problem+json both pass.
    if (lowered.find("json") == std::string::npos)
        return {};
    std::lock_guard g(memory_);
    // Refuses answers for anyone but the claimed user, such as one still under way when the user
    // signed out.
    if (claimed_ != scope.user_id)
        return {};
    const AnswerKey key = cache_answer_key(scope, request.path, request.query);
    // One immutable copy is shared by recent_, pending_ and the queue, so no body is copied and
    // none can change while it is being written.
    const Body body = std::make_shared<const std::vector<uint8_t>>(std::move(body_bytes));
    // Only paths that other answers can be derived from are worth remembering here.
    if (route_for(request.path)) {
        prune_recent(now_ms);
        recent_[key] = Remembered{request.query, body, now_ms};
    }
    std::optional<CoreError> earlier;
    {
        // A wait releases queue_lock_ but keeps memory_, so other cache calls wait too. The writer
        // needs only queue_lock_ and the store, and can therefore make room.
        std::unique_lock q(queue_lock_);
        // Bodies waiting for the writer stay bounded: past twice the cache's size the call waits
        // for the writer (a burst of huge answers only; an ordinary save never waits).
        if (pending_bytes_ + static_cast<int64_t>(body->size()) > 2 * kCap)
            queue_idle_.wait(
                q, [this] { return pending_bytes_ <= kCap || (queue_.empty() && !writing_); });
        earlier = std::move(write_failure_);
        // Moving out of an optional leaves it engaged, so without the reset the same failure would
        // be reported again.
        write_failure_.reset();
    }
    const int64_t used = next_used_++;
    index_put(key, Row{scope.user_id, static_cast<int64_t>(body->size()), now_ms, used});
    enqueue(WriteOp{WriteOp::Kind::put, key, scope.user_id, static_cast<int64_t>(body->size()),
                    now_ms, used, body});
    if (total_ > kCap) {
        // Evicting down to 90 percent leaves room, so the next save need not evict at once. With a
        // cap of 100 and a total of 104, three oldest rows of 5 go and 89 remains.
        const int64_t goal = kCap * 9 / 10;
        for (auto it = by_use_.begin(); it != by_use_.end() && total_ > goal;) {
            // The answer just saved is never its own victim.
            if (it->second == key) {
                ++it;
                continue;
            }
            // The key is copied and the iterator advanced before index_remove, which erases the
            // by_use_ entry they refer to.
            const AnswerKey victim = it->second;
            ++it;
            index_remove(victim);
            enqueue(WriteOp{WriteOp::Kind::remove, victim, {}, 0, 0, 0, nullptr});
        }
    }
    if (earlier)
        return tl::unexpected(std::move(*earlier));
    return {};
}

// Chooses once per call where bodies are read from. Without a separate connection it holds the
// store's lock for its whole life, so it should not outlive the lookup. The prepared statement is
// shared, so memory_ must be held.
class OfflineCache::BodyReader
{
public:
    explicit BodyReader(OfflineCache &cache)
    {
        if (cache.reader_get_)
            get_ = cache.reader_get_.get();
        else
            store_.emplace(cache.store_->lock());
    }
    SQLite::Statement &get()
    {
        if (!get_)
            return store_->cached(kCacheBodyOf);
        // A read that failed midway must not keep its snapshot: it would hold the log.
        (void)get_->tryReset();
        get_->clearBindings();
        return *get_;
    }

private:
    SQLite::Statement *get_ = nullptr;
    std::optional<Store::Lock> store_;
};

// Returns a body and marks it as used, or none when the index or the table lacks the key. Expects
// memory_ to be held.
CoreResult<std::optional<CachedAnswer>> OfflineCache::lookup_answer(BodyReader &reader,
                                                                    const AnswerKey &key)
{
    auto row = rows_.find(key);
    if (row == rows_.end())
        return std::optional<CachedAnswer>();
    const int64_t saved_at = row->second.saved_at;
    Body pending;
    {
        // The pending body is checked first because the table may still hold an older one or none.
        // Copying the shared pointer keeps the body alive after the writer drops its entry.
        std::lock_guard q(queue_lock_);
        if (auto it = pending_.find(key); it != pending_.end())
            pending = it->second;
    }
    CachedAnswer answer{{}, saved_at};
    if (pending) {
        answer.body = *pending;
    } else {
        try {
            auto &get = reader.get();
            get.bind(1, key.prefix);
            get.bind(2, key.query);
            if (!get.executeStep()) {
                // Removed behind the cache's back (a store wipe): it is simply gone.
                get.reset();
                index_remove(key);
                return std::optional<CachedAnswer>();
            }
            const auto column = get.getColumn(0);
            const auto *data = static_cast<const uint8_t *>(column.getBlob());
            // The blob belongs to SQLite and is valid only until the statement is stepped or
            // reset, so it is copied before the reset.
            answer.body.assign(data, data + column.getBytes());
            get.reset();
        } catch (const std::exception &e) {
            return tl::unexpected(cache_db_error(e));
        }
    }
    const int64_t used = touch(key);
    enqueue(WriteOp{WriteOp::Kind::touch, key, {}, 0, 0, used, nullptr});
    return std::optional<CachedAnswer>(std::move(answer));
}

// Returns the newest usable answer: the exact one, or a narrower cut of a wider answer saved
// later. Routes without derivation, and queries with no readable range, get only the exact answer.
CoreResult<std::optional<CachedAnswer>> OfflineCache::saved(const CacheScope &scope,
                                                            const CacheRequest &request,
                                                            const std::optional<std::string> &zone)
{
    if (!cache_request_cacheable(request))
        return std::optional<CachedAnswer>();
    std::lock_guard g(memory_);
    BodyReader l(*this);
    const AnswerKey key = cache_answer_key(scope, request.path, request.query);
    auto exact = lookup_answer(l, key);
    if (!exact)
        return exact;
    const auto route = route_for(request.path);
    if (!route)
        return exact;
    const auto range = parse_range(route->day_range, request.query);
    if (!range)
        return exact;
    const std::string source
        = cache_answer_key(scope, route->source_path.value_or(request.path), {}).prefix;
    // Keys and times only: at most the body that is returned is read, besides the exact one.
    std::vector<std::pair<int64_t, std::string>> candidates;
    // Keys with one prefix lie next to each other, and the empty query sorts before them all, so
    // the scan starts at the first and stops when the prefix changes. Copying keys matters because
    // lookup_answer may erase rows.
    for (auto it = rows_.lower_bound(AnswerKey{source, {}});
         it != rows_.end() && it->first.prefix == source; ++it)
        candidates.emplace_back(it->second.saved_at, it->first.query);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[saved_at, query] : candidates) {
        if (source == key.prefix && query == key.query)
            continue;
        // Candidates run from newest to oldest, so the first that is not newer than the exact
        // answer ends the search. With an exact answer from 100 and candidates from 120 and 90,
        // only 120 is tried.
        if (*exact && saved_at <= (*exact)->saved_at)
            return exact;
        const auto pairs = cache_query_pairs(query);
        if (!pairs || !covers(route->day_range, *pairs, *range, request.query))
            continue;
        auto stored = lookup_answer(l, AnswerKey{source, query});
        if (!stored)
            return stored;
        if (!*stored)
            continue;
        // The cut carries the time of its source, not of this request, so its age stays honest. If
        // it cannot be derived, the next candidate is tried.
        if (auto cut
            = derive_answer(*route, (*stored)->body, DeriveRequest{*range, request.query, zone}))
            return std::optional<CachedAnswer>(CachedAnswer{std::move(*cut), saved_at});
    }
    return exact;
}

// Answers from bodies saved within the window, without touching the store. Exact matches are left
// out: only a cut from a different query or path is returned.
std::optional<std::vector<uint8_t>> OfflineCache::recent(const CacheScope &scope,
                                                         const CacheRequest &request,
                                                         int64_t now_ms,
                                                         const std::optional<std::string> &zone)
{
    if (!cache_request_cacheable(request))
        return std::nullopt;
    const auto route = route_for(request.path);
    if (!route)
        return std::nullopt;
    const auto range = parse_range(route->day_range, request.query);
    if (!range)
        return std::nullopt;
    std::lock_guard g(memory_);
    prune_recent(now_ms);
    std::erase_if(derived_, [&](const auto &entry) { return now_ms - entry.second >= window_; });
    const AnswerKey key = cache_answer_key(scope, request.path, request.query);
    // One key is derived at most once per window. A second request for it within that time gets
    // none, so a repeated request is not answered from the same remembered data.
    if (derived_.count(key))
        return std::nullopt;
    const std::string source
        = cache_answer_key(scope, route->source_path.value_or(request.path), {}).prefix;
    for (auto it = recent_.lower_bound(AnswerKey{source, {}});
         it != recent_.end() && it->first.prefix == source; ++it) {
        if (it->first == key)
            continue;
        if (!covers(route->day_range, it->second.query, *range, request.query))
            continue;
        if (auto cut
            = derive_answer(*route, *it->second.body, DeriveRequest{*range, request.query, zone})) {
            // Noted only after success, so a failed attempt does not block a later one.
            derived_[key] = now_ms;
            return cut;
        }
    }
    return std::nullopt;
}

// Has three outcomes: none when the path is not a series, a ZoneOf without a branch, and a ZoneOf
// naming the branch. Callers must tell the first two apart.
std::optional<ZoneOf> OfflineCache::zone_of(const std::string &path)
{
    const auto route = route_for(path);
    if (!route || route->kind != DeriveKind::series)
        return std::nullopt;
    constexpr std::string_view head = "/reports/branches/";
    // Relies on series routes starting with this head, which is not tested here.
    // /reports/branches/b7/sales gives "b7", the text from position 18 up to the next slash.
    const std::string branch = path.substr(head.size(), path.find('/', head.size()) - head.size());
    if (branch == "00000000-0000-0000-0000-000000000000")
        return ZoneOf{std::nullopt};
    return ZoneOf{branch};
}

} // namespace velto::core
