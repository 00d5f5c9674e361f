/*
 * Empties a store down to its migration markers and store id, gives it a new configuration and
 * device id, then deletes the media folders beside the database. The SQL half commits as one
 * transaction under the store's lock; the file half runs after the lock is released and can't be
 * rolled back. The marker file goes last, so a run that stops on a folder leaves it behind.
 */
#include "core/store/wipe.h"

#include "core/store/store.h"

#include "base/uuid.h"

#include <SQLiteCpp/Statement.h>

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace velto::core {

std::string store_wipe_marker_path(const std::string &db_path)
{
    return db_path + ".reconfigure-wipe";
}

CoreResult<std::string> store_reconfigure_wipe(Store &store, const std::string &db_path,
                                               const DeviceConfig &config)
{
    auto uuid = base::Uuid::new_v4();
    if (!uuid)
        return tl::unexpected(CoreError::internal("device id: " + uuid.error().message()));
    const std::string device_id = uuid->hyphenated();
    const std::string config_json = device_config_to_json(config);
    {
        auto l = store.lock();
        auto &db = l.db();
        auto wiped = store_transaction(db, [&]() -> CoreResult<void> {
            std::vector<std::string> tables;
            {
                SQLite::Statement names(db, "SELECT name FROM sqlite_master WHERE type='table' AND "
                                            "name NOT LIKE 'sqlite_%'");
                while (names.executeStep())
                    tables.push_back(store_column_text(names, 0));
            }
            // Read out before the deletes below, since kv is itself one of the tables they empty.
            std::vector<std::pair<std::string, std::string>> kept;
            {
                SQLite::Statement rows(db, "SELECT k, v FROM kv WHERE k LIKE 'migr:%' OR k IN "
                                           "('store:auto_vacuum_migrated', 'store:id')");
                while (rows.executeStep())
                    kept.emplace_back(store_column_text(rows, 0), store_column_text(rows, 1));
            }
            for (const auto &table : tables) {
                // The names come from the file itself: quoted as identifiers, never spliced raw.
                std::string quoted = "\"";
                // A quote inside a name is doubled: a"b becomes "a""b".
                for (char c : table)
                    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
                db.exec("DELETE FROM " + quoted + "\"");
            }
            // SQLite creates this table only once some table uses AUTOINCREMENT, and deleting from
            // a missing table would fail the whole wipe. The listing above skips it as a sqlite_
            // name.
            if (db.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE name='sqlite_sequence'")
                    .getInt64()
                > 0)
                db.exec("DELETE FROM sqlite_sequence");
            const std::string now = now_rfc3339();
            SQLite::Statement put(
                db, "INSERT OR REPLACE INTO kv (k, v, updated_at) VALUES (?1, ?2, ?3)");
            kept.emplace_back("device_config", config_json);
            kept.emplace_back("lan_device_id", device_id);
            for (const auto &[k, v] : kept) {
                // SQLite refuses new bindings on a statement that has been stepped and not reset.
                put.reset();
                put.bind(1, k);
                put.bind(2, v);
                put.bind(3, now);
                put.exec();
            }
            return {};
        });
        if (!wiped)
            return tl::unexpected(wiped.error());
    }
    // Without a path the folder names below would resolve against the working directory.
    if (db_path.empty())
        return device_id;
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(db_path).parent_path();
    for (const char *name : {"images", "animations", "assets"}) {
        const fs::path dir = folder / name;
        std::error_code ec;
        // Doesn't follow links: a link in place of a folder is removed itself, and its target is
        // left alone.
        const auto status = fs::symlink_status(dir, ec);
        if (ec || !fs::exists(status))
            continue;
        fs::remove_all(dir, ec);
        if (ec)
            return tl::unexpected(
                CoreError::internal("wipe " + dir.string() + ": " + ec.message()));
    }
    std::error_code ignored;
    fs::remove(store_wipe_marker_path(db_path), ignored);
    return device_id;
}

} // namespace velto::core
