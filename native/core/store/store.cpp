#include "core/store/store.h"

#include "core/store/owner.h"
#include "core/store/wal_vfs.h"

#include "base/time_rfc3339.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::core {

namespace {

constexpr int kStoreBusyTimeoutMs = 5000;

// The store holds the session token and the user's saved answers: the database and its side
// files are the user's alone. SQLite creates -wal, -shm and -journal with the database file's
// own mode, so the file is made owner-only before SQLite first opens it, and side files left by
// an older build are narrowed too.
CoreResult<void> store_make_private(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return tl::unexpected(
            CoreError::db("cannot create \"" + path + "\": " + std::strerror(errno)));
    const int changed = ::fchmod(fd, 0600);
    const int error = errno;
    ::close(fd);
    if (changed != 0)
        return tl::unexpected(
            CoreError::db("cannot make \"" + path + "\" private: " + std::strerror(error)));
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        (void)::chmod((path + suffix).c_str(), 0600);
    return {};
}

// Base tables up to the outbox's `shift_id` column, then the telemetry queue.
constexpr const char *kStoreBaseSchemaFirst = R"sql(
CREATE TABLE IF NOT EXISTS kv (k TEXT PRIMARY KEY, v TEXT NOT NULL, updated_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS blob (k TEXT PRIMARY KEY, v BLOB NOT NULL, updated_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS id_map (
    entity_type TEXT NOT NULL,
    client_temp_id TEXT NOT NULL,
    server_id TEXT NOT NULL,
    PRIMARY KEY (entity_type, client_temp_id));
CREATE TABLE IF NOT EXISTS sync_cursors (stream TEXT PRIMARY KEY, last_server_seq INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS outbox (
    seq INTEGER PRIMARY KEY AUTOINCREMENT,
    id TEXT NOT NULL UNIQUE,
    op_type TEXT NOT NULL,
    idempotency_key TEXT NOT NULL,
    payload TEXT NOT NULL,
    event_at TEXT NOT NULL,
    enqueued_at TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'pending',
    attempts INTEGER NOT NULL DEFAULT 0,
    last_error TEXT,
    server_id TEXT,
    depends_on_seq INTEGER,
    next_attempt_at INTEGER NOT NULL DEFAULT 0,
    synced_at INTEGER,
    user_id TEXT,
    clock_offset_ms INTEGER,
    shift_id TEXT);
CREATE TABLE IF NOT EXISTS sentry_outbox (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    envelope BLOB NOT NULL,
    created_at INTEGER NOT NULL,
    attempts INTEGER NOT NULL DEFAULT 0,
    next_attempt_at INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS sentry_outbox_due ON sentry_outbox(next_attempt_at, id);
)sql";

// Older builds lack some of these columns; each ALTER is tried and its failure ignored.
constexpr const char *kStoreOutboxColumns[] = {
    "next_attempt_at INTEGER NOT NULL DEFAULT 0",
    "synced_at INTEGER",
    "user_id TEXT",
    "clock_offset_ms INTEGER",
    "shift_id TEXT",
    "till_id TEXT",
    "device_id TEXT",
    "entity_type TEXT",
    "entity_id TEXT",
    "refused_cap TEXT",
    // The request as first sent, so a retry under the same key sends the same body.
    "sent_body TEXT",
};

// Each index costs every queued command a page of its own, and every status change another
// while status is in its key. One (status, till_id, seq) index serves the reads by status and
// the till gates alike; an entity has a few rows, read by its key alone. An older build's
// (status, seq), (status, next_attempt_at, seq), (till_id, status, seq) and
// (entity_type, entity_id, status) indexes go.
constexpr const char *kStoreBaseSchemaSecond = R"sql(
DROP INDEX IF EXISTS outbox_status_seq;
DROP INDEX IF EXISTS outbox_due;
DROP INDEX IF EXISTS outbox_till_seq;
DROP INDEX IF EXISTS outbox_entity;
CREATE INDEX IF NOT EXISTS outbox_status_till ON outbox(status, till_id, seq);
CREATE INDEX IF NOT EXISTS outbox_entity_key ON outbox(entity_type, entity_id);
CREATE TABLE IF NOT EXISTS sync_rows (
    type TEXT NOT NULL,
    id TEXT NOT NULL,
    branch_id TEXT NOT NULL,
    seq INTEGER NOT NULL,
    data TEXT NOT NULL,
    PRIMARY KEY (branch_id, type, id));
CREATE INDEX IF NOT EXISTS sync_rows_type ON sync_rows(branch_id, type);
CREATE TABLE IF NOT EXISTS asset_files (
    hash TEXT PRIMARY KEY,
    ext TEXT NOT NULL,
    bytes INTEGER NOT NULL,
    verified_at TEXT NOT NULL);
)sql";

// Builds of this tree before the ledger wrote user_version 1 over a store of only `kv` and
// `blob`: that file has none of step 1's tables, so it starts the ledger steps from 0.
void store_reset_early_layout(SQLite::Database &db)
{
    const int64_t version = db.execAndGet("PRAGMA user_version").getInt64();
    if (version != 1)
        return;
    const int64_t has_streams
        = db.execAndGet(
                "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='sync_streams'")
              .getInt64();
    if (has_streams == 0)
        db.exec("PRAGMA user_version = 0");
}

} // namespace

CoreError core_error_from_db(const std::exception &error)
{
    return CoreError::db(error.what());
}

void store_rollback(SQLite::Database &db)
{
    if (!sqlite3_get_autocommit(db.getHandle()))
        (void)db.tryExec("ROLLBACK");
}

std::string now_rfc3339()
{
    const auto now
        = std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
    return base::format_rfc3339(base::Instant(now.time_since_epoch()), base::Offset::Utc,
                                base::Fraction::Auto);
}

namespace {

[[noreturn]] void store_column_type_error(SQLite::Statement &st, int index, const char *wanted)
{
    throw std::runtime_error("column " + std::to_string(index) + " ("
                             + std::string(st.getColumnName(index)) + ") is not " + wanted);
}

} // namespace

std::string store_column_text(SQLite::Statement &st, int index)
{
    auto col = st.getColumn(index);
    if (!col.isText())
        store_column_type_error(st, index, "text");
    return col.getString();
}

std::optional<std::string> store_column_opt_text(SQLite::Statement &st, int index)
{
    auto col = st.getColumn(index);
    if (col.isNull())
        return std::nullopt;
    if (!col.isText())
        store_column_type_error(st, index, "text");
    return col.getString();
}

int64_t store_column_int(SQLite::Statement &st, int index)
{
    auto col = st.getColumn(index);
    if (!col.isInteger())
        store_column_type_error(st, index, "an integer");
    return col.getInt64();
}

std::optional<int64_t> store_column_opt_int(SQLite::Statement &st, int index)
{
    auto col = st.getColumn(index);
    if (col.isNull())
        return std::nullopt;
    if (!col.isInteger())
        store_column_type_error(st, index, "an integer");
    return col.getInt64();
}

SQLite::Statement &Store::Lock::cached(std::string_view sql)
{
    auto &list = store_->statements_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->first == sql) {
            list.splice(list.begin(), list, it);
            auto &st = *list.front().second;
            // tryReset: reset answers the statement's last failure again, which was reported
            // when it happened; the reused statement starts clean.
            (void)st.tryReset();
            st.clearBindings();
            used_.push_back(&st);
            return st;
        }
    }
    std::string text(sql);
    auto st = std::make_unique<SQLite::Statement>(*store_->db_, text);
    list.emplace_front(std::move(text), std::move(st));
    used_.push_back(list.front().second.get());
    // Evicts the least recently used statement this guard has not handed out: those stay
    // valid while it is held, even past the cache's size.
    if (list.size() > kStatementCacheSize) {
        for (auto it = std::prev(list.end()); it != list.begin(); --it) {
            if (std::find(used_.begin(), used_.end(), it->second.get()) == used_.end()) {
                list.erase(it);
                break;
            }
        }
    }
    return *list.front().second;
}

CoreResult<int64_t> store_user_version(SQLite::Database &db)
{
    try {
        return db.execAndGet("PRAGMA user_version").getInt64();
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<void> store_check_path(const std::string &path)
{
    if (!path.empty() && path.front() != '/')
        return tl::unexpected(
            CoreError::db("cannot open store \"" + path + "\": not an absolute file path"));
    return {};
}

CoreResult<std::shared_ptr<Store>> Store::open_upgraded(const std::string &path, const char *vfs,
                                                        Upgrade upgrade)
{
    const bool in_memory = path.empty();
    if (auto checked = store_check_path(path); !checked)
        return tl::unexpected(checked.error());
    if (!in_memory) {
        if (auto made = store_make_private(path); !made)
            return tl::unexpected(made.error());
        // A commit's log frames go down in one write (wal_vfs.h).
        if (const char *gathering = store_wal_vfs(vfs))
            vfs = gathering;
    }
    std::unique_ptr<SQLite::Database> db;
    try {
        db = std::make_unique<SQLite::Database>(in_memory ? ":memory:" : path.c_str(),
                                                SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE
                                                    | SQLite::OPEN_URI | SQLite::OPEN_NOMUTEX,
                                                0, vfs);
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    // Until the file is known to be this store's own, closing must not copy a log into it: a
    // foreign log would then overwrite the store for good.
    sqlite3_db_config(db->getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    StoreOwner owner;
    if (!in_memory) {
        try {
            db->setBusyTimeout(kStoreBusyTimeoutMs);
        } catch (const std::exception &e) {
            return tl::unexpected(core_error_from_db(e));
        }
        auto checked = store_check_owner(*db, path);
        if (!checked)
            return tl::unexpected(checked.error());
        owner = std::move(*checked);
    }
    sqlite3_db_config(db->getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // Each pragma is best effort: an in-memory file keeps journal mode "memory", and an old
    // file only switches auto-vacuum after the one VACUUM of Store::vacuum. A commit is synced
    // before it is reported (the gathering VFS makes it one write): a command the user saw
    // queued survives a power cut. Deleted rows (a signed-out token) are overwritten, whatever
    // the system's SQLite was built with.
    for (const char *pragma :
         {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL", "PRAGMA secure_delete = ON",
          "PRAGMA foreign_keys = ON", "PRAGMA auto_vacuum = INCREMENTAL",
          "PRAGMA journal_size_limit = 4194304"})
        (void)db->tryExec(pragma);
    try {
        db->setBusyTimeout(kStoreBusyTimeoutMs);
        const auto version = store_user_version(*db);
        if (!version)
            return tl::unexpected(version.error());
        if (*version > kSchemaVersion) {
            db->exec("PRAGMA query_only = ON");
            std::shared_ptr<Store> store(new Store(std::move(db), true));
            store->path_ = path;
            return store;
        }
        db->exec(kStoreBaseSchemaFirst);
        // Only a column that is already there may fail; any other failure is the open's.
        for (const char *column : kStoreOutboxColumns) {
            if (db->tryExec(std::string("ALTER TABLE outbox ADD COLUMN ") + column) != SQLITE_OK
                && std::string_view(db->getErrorMsg()).find("duplicate column name")
                       == std::string_view::npos)
                throw std::runtime_error(std::string("cannot add the outbox column ") + column
                                         + ": " + db->getErrorMsg());
        }
        db->exec(kStoreBaseSchemaSecond);
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    if (!in_memory) {
        if (auto stamped = store_stamp_owner(*db, path, owner); !stamped)
            return tl::unexpected(stamped.error());
    }
    if (auto fixed = store_migrate_tills_v1(*db); !fixed)
        return tl::unexpected(fixed.error());
    try {
        store_reset_early_layout(*db);
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    auto newer = upgrade(*db);
    if (!newer)
        return tl::unexpected(newer.error());
    if (*newer) {
        // Another process upgraded the file between our read and the runner's.
        (void)db->tryExec("PRAGMA query_only = ON");
    }
    std::shared_ptr<Store> store(new Store(std::move(db), *newer));
    store->path_ = path;
    if (!*newer)
        store_watch_catalogues(*store);
    if (!in_memory && !*newer)
        store_start_checkpointer(*store, path, vfs);
    return store;
}

Store::~Store()
{
    if (checkpointer_) {
        sqlite3_wal_hook(db_->getHandle(), nullptr, nullptr);
        checkpointer_.reset();
    }
}

CoreResult<void> Store::set_commits_synced(bool synced)
{
    try {
        auto l = lock();
        l.db().exec(synced ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    if (checkpointer_)
        checkpointer_->set_commits_synced(synced);
    return {};
}

void Store::store_start_checkpointer(Store &store, const std::string &path, const char *vfs)
{
    auto checkpointer = StoreCheckpointer::start(path, vfs);
    if (!checkpointer)
        return;
    store.checkpointer_ = std::move(checkpointer);
    // Replaces SQLite's automatic checkpoint, which would copy the log on the committing thread.
    sqlite3_wal_hook(
        store.db_->getHandle(),
        [](void *user, sqlite3 *db, const char *, int frames) {
            auto *checkpointer = static_cast<StoreCheckpointer *>(user);
            if (checkpointer->committed(frames))
                checkpointer->checkpoint_inline(db);
            return SQLITE_OK;
        },
        store.checkpointer_.get());
}

namespace {

// Every store's generations come from one sequence, so no two stores share one.
std::atomic<uint64_t> g_store_generation{0};

uint64_t store_next_generation()
{
    return g_store_generation.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Temporary triggers live with this connection only and see every write to the table, whatever
// statement makes it (a raw DELETE of a wipe included).
constexpr const char *kStoreCatalogueTriggers = R"sql(
CREATE TEMP TRIGGER IF NOT EXISTS kv_catalogue_insert AFTER INSERT ON main.kv
    WHEN substr(new.k, 1, 8) = 'catalog:' BEGIN SELECT velto_catalogue_changed(); END;
CREATE TEMP TRIGGER IF NOT EXISTS kv_catalogue_update AFTER UPDATE ON main.kv
    WHEN substr(old.k, 1, 8) = 'catalog:' OR substr(new.k, 1, 8) = 'catalog:'
    BEGIN SELECT velto_catalogue_changed(); END;
CREATE TEMP TRIGGER IF NOT EXISTS kv_catalogue_delete AFTER DELETE ON main.kv
    WHEN substr(old.k, 1, 8) = 'catalog:' BEGIN SELECT velto_catalogue_changed(); END;
)sql";

} // namespace

void Store::store_watch_catalogues(Store &store)
{
    sqlite3 *handle = store.db_->getHandle();
    const int made = sqlite3_create_function(
        // Innocuous (it only moves a number): usable by the triggers even when the schema is
        // not trusted.
        handle, "velto_catalogue_changed", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, &store,
        [](sqlite3_context *context, int, sqlite3_value **) {
            auto *owner = static_cast<Store *>(sqlite3_user_data(context));
            owner->catalogue_generation_.store(store_next_generation(), std::memory_order_relaxed);
            sqlite3_result_null(context);
        },
        nullptr, nullptr);
    if (made != SQLITE_OK || store.db_->tryExec(kStoreCatalogueTriggers) != SQLITE_OK) {
        (void)store.db_->tryExec("DROP TRIGGER IF EXISTS temp.kv_catalogue_insert;"
                                 "DROP TRIGGER IF EXISTS temp.kv_catalogue_update;"
                                 "DROP TRIGGER IF EXISTS temp.kv_catalogue_delete");
        return;
    }
    // A rolled-back transaction restores rows without a trigger; what was read inside it is
    // stale after it.
    sqlite3_rollback_hook(
        handle,
        [](void *user) {
            static_cast<Store *>(user)->catalogue_generation_.store(store_next_generation(),
                                                                    std::memory_order_relaxed);
        },
        &store);
    store.catalogue_generation_.store(store_next_generation(), std::memory_order_relaxed);
}

CoreResult<std::unique_ptr<SQLite::Database>> store_open_readonly(const std::string &path)
{
    try {
        auto db = std::make_unique<SQLite::Database>(path,
                                                     SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX);
        db->setBusyTimeout(kStoreBusyTimeoutMs);
        return db;
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<void> store_migrate_tills_v1(SQLite::Database &db)
{
    try {
        SQLite::Statement read(db, "SELECT v FROM kv WHERE k=?1");
        read.bind(1, "migr:tills_v1");
        if (read.executeStep() && read.getColumn(0).isText()
            && read.getColumn(0).getString() == "done")
            return {};
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    try {
        db.exec(R"sql(BEGIN IMMEDIATE;
UPDATE outbox SET till_id = shift_id WHERE till_id IS NULL AND shift_id IS NOT NULL;
UPDATE outbox SET depends_on_seq = NULL
 WHERE op_type = 'open_shift' AND status IN ('pending','inflight','dead')
   AND depends_on_seq IN (SELECT seq FROM outbox WHERE op_type = 'close_shift');
UPDATE outbox SET op_type = 'open_till' WHERE op_type = 'open_shift' AND status IN ('pending','inflight','dead');
UPDATE outbox SET op_type = 'close_till' WHERE op_type = 'close_shift' AND status IN ('pending','inflight','dead');
)sql");
    } catch (const std::exception &e) {
        (void)db.tryExec("ROLLBACK;");
        return tl::unexpected(core_error_from_db(e));
    }
    try {
        SQLite::Statement mark(
            db, "INSERT INTO kv(k, v, updated_at) VALUES(?1, 'done', ?2)\n"
                "ON CONFLICT(k) DO UPDATE SET v='done', updated_at=excluded.updated_at");
        mark.bind(1, "migr:tills_v1");
        mark.bind(2, now_rfc3339());
        mark.exec();
    } catch (const std::exception &e) {
        (void)db.tryExec("ROLLBACK;");
        return tl::unexpected(core_error_from_db(e));
    }
    try {
        db.exec("COMMIT;");
    } catch (const std::exception &e) {
        (void)db.tryExec("ROLLBACK;");
        return tl::unexpected(core_error_from_db(e));
    }
    return {};
}

CoreResult<std::optional<std::string>> Store::kv_get(const std::string &key)
{
    try {
        auto l = lock();
        auto &st = l.cached("SELECT v FROM kv WHERE k=?1");
        st.bind(1, key);
        std::optional<std::string> value;
        if (st.executeStep())
            value = store_column_text(st, 0);
        st.reset();
        return value;
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

void Store::kv_upsert(Lock &l, const std::string &key, const std::string &value,
                      const std::string &updated_at)
{
    auto &st
        = l.cached("INSERT INTO kv(k, v, updated_at) VALUES(?1, ?2, ?3)\n"
                   "ON CONFLICT(k) DO UPDATE SET v=excluded.v, updated_at=excluded.updated_at");
    st.bind(1, key);
    st.bind(2, value);
    st.bind(3, updated_at);
    st.exec();
}

CoreResult<void> Store::kv_put(const std::string &key, const std::string &value)
{
    try {
        auto l = lock();
        kv_upsert(l, key, value, now_rfc3339());
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

void Store::set_log_sink(LogSink sink, const void *owner)
{
    std::lock_guard g(log_mutex_);
    log_sink_ = std::move(sink);
    log_owner_ = owner;
}

void Store::clear_log_sink(const void *owner)
{
    std::lock_guard g(log_mutex_);
    if (log_owner_ != owner)
        return;
    log_sink_ = nullptr;
    log_owner_ = nullptr;
}

void Store::log(std::string_view level, std::string_view message)
{
    // Held while the sink runs, so that clearing it waits for a line being told.
    std::lock_guard g(log_mutex_);
    if (log_sink_)
        log_sink_(level, message);
}

CoreResult<void> Store::kv_delete(const std::string &key)
{
    try {
        auto l = lock();
        auto &st = l.cached("DELETE FROM kv WHERE k=?1");
        st.bind(1, key);
        st.exec();
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<std::vector<std::pair<std::string, std::string>>>
Store::kv_prefix_scan(SQLite::Database &db, const std::string &prefix)
{
    try {
        SQLite::Statement st(db,
                             "SELECT k, v FROM kv WHERE substr(k, 1, length(?1)) = ?1 ORDER BY k");
        st.bind(1, prefix);
        std::vector<std::pair<std::string, std::string>> rows;
        while (st.executeStep())
            rows.emplace_back(store_column_text(st, 0), store_column_text(st, 1));
        return rows;
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<void> Store::blob_put(const std::string &key, const std::vector<uint8_t> &bytes)
{
    try {
        auto l = lock();
        auto &st
            = l.cached("INSERT INTO blob(k, v, updated_at) VALUES(?1, ?2, ?3)\n"
                       "ON CONFLICT(k) DO UPDATE SET v=excluded.v, updated_at=excluded.updated_at");
        st.bind(1, key);
        // An empty value is still a blob, never NULL (the column is NOT NULL).
        static const uint8_t kEmpty = 0;
        st.bind(2, bytes.empty() ? &kEmpty : bytes.data(), static_cast<int>(bytes.size()));
        st.bind(3, now_rfc3339());
        st.exec();
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<std::optional<std::vector<uint8_t>>> Store::blob_get(const std::string &key)
{
    try {
        auto l = lock();
        auto &st = l.cached("SELECT v FROM blob WHERE k=?1");
        st.bind(1, key);
        std::optional<std::vector<uint8_t>> value;
        if (st.executeStep()) {
            const auto col = st.getColumn(0);
            if (!col.isBlob() && !col.isText())
                throw std::runtime_error("column 0 (v) is not bytes");
            const auto *p = static_cast<const uint8_t *>(col.getBlob());
            value.emplace(p, p + col.getBytes());
        }
        st.reset();
        return value;
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<void> Store::blob_delete(const std::string &key)
{
    try {
        auto l = lock();
        auto &st = l.cached("DELETE FROM blob WHERE k = ?1");
        st.bind(1, key);
        st.exec();
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<std::optional<std::string>> Store::id_map_get(const std::string &entity_type,
                                                         const std::string &client_temp_id)
{
    try {
        auto l = lock();
        auto &st
            = l.cached("SELECT server_id FROM id_map WHERE entity_type=?1 AND client_temp_id=?2");
        st.bind(1, entity_type);
        st.bind(2, client_temp_id);
        std::optional<std::string> value;
        if (st.executeStep())
            value = store_column_text(st, 0);
        st.reset();
        return value;
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<void> Store::id_map_put(const std::string &entity_type,
                                   const std::string &client_temp_id, const std::string &server_id)
{
    try {
        auto l = lock();
        auto &st = l.cached(
            "INSERT INTO id_map(entity_type, client_temp_id, server_id) VALUES(?1,?2,?3)\n"
            "ON CONFLICT(entity_type, client_temp_id) DO UPDATE SET server_id=excluded.server_id");
        st.bind(1, entity_type);
        st.bind(2, client_temp_id);
        st.bind(3, server_id);
        st.exec();
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<void> Store::vacuum()
{
    auto marker = kv_get("store:auto_vacuum_migrated");
    if (!marker)
        return tl::unexpected(marker.error());
    {
        auto l = lock();
        // Cached statements must not be mid-step while VACUUM runs.
        for (auto &entry : statements_)
            (void)entry.second->tryReset();
        std::optional<int64_t> mode;
        try {
            mode = l.db().execAndGet("PRAGMA auto_vacuum").getInt64();
        } catch (const std::exception &) {
        }
        if (!*marker && (!mode || *mode == 0))
            (void)l.db().tryExec("PRAGMA auto_vacuum=INCREMENTAL; VACUUM;");
        (void)l.db().tryExec("PRAGMA incremental_vacuum(256);");
    }
    if (!*marker)
        return kv_put("store:auto_vacuum_migrated", "1");
    return {};
}

CoreResult<void> Store::checkpoint()
{
    // A reader on an older snapshot keeps the log's frames alive: each try waits briefly for
    // readers, releases the connection, and the log counts as emptied only when SQLite says so.
    constexpr auto kPatience = std::chrono::seconds(3);
    constexpr int kTryWaitMs = 200;
    const auto give_up = std::chrono::steady_clock::now() + kPatience;
    while (true) {
        try {
            auto l = lock();
            std::unique_lock<std::mutex> paused;
            if (checkpointer_)
                paused = checkpointer_->pause();
            sqlite3_busy_timeout(l.db().getHandle(), kTryWaitMs);
            SQLite::Statement st(l.db(), "PRAGMA wal_checkpoint(TRUNCATE)");
            const bool row = st.executeStep();
            const bool busy = row && st.getColumn(0).getInt() != 0;
            const int64_t frames = row ? st.getColumn(1).getInt64() : 0;
            st.reset();
            sqlite3_busy_timeout(l.db().getHandle(), kStoreBusyTimeoutMs);
            // An in-memory database answers -1 frames: it has no log.
            if (!busy && frames <= 0)
                return {};
        } catch (const std::exception &e) {
            auto l = lock();
            sqlite3_busy_timeout(l.db().getHandle(), kStoreBusyTimeoutMs);
            return tl::unexpected(core_error_from_db(e));
        }
        if (std::chrono::steady_clock::now() >= give_up)
            return tl::unexpected(CoreError::db(
                "cannot empty the write-ahead log: another connection still reads from it"));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace velto::core
