#include "velto-core/store/store.h"

#include <SQLiteCpp/Statement.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::native {

namespace {

int64_t store_now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

namespace {

// The store holds the session token and the user's saved answers: the database and its side
// files are the user's alone. SQLite creates -wal, -shm and -journal with the database file's
// own mode, so the file is made owner-only before SQLite first opens it, and side files left by
// an older build are narrowed too.
CoreResult<void> store_make_private(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return tl::unexpected(CoreError::db("cannot create \"" + path + "\": " + std::strerror(errno)));
    const int changed = ::fchmod(fd, 0600);
    const int error = errno;
    ::close(fd);
    if (changed != 0)
        return tl::unexpected(CoreError::db("cannot make \"" + path + "\" private: " + std::strerror(error)));
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        (void)::chmod((path + suffix).c_str(), 0600);
    return {};
}

}  // namespace

CoreResult<std::shared_ptr<Store>> Store::open(const std::string &path)
{
    if (!path.empty()) {
        if (auto made = store_make_private(path); !made)
            return tl::unexpected(made.error());
    }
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
        // Deleted rows (a signed-out token) are overwritten where that costs no extra writes.
        db->exec("PRAGMA secure_delete=FAST");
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

CoreResult<void> Store::checkpoint()
{
    try {
        auto l = lock();
        l.db().exec("PRAGMA wal_checkpoint(TRUNCATE)");
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(CoreError::db(e.what()));
    }
}

}  // namespace velto::native
