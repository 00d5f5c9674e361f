#include "velto-core/store/store.h"

#include <SQLiteCpp/Statement.h>

#include <chrono>

namespace velto::native {

namespace {

int64_t store_now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

CoreResult<std::shared_ptr<Store>> Store::open(const std::string &path)
{
    try {
        auto db = std::make_unique<SQLite::Database>(
            path.empty() ? std::string(":memory:") : path,
            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_FULLMUTEX);
        const int version = db->execAndGet("PRAGMA user_version").getInt();
        if (version > kSchemaVersion)
            return tl::unexpected(CoreError::internal(
                "local store is newer than this build (schema " + std::to_string(version) +
                ", this build knows " + std::to_string(kSchemaVersion) + ")"));
        if (!path.empty())
            db->exec("PRAGMA journal_mode=WAL");
        db->exec("CREATE TABLE IF NOT EXISTS blob (k TEXT PRIMARY KEY, v BLOB NOT NULL, "
                 "updated_at INTEGER NOT NULL)");
        db->exec("CREATE TABLE IF NOT EXISTS kv (k TEXT PRIMARY KEY, v TEXT NOT NULL, "
                 "updated_at INTEGER NOT NULL)");
        db->exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
        return std::shared_ptr<Store>(new Store(std::move(db)));
    } catch (const std::exception &e) {
        return tl::unexpected(CoreError::db(e.what()));
    }
}

CoreResult<void> Store::blob_put(const std::string &key, const std::vector<uint8_t> &bytes)
{
    try {
        auto l = lock();
        SQLite::Statement st(l.db(), "INSERT OR REPLACE INTO blob (k, v, updated_at) VALUES (?1, ?2, ?3)");
        st.bind(1, key);
        st.bind(2, bytes.data(), static_cast<int>(bytes.size()));
        st.bind(3, static_cast<int64_t>(store_now_ms()));
        st.exec();
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(CoreError::db(e.what()));
    }
}

CoreResult<std::optional<std::vector<uint8_t>>> Store::blob_get(const std::string &key)
{
    try {
        auto l = lock();
        SQLite::Statement st(l.db(), "SELECT v FROM blob WHERE k = ?1");
        st.bind(1, key);
        if (!st.executeStep())
            return std::optional<std::vector<uint8_t>>();
        const auto col = st.getColumn(0);
        const auto *p = static_cast<const uint8_t *>(col.getBlob());
        return std::optional<std::vector<uint8_t>>(std::vector<uint8_t>(p, p + col.getBytes()));
    } catch (const std::exception &e) {
        return tl::unexpected(CoreError::db(e.what()));
    }
}

CoreResult<void> Store::blob_delete(const std::string &key)
{
    try {
        auto l = lock();
        SQLite::Statement st(l.db(), "DELETE FROM blob WHERE k = ?1");
        st.bind(1, key);
        st.exec();
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(CoreError::db(e.what()));
    }
}

CoreResult<std::optional<std::string>> Store::kv_get(const std::string &key)
{
    try {
        auto l = lock();
        SQLite::Statement st(l.db(), "SELECT v FROM kv WHERE k = ?1");
        st.bind(1, key);
        if (!st.executeStep())
            return std::optional<std::string>();
        return std::optional<std::string>(st.getColumn(0).getString());
    } catch (const std::exception &e) {
        return tl::unexpected(CoreError::db(e.what()));
    }
}

CoreResult<void> Store::kv_put(const std::string &key, const std::string &value)
{
    try {
        auto l = lock();
        SQLite::Statement st(l.db(), "INSERT OR REPLACE INTO kv (k, v, updated_at) VALUES (?1, ?2, ?3)");
        st.bind(1, key);
        st.bind(2, value);
        st.bind(3, static_cast<int64_t>(store_now_ms()));
        st.exec();
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(CoreError::db(e.what()));
    }
}

CoreResult<void> Store::kv_delete(const std::string &key)
{
    try {
        auto l = lock();
        SQLite::Statement st(l.db(), "DELETE FROM kv WHERE k = ?1");
        st.bind(1, key);
        st.exec();
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(CoreError::db(e.what()));
    }
}

}  // namespace velto::native
