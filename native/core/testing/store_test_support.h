// Test support for the store: a private temporary folder and small raw-SQL helpers.
#pragma once

#include "core/ledger/store_open.h"
#include "core/store/store.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

namespace velto::core::testing {

// A folder removed with everything in it when the test ends.
class TempFolder
{
public:
    TempFolder()
    {
        std::random_device seed;
        // Memory-backed when the system has it: checkpoints sync to disk, and the fault tests open
        // hundreds of files.
        std::error_code ec;
        const std::filesystem::path shm("/dev/shm");
        const auto root = std::filesystem::is_directory(shm, ec) && ::access("/dev/shm", W_OK) == 0
                              ? shm
                              : std::filesystem::temp_directory_path();
        path_ = root / ("velto-store-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    [[nodiscard]] const std::filesystem::path &path() const { return path_; }
    [[nodiscard]] std::string file(const std::string &name) const
    {
        return (path_ / name).string();
    }

private:
    std::filesystem::path path_;
};

inline std::shared_ptr<Store> open_store_or_fail(const std::string &path)
{
    auto store = ledger::open_store(path);
    EXPECT_TRUE(store) << (store ? "" : store.error().display());
    return store ? *store : nullptr;
}

inline int64_t sql_int(Store &store, const std::string &sql)
{
    auto l = store.lock();
    return l.db().execAndGet(sql).getInt64();
}

inline std::string sql_text(Store &store, const std::string &sql)
{
    auto l = store.lock();
    return l.db().execAndGet(sql).getString();
}

inline void sql_exec(Store &store, const std::string &sql)
{
    auto l = store.lock();
    l.db().exec(sql);
}

inline bool has_object(SQLite::Database &db, const std::string &name)
{
    SQLite::Statement st(db, "SELECT COUNT(*) FROM sqlite_master WHERE name=?1");
    st.bind(1, name);
    st.executeStep();
    return st.getColumn(0).getInt64() > 0;
}

inline bool has_column(SQLite::Database &db, const std::string &table, const std::string &column)
{
    SQLite::Statement st(db, "SELECT COUNT(*) FROM pragma_table_info(?1) WHERE name=?2");
    st.bind(1, table);
    st.bind(2, column);
    st.executeStep();
    return st.getColumn(0).getInt64() > 0;
}

// The base tables of a build before the ledger: an outbox without the later columns.
inline void make_pre_ledger_file(const std::string &path)
{
    SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(R"sql(
CREATE TABLE kv (k TEXT PRIMARY KEY, v TEXT NOT NULL, updated_at TEXT NOT NULL);
CREATE TABLE blob (k TEXT PRIMARY KEY, v BLOB NOT NULL, updated_at TEXT NOT NULL);
CREATE TABLE outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
    op_type TEXT NOT NULL, idempotency_key TEXT NOT NULL, payload TEXT NOT NULL,
    event_at TEXT NOT NULL, enqueued_at TEXT NOT NULL, status TEXT NOT NULL DEFAULT 'pending',
    attempts INTEGER NOT NULL DEFAULT 0, last_error TEXT, server_id TEXT, depends_on_seq INTEGER,
    shift_id TEXT);
CREATE TABLE sync_rows (type TEXT NOT NULL, id TEXT NOT NULL, branch_id TEXT NOT NULL,
    seq INTEGER NOT NULL, data TEXT NOT NULL, PRIMARY KEY (branch_id, type, id));
)sql");
}

// The outbox columns every build that had the ledger already had (the store adds them before
// its ledger steps): a file at a ledger version has them.
inline void add_later_outbox_columns(SQLite::Database &db)
{
    for (const char *column : {"next_attempt_at INTEGER NOT NULL DEFAULT 0", "synced_at INTEGER",
                               "user_id TEXT", "clock_offset_ms INTEGER", "till_id TEXT",
                               "device_id TEXT", "entity_type TEXT", "entity_id TEXT"})
        (void)db.tryExec(std::string("ALTER TABLE outbox ADD COLUMN ") + column);
}

} // namespace velto::core::testing
