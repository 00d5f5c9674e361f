// Test support for the store: a private temporary folder and small raw-SQL helpers.
#pragma once

#include "velto-core/store/store.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

namespace velto::native::testing {

// A folder removed with everything in it when the test ends.
class TempFolder {
public:
    TempFolder()
    {
        std::random_device seed;
        // Memory-backed when the system has it: the store syncs on every commit, and the fault
        // tests open hundreds of files.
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
    [[nodiscard]] std::string file(const std::string &name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::shared_ptr<Store> open_store_or_fail(const std::string &path)
{
    auto store = Store::open(path);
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

}  // namespace velto::native::testing
