// The core's single SQLite store: one connection behind one lock, shared by the core and every
// offline cache made over it. Any thread may call; every statement runs under `lock()`. A file
// store's write-ahead log is copied into the database by a checkpointer of its own, with its own
// connection and thread (checkpointer.h), not by the committing thread.
#pragma once

#include "core/error.h"
#include "core/store/changes.h"
#include "core/store/checkpointer.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace velto::core {

class Store
{
public:
    // The ledger schema version this build knows (PRAGMA user_version).
    static constexpr int kSchemaVersion = 9;
    static constexpr std::size_t kStatementCacheSize = 64;

    // The schema of the tables a layer above keeps in this file, brought up to this build's
    // version on the connection while it opens, after the store's own tables; answers true
    // when the file was written by a newer build (nothing ran).
    using Upgrade = CoreResult<bool> (*)(SQLite::Database &db);
    // Opens (creating when missing) and prepares the database: pragmas, the store's own tables,
    // the outbox fix-ups, then `upgrade` (the layer above passes its schema's). An empty path
    // opens a private database in memory. A file is created owner-only (0600), and so are its
    // side files. A database written by a newer build opens read-only with future_schema() set.
    // `vfs` names a registered SQLite VFS (tests inject faults through one); null is the default.
    [[nodiscard]] static CoreResult<std::shared_ptr<Store>>
    open_upgraded(const std::string &path, const char *vfs, Upgrade upgrade);

    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // True when the file was written by a newer build: reads work, writes fail.
    [[nodiscard]] bool future_schema() const { return future_schema_; }
    // The database file's path; empty for a store in memory.
    [[nodiscard]] const std::string &path() const { return path_; }

    // Exclusive use of the connection until the guard goes. A statement from `cached` is
    // reset and unbound on return and stays valid while the guard is held (the cache then
    // grows past its size rather than drop it).
    class Lock
    {
    public:
        explicit Lock(Store &s)
            : guard_(s.mutex_)
            , store_(&s)
        {}
        SQLite::Database &db() { return *store_->db_; }
        // By its text, without a copy of it while the statement is cached.
        SQLite::Statement &cached(std::string_view sql);
        [[nodiscard]] Store &store() { return *store_; }
        // The outbox row whose acknowledgement is being written under this guard, already
        // marked acknowledged and settled: it still follows its entity when the ledger's key
        // adoption re-keys it (settled commands otherwise stay where they are).
        void set_acknowledging(std::optional<int64_t> seq) { acknowledging_ = seq; }
        [[nodiscard]] std::optional<int64_t> acknowledging() const { return acknowledging_; }
        // The outbox rows this process's drain has claimed and not settled yet. Kept in memory
        // rather than in the row: a written mark cost every row a write and a commit of its own,
        // and only this process tells a claimed row from a pending one.
        [[nodiscard]] std::unordered_set<int64_t> &outbox_in_flight()
        {
            return store_->outbox_in_flight_;
        }

    private:
        std::unique_lock<std::mutex> guard_;
        Store *store_;
        std::vector<const SQLite::Statement *> used_; // handed out under this guard
        std::optional<int64_t> acknowledging_;
    };
    Lock lock() { return Lock(*this); }

    // Key-value table (text values).
    [[nodiscard]] CoreResult<std::optional<std::string>> kv_get(const std::string &key);
    [[nodiscard]] CoreResult<void> kv_put(const std::string &key, const std::string &value);
    [[nodiscard]] CoreResult<void> kv_delete(const std::string &key);
    // Sets a key on a connection the caller already holds (inside its transaction, if any);
    // throws what the database throws.
    static void kv_upsert(Lock &l, const std::string &key, const std::string &value,
                          const std::string &updated_at);
    // Keys starting with exactly `prefix` (no pattern characters), ascending, on a connection
    // the caller already holds.
    [[nodiscard]] static CoreResult<std::vector<std::pair<std::string, std::string>>>
    kv_prefix_scan(SQLite::Database &db, const std::string &prefix);

    // Changes whenever a kv row named "catalog:…" is written or deleted over this connection
    // (even by a transaction later rolled back), and differs between stores: what a caller
    // derived from a catalogue stays good while it is unchanged. 0 when the store cannot watch
    // (the catalogue is then to be read every time).
    [[nodiscard]] uint64_t catalogue_generation() const
    {
        return catalogue_generation_.load(std::memory_order_relaxed);
    }

    // Blob table (bytes).
    [[nodiscard]] CoreResult<void> blob_put(const std::string &key,
                                            const std::vector<uint8_t> &bytes);
    [[nodiscard]] CoreResult<std::optional<std::vector<uint8_t>>> blob_get(const std::string &key);
    [[nodiscard]] CoreResult<void> blob_delete(const std::string &key);

    // Map from client-minted ids to the ids the service gave.
    [[nodiscard]] CoreResult<std::optional<std::string>>
    id_map_get(const std::string &entity_type, const std::string &client_temp_id);
    [[nodiscard]] CoreResult<void> id_map_put(const std::string &entity_type,
                                              const std::string &client_temp_id,
                                              const std::string &server_id);

    // One slice of space reclaiming: a full VACUUM at most once per database (to switch an old
    // file to incremental auto-vacuum), then at most 256 free pages returned.
    [[nodiscard]] CoreResult<void> vacuum();
    // Moves the write-ahead log into the database and empties it, so rows deleted before (a
    // signed-out token) leave no copy in the log file. Tries again while another connection
    // reads an older snapshot, for up to 3 s, the connection released between tries; then
    // Internal "db: cannot empty the write-ahead log: …". Blocking: never on the UI thread.
    [[nodiscard]] CoreResult<void> checkpoint();

    // Commits synced before they return (synchronous = FULL, as the store opens: a command the
    // user saw queued survives a power cut), or not (NORMAL: the last commits may be lost to a
    // power cut, the file stays whole), and the checkpointer told, so that under NORMAL no commit
    // waits for its syncs.
    [[nodiscard]] CoreResult<void> set_commits_synced(bool synced);

    // The background checkpointer of a file store; null in memory, read-only, or when its
    // connection could not be opened (SQLite's automatic checkpoints then run on commit).
    [[nodiscard]] StoreCheckpointer *checkpointer() { return checkpointer_.get(); }
    // The topics committed changes touched, told to whoever listens (changes.h).
    [[nodiscard]] StoreChanges &changes() { return changes_; }

    // Where the store's users send a line for the core's log (level, message); lines sent
    // before a sink is set, or without one, are dropped. The sink is called with the store lock
    // possibly held and lines told one at a time: it must neither take the store lock nor log
    // through the store. Setting a sink waits for a line being told.
    using LogSink = std::function<void(std::string_view level, std::string_view message)>;
    void set_log_sink(LogSink sink, const void *owner);
    // Drops the sink when `owner` set it: another core over the same store keeps its own.
    void clear_log_sink(const void *owner);
    void log(std::string_view level, std::string_view message);

private:
    static void store_start_checkpointer(Store &store, const std::string &path, const char *vfs);
    static void store_watch_catalogues(Store &store);

    Store(std::unique_ptr<SQLite::Database> db, bool future_schema)
        : db_(std::move(db))
        , future_schema_(future_schema)
    {}

    std::mutex mutex_;
    // Guarded by mutex_. The statements are destroyed before the connection.
    std::unique_ptr<SQLite::Database> db_;
    std::list<std::pair<std::string, std::unique_ptr<SQLite::Statement>>> statements_;
    bool future_schema_ = false;
    std::atomic<uint64_t> catalogue_generation_{0};
    std::unordered_set<int64_t> outbox_in_flight_; // guarded by mutex_
    std::string path_;                             // set once by open
    StoreChanges changes_;
    // Stopped before the connection closes. Set once by open.
    std::unique_ptr<StoreCheckpointer> checkpointer_;
    std::mutex log_mutex_;
    LogSink log_sink_;                // guarded by log_mutex_
    const void *log_owner_ = nullptr; // guarded by log_mutex_
};

// A second, read-only connection to the same file (no schema work); busy timeout 5 s.
[[nodiscard]] CoreResult<std::unique_ptr<SQLite::Database>>
store_open_readonly(const std::string &path);

// Whether a store may be opened at `path`: empty (in memory) or a plain absolute file path. The
// main connection reads URIs and the side connections do not, so only such a path names the same
// file for all of them. Internal "db: cannot open store …" otherwise.
[[nodiscard]] CoreResult<void> store_check_path(const std::string &path);

// PRAGMA user_version as a signed 64-bit number.
[[nodiscard]] CoreResult<int64_t> store_user_version(SQLite::Database &db);

// The outbox fix-up after the tills rework; does its work once (kv "migr:tills_v1").
[[nodiscard]] CoreResult<void> store_migrate_tills_v1(SQLite::Database &db);

// The current UTC time as RFC 3339 with "+00:00" and a fraction only when not zero.
[[nodiscard]] std::string now_rfc3339();

// Every SQLite failure as the core reports it: Internal "db: <SQLite's message>".
[[nodiscard]] CoreError core_error_from_db(const std::exception &error);

// Rolls back the open transaction, if there is one; a failed rollback has no one to tell.
void store_rollback(SQLite::Database &db);

// Runs `body` (giving a CoreResult) in one transaction opened with `begin`: committed when the
// body succeeds; rolled back when it fails, throws or the commit fails. What the body throws and
// a failed begin or commit are reported through core_error_from_db; the body's own error is
// returned as it is.
template<class Body>
[[nodiscard]] std::invoke_result_t<Body &> store_transaction(SQLite::Database &db, Body &&body,
                                                             const char *begin = "BEGIN")
{
    try {
        db.exec(begin);
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    try {
        auto result = body();
        if (!result) {
            store_rollback(db);
            return result;
        }
        db.exec("COMMIT");
        return result;
    } catch (const std::exception &e) {
        store_rollback(db);
        return tl::unexpected(core_error_from_db(e));
    }
}

// Typed column reads: NULL or another type than the one named is an error (thrown as a
// SQLite::Exception-like std::runtime_error and reported through core_error_from_db).
[[nodiscard]] std::string store_column_text(SQLite::Statement &st, int index);
[[nodiscard]] std::optional<std::string> store_column_opt_text(SQLite::Statement &st, int index);
[[nodiscard]] int64_t store_column_int(SQLite::Statement &st, int index);
[[nodiscard]] std::optional<int64_t> store_column_opt_int(SQLite::Statement &st, int index);

} // namespace velto::core
