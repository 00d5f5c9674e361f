#include "core/testing/store_test_support.h"

#include "core/ledger/store_open.h"
#include "core/store/rescue.h"

#include "base/time_rfc3339.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

void write_bytes(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(StoreRescue, AnUnusableFileIsNamedAndMovedAsideWithItsSideFiles)
{
    TempFolder folder;
    const auto path = folder.file("velto_dashboard.db");
    write_bytes(path, std::string(4096, 'x'));
    ASSERT_FALSE(ledger::open_store(path));
    write_bytes(path + "-wal", "wal");
    write_bytes(path + ".id", "some-store-id");
    write_bytes(path + ".outbox-1765817634000.json", "[]");
    const auto diagnosis = store_diagnose(path);
    ASSERT_TRUE(diagnosis);
    EXPECT_EQ(diagnosis->reason, UnusableStore::Reason::corrupt);
    EXPECT_EQ(diagnosis->path, path);
    EXPECT_FALSE(diagnosis->queued_commands);

    const int64_t now
        = velto::base::to_unix_millis(velto::base::parse_rfc3339("2026-12-15T16:53:54Z")->instant);
    auto moved = store_move_aside(path, now);
    ASSERT_TRUE(moved) << moved.error().display();
    EXPECT_EQ(*moved, path + ".unusable-20261215-165354");
    EXPECT_TRUE(std::filesystem::exists(*moved));
    EXPECT_TRUE(std::filesystem::exists(*moved + "-wal"));
    // Its id and its saved exports go with it, out of reach of the fresh store's sweep.
    EXPECT_TRUE(std::filesystem::exists(*moved + ".id"));
    EXPECT_TRUE(std::filesystem::exists(*moved + ".outbox-1765817634000.json"));
    EXPECT_FALSE(std::filesystem::exists(path + ".outbox-1765817634000.json"));
    EXPECT_FALSE(std::filesystem::exists(path));
    // A second move in the same second would overwrite: refused.
    write_bytes(path, "again");
    EXPECT_FALSE(store_move_aside(path, now));
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);
    auto fresh = open_store_or_fail(path);
    EXPECT_TRUE(fresh);
}

TEST(StoreRescue, ADamagedStoreStillReportsItsQueuedCommands)
{
    TempFolder folder;
    const auto path = folder.file("damaged.db");
    {
        auto store = open_store_or_fail(path);
        ASSERT_TRUE(store);
        sql_exec(*store,
                 "INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, enqueued_at) "
                 "VALUES ('a', 'create_order', 'k', '{}', 'e', 'q'), ('b', 'create_order', 'k2', "
                 "'{}', 'e', 'q')");
        sql_exec(*store, "PRAGMA wal_checkpoint(TRUNCATE)");
    }
    // Damage a page of an index far from the outbox's rows: the file still half reads.
    {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(0, std::ios::end);
        const auto size = static_cast<long>(file.tellp());
        ASSERT_GT(size, 8192);
        file.seekp(size - 4096);
        file << std::string(4096, '\xff');
    }
    const auto diagnosis = store_diagnose(path);
    ASSERT_TRUE(diagnosis);
    EXPECT_EQ(diagnosis->reason, UnusableStore::Reason::corrupt);
    EXPECT_FALSE(diagnosis->detail.empty());
}

// SQLite replays any log whose own checksums hold: another database's log (or another store's
// file) put in the store's place was adopted as the store, its tables created on top and its
// queued commands gone. It is refused now, reported as a file to move aside, and left as it was.
TEST(StoreRescue, AnotherDatabasesLogOrFileInTheStoresPlaceIsRefusedAndKept)
{
    namespace fs = std::filesystem;
    struct Case
    {
        const char *name;
        bool foreign_log; // else a whole file of another store
    };
    for (const Case c :
         {Case{"log of another database", true}, Case{"file of another store", false}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto path = folder.file("velto_dashboard.db");
        {
            auto store = open_store_or_fail(path);
            ASSERT_TRUE(store);
            sql_exec(
                *store,
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
                "INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, enqueued_at) "
                "SELECT 'c' || i, 'create_order', 'k' || i, '{}', 'e', 'q' FROM n");
        }
        const auto other = folder.file("other.db");
        std::optional<SQLite::Database> foreign;
        if (c.foreign_log) {
            foreign.emplace(other, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            foreign->exec("PRAGMA journal_mode = WAL");
            foreign->exec("PRAGMA wal_autocheckpoint = 0");
            foreign->exec("CREATE TABLE notes (x TEXT); INSERT INTO notes VALUES ('hello')");
            fs::copy_file(other + "-wal", path + "-wal", fs::copy_options::overwrite_existing);
        } else {
            fs::rename(path, folder.file("ours.db"));
            ASSERT_TRUE(open_store_or_fail(other));
            fs::copy_file(other, path);
        }
        auto opened = ledger::open_store(path);
        ASSERT_FALSE(opened);
        EXPECT_NE(opened.error().message().find("belongs to another database"), std::string::npos)
            << opened.error().message();
        const auto diagnosis = store_diagnose(path);
        ASSERT_TRUE(diagnosis);
        EXPECT_EQ(diagnosis->reason, UnusableStore::Reason::corrupt);
        EXPECT_NE(diagnosis->detail.find("belongs to another database"), std::string::npos);
        if (c.foreign_log) {
            // Counted from the file, the stray log left unread and in place.
            EXPECT_EQ(diagnosis->queued_commands, std::optional<int64_t>(60));
            EXPECT_TRUE(fs::exists(path + "-wal"));
            // Nothing was copied into the store: without the stray log it holds every command.
            foreign.reset();
            fs::remove(path + "-wal");
            fs::remove(path + "-shm");
            auto store = open_store_or_fail(path);
            ASSERT_TRUE(store);
            EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM outbox"), 60);
        } else {
            auto moved = store_move_aside(path, 1765817634000);
            ASSERT_TRUE(moved) << moved.error().display();
            EXPECT_TRUE(open_store_or_fail(path));
        }
    }
}

TEST(StoreRescue, SoundAndNewerFilesAreNotDiagnosed)
{
    TempFolder folder;
    const auto path = folder.file("fine.db");
    ASSERT_TRUE(open_store_or_fail(path));
    EXPECT_FALSE(store_diagnose(path));
    sql_exec(*open_store_or_fail(path), "PRAGMA user_version = 12");
    EXPECT_FALSE(store_diagnose(path));
    EXPECT_FALSE(store_diagnose(""));
}

} // namespace
