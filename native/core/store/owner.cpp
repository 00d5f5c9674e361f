/*
 * Tells a store's own database file from a foreign one by comparing an id in its kv table with a
 * copy in a file beside it. The check comes first and only reads, filling a StoreOwner; stamping
 * takes that result and writes what is lacking. Stamping inserts into kv, so the schema has to
 * exist by then. The database is committed before the copy is replaced, so a missing copy can be
 * rebuilt from the stored id.
 */
#include "core/store/owner.h"

#include "core/store/store.h"

#include "base/uuid.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::core {

namespace {

// Upper bound for the kept copy; a hyphenated UUID takes 36 bytes.
constexpr std::size_t kStoreIdMaxBytes = 64;

// The kept copy of the id; none when the file is missing, not a regular file of ours, or odd.
std::optional<std::string> owner_read_kept(const std::string &path)
{
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link, which then
    // counts as no copy.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    struct stat info
    {
    };
    // One byte more than allowed is asked for, so an oversized file shows itself: 64 bytes give n
    // = 64 and pass, 1000 bytes give n = 65 and are rejected. The bytes are kept as read, so a
    // trailing newline would become part of the id and break the comparison.
    std::string text(kStoreIdMaxBytes + 1, '\0');
    ssize_t n = -1;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
        n = ::read(fd, text.data(), text.size());
    ::close(fd);
    if (n <= 0 || n > static_cast<ssize_t>(kStoreIdMaxBytes))
        return std::nullopt;
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// Written under a temporary name and moved into place, the folder synced after the rename.
CoreResult<void> owner_write_kept(const std::string &path, const std::string &id)
{
    auto refuse = [&path](const std::string &why) {
        return tl::unexpected(
            CoreError::db("cannot keep the store id in \"" + path + "\": " + why));
    };
    // A temporary file left by an interrupted run is removed first, since O_EXCL fails on an
    // existing name.
    const std::string temp = path + ".tmp";
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return refuse(std::strerror(errno));
    // The content is synced before the rename, so the final name does not come to point at data
    // that has not reached the disk.
    const bool written
        = ::write(fd, id.data(), id.size()) == static_cast<ssize_t>(id.size()) && ::fsync(fd) == 0;
    // Saved here because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
        const int failed = written ? errno : error;
        ::unlink(temp.c_str());
        return refuse(std::strerror(failed));
    }
    const auto folder = std::filesystem::path(path).parent_path();
    const int dir
        = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the copy is already in place, so a failed folder sync is not reported.
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return {};
}

} // namespace

std::string store_id_path_for(const std::string &db_path)
{
    return db_path + ".id";
}

CoreResult<StoreOwner> store_check_owner(SQLite::Database &db, const std::string &db_path)
{
    StoreOwner owner;
    auto refuse = [&db_path](const std::string &why) {
        return tl::unexpected(
            CoreError::db("the file \"" + db_path + "\" belongs to another database: " + why));
    };
    std::vector<std::string> tables;
    int64_t application_id = 0;
    try {
        SQLite::Statement names(db, "SELECT name FROM sqlite_master WHERE type='table' AND "
                                    "name NOT LIKE 'sqlite_%' ORDER BY name");
        while (names.executeStep())
            tables.push_back(names.getColumn(0).getString());
        application_id = db.execAndGet("PRAGMA application_id").getInt64();
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    // Read before the return for an empty file, so the caller gets the kept id in that case too.
    owner.kept_id = owner_read_kept(store_id_path_for(db_path));
    if (tables.empty()) {
        owner.empty = true;
        return owner;
    }
    // Zero is SQLite's default and means unstamped, so it passes on to the table check.
    if (application_id != 0 && application_id != kStoreApplicationId)
        return refuse("its application id is " + std::to_string(application_id));
    const auto has = [&tables](const char *name) {
        return std::find(tables.begin(), tables.end(), name) != tables.end();
    };
    // Every layout this store ever had starts with its key-value table.
    if (!has("kv")) {
        std::string list;
        for (const auto &table : tables)
            list += (list.empty() ? "" : ", ") + table;
        return refuse("it holds none of the store's tables but " + list);
    }
    owner.stamped = application_id == kStoreApplicationId;
    try {
        SQLite::Statement id(db, "SELECT v FROM kv WHERE k = 'store:id'");
        if (id.executeStep() && id.getColumn(0).isText())
            owner.stored_id = id.getColumn(0).getString();
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    if (owner.kept_id) {
        // The copy beside the file names the store that lives here; an unstamped file or
        // another id is some other store's file or log.
        if (!owner.stored_id)
            return refuse("it carries no store id, and this folder's store is " + *owner.kept_id);
        if (*owner.stored_id != *owner.kept_id)
            return refuse("it is the store " + *owner.stored_id + ", and this folder's store is "
                          + *owner.kept_id);
    }
    return owner;
}

CoreResult<void> store_stamp_owner(SQLite::Database &db, const std::string &db_path,
                                   const StoreOwner &owner)
{
    std::string id;
    // With both marks present the id is retained and at most its copy is written; with either
    // absent a fresh id replaces whatever kv held.
    if (owner.stamped && owner.stored_id) {
        if (owner.kept_id)
            return {};
        id = *owner.stored_id;
    } else {
        auto fresh = base::Uuid::new_v4();
        if (!fresh)
            return tl::unexpected(
                CoreError::db("cannot make a store id: " + fresh.error().message()));
        id = fresh->hyphenated();
        // The application id lives in the database header and rolls back with the transaction, so
        // it and the kv row appear together or not at all.
        auto stamped = store_transaction(
            db,
            [&]() -> CoreResult<void> {
                db.exec("PRAGMA application_id = " + std::to_string(kStoreApplicationId));
                SQLite::Statement put(db,
                                      "INSERT INTO kv(k, v, updated_at) VALUES('store:id', ?1, ?2) "
                                      "ON CONFLICT(k) DO UPDATE SET v=excluded.v, "
                                      "updated_at=excluded.updated_at");
                put.bind(1, id);
                put.bind(2, now_rfc3339());
                put.exec();
                return {};
            },
            "BEGIN IMMEDIATE");
        if (!stamped)
            return tl::unexpected(stamped.error());
    }
    return owner_write_kept(store_id_path_for(db_path), id);
}

} // namespace velto::core
