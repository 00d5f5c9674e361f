// The core's single SQLite store: one connection behind one lock shared by the core and
// every offline cache made over it.
#pragma once

#include "velto-core/core_error.h"

#include <SQLiteCpp/Database.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velto::native {

class Store {
public:
    // An empty path opens a private database in memory. A file is created owner-only (0600),
    // and so are its -wal and -shm files.
    static CoreResult<std::shared_ptr<Store>> open(const std::string &path);

    // Exclusive use of the connection until the guard goes.
    class Lock {
    public:
        explicit Lock(Store &s) : guard_(s.mutex_), db_(*s.db_) {}
        SQLite::Database &db() { return db_; }

    private:
        std::unique_lock<std::mutex> guard_;
        SQLite::Database &db_;
    };
    Lock lock() { return Lock(*this); }

    CoreResult<void> blob_put(const std::string &key, const std::vector<uint8_t> &bytes);
    CoreResult<std::optional<std::vector<uint8_t>>> blob_get(const std::string &key);
    CoreResult<void> blob_delete(const std::string &key);
    CoreResult<std::optional<std::string>> kv_get(const std::string &key);
    CoreResult<void> kv_put(const std::string &key, const std::string &value);
    CoreResult<void> kv_delete(const std::string &key);
    // Moves the write-ahead log into the database and empties it, so rows deleted before (a
    // signed-out token) leave no copy in the log file.
    CoreResult<void> checkpoint();

    static constexpr int kSchemaVersion = 1;

private:
    explicit Store(std::unique_ptr<SQLite::Database> db) : db_(std::move(db)) {}
    std::mutex mutex_;
    std::unique_ptr<SQLite::Database> db_;
};

}  // namespace velto::native
