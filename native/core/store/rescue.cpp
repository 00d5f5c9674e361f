#include "core/store/rescue.h"

#include "core/store/owner.h"
#include "core/store/store.h"

#include "base/time_rfc3339.h"

#include <SQLiteCpp/Exception.h>

#include <cctype>
#include <filesystem>
#include <sqlite3.h>
#include <system_error>
#include <vector>

namespace velto::core {

namespace {

std::optional<int64_t> rescue_count_queued(const std::string &path)
{
    try {
        SQLite::Database db(path, SQLite::OPEN_READONLY);
        return db
            .execAndGet("SELECT COUNT(*) FROM outbox WHERE status IN ('pending','inflight','dead')")
            .getInt64();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The count from the database file alone, its log left unread: a log of another database in its
// place would hide the file's own tables. Read-only and without locks (an immutable open).
std::optional<int64_t> rescue_count_queued_in_file(const std::string &path)
{
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[static_cast<unsigned char>(c) >> 4];
            uri += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    try {
        SQLite::Database db(uri, SQLite::OPEN_READONLY | SQLite::OPEN_URI);
        return db
            .execAndGet("SELECT COUNT(*) FROM outbox WHERE status IN ('pending','inflight','dead')")
            .getInt64();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

std::optional<UnusableStore> store_diagnose(const std::string &path)
{
    if (path.empty())
        return std::nullopt;
    UnusableStore unusable;
    unusable.path = path;
    try {
        SQLite::Database db(path, SQLite::OPEN_READONLY);
        const auto check = db.execAndGet("PRAGMA quick_check").getString();
        if (check != "ok") {
            unusable.reason = UnusableStore::Reason::corrupt;
            unusable.detail = check;
            unusable.queued_commands = rescue_count_queued(path);
            return unusable;
        }
        // A log or a file of another database in the store's place: moved aside whole, never
        // opened as the store.
        if (auto owner = store_check_owner(db, path); !owner) {
            unusable.reason = UnusableStore::Reason::corrupt;
            unusable.detail = owner.error().message();
            unusable.queued_commands = rescue_count_queued_in_file(path);
            return unusable;
        }
        if (db.execAndGet("PRAGMA user_version").getInt64() > Store::kSchemaVersion) {
            // A newer file that reads is opened read-only, not moved: only report it.
            return std::nullopt;
        }
    } catch (const SQLite::Exception &e) {
        const int code = e.getErrorCode() & 0xff;
        unusable.reason = code == SQLITE_NOTADB || code == SQLITE_CORRUPT
                              ? UnusableStore::Reason::corrupt
                              : UnusableStore::Reason::unreadable;
        unusable.detail = e.what();
        unusable.queued_commands = rescue_count_queued(path);
        return unusable;
    } catch (const std::exception &e) {
        unusable.reason = UnusableStore::Reason::unreadable;
        unusable.detail = e.what();
        return unusable;
    }
    // It reads: an open that failed on it failed for a passing cause, worth another try.
    return std::nullopt;
}

CoreResult<std::string> store_move_aside(const std::string &path, int64_t now_ms)
{
    namespace fs = std::filesystem;
    const std::string stamp = base::format_rfc3339(base::from_unix_millis(now_ms),
                                                   base::Offset::UtcZ, base::Fraction::Seconds);
    // "2026-12-15T16:53:54Z" as "20261215-165354".
    std::string compact;
    for (char c : stamp)
        if (std::isdigit(static_cast<unsigned char>(c)))
            compact += c;
    compact.insert(8, "-");
    const std::string target = path + ".unusable-" + compact;
    std::error_code ec;
    for (const char *suffix : {"", "-wal", "-shm"})
        if (fs::exists(target + suffix, ec))
            return tl::unexpected(CoreError::internal("cannot move \"" + path + "\" aside: \""
                                                      + target + suffix + "\" exists"));
    // The file's saved exports and its id go with it: the fresh store that takes its place
    // must neither sweep the one nor be refused by the other.
    std::vector<std::string> suffixes = {"", "-wal", "-shm", ".id"};
    const fs::path db(path);
    const std::string prefix = db.filename().string() + ".outbox-";
    for (fs::directory_iterator it(db.parent_path().empty() ? fs::path(".") : db.parent_path(), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size() + 5
            && name.compare(name.size() - 5, 5, ".json") == 0)
            suffixes.push_back(name.substr(db.filename().string().size()));
    }
    for (const auto &suffix : suffixes) {
        const std::string from = path + suffix;
        if (!fs::exists(from, ec))
            continue;
        fs::rename(from, target + suffix, ec);
        if (ec)
            return tl::unexpected(
                CoreError::internal("cannot move \"" + from + "\" aside: " + ec.message()));
    }
    return target;
}

} // namespace velto::core
