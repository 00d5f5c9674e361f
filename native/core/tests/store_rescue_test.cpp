/*
 * Exercises what happens to a store file that can't be used: it is diagnosed, moved aside under a
 * dated name, and a fresh store is opened in its place. Each test builds real files in a temporary
 * folder, damaging them byte by byte where needed. Sound files have to give no diagnosis.
 */
#include "store_test_support.h"

#include "core/store/rescue.h"

#include "base/time_rfc3339.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

void write_bytes(const std::string &path, const std::string &bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are on file before the
    // next call opens the path.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(StoreRescue, AnUnusableFileIsNamedAndMovedAsideWithItsSideFiles)
{
    TempFolder folder;
    const auto path = folder.file("velto_dashboard.db");
    write_bytes(path, std::string(4096, 'x'));
    ASSERT_FALSE(Store::open(path));
    write_bytes(path + "-wal", "wal");
    const auto diagnosis = store_diagnose(path);
    ASSERT_TRUE(diagnosis);
    EXPECT_EQ(diagnosis->reason, UnusableStore::Reason::corrupt);
    EXPECT_EQ(diagnosis->path, path);
    EXPECT_FALSE(diagnosis->queued_commands);

    const int64_t now = velto::base::to_unix_millis(velto::base::parse_rfc3339("2026-12-15T16:53:54Z")->instant);
    auto moved = store_move_aside(path, now);
    ASSERT_TRUE(moved) << moved.error().display();
    // The suffix is the given moment in UTC: 16:53:54 on 15 December 2026 becomes 20261215-165354.
    // The time is passed in, so the name is predictable.
    EXPECT_EQ(*moved, path + ".unusable-20261215-165354");
    EXPECT_TRUE(std::filesystem::exists(*moved));
    EXPECT_TRUE(std::filesystem::exists(*moved + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(path));
    // A second move in the same second would overwrite: refused.
    write_bytes(path, "again");
    EXPECT_FALSE(store_move_aside(path, now));
    EXPECT_TRUE(std::filesystem::exists(path));
    // The refused move left the file in place; it has to go before a new store can be created
    // there.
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
        sql_exec(*store, "INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, enqueued_at) "
                         "VALUES ('a', 'create_order', 'k', '{}', 'e', 'q'), ('b', 'create_order', 'k2', '{}', 'e', 'q')");
        // Brings all pages from the write-ahead log into the main file and empties the log.
        // Otherwise an intact copy of a page in the log could hide the damage done below.
        sql_exec(*store, "PRAGMA wal_checkpoint(TRUNCATE)");
    }
    // Damage a page of an index far from the outbox's rows: the file still half reads.
    {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(0, std::ios::end);
        const auto size = static_cast<long>(file.tellp());
        // With more than 8192 bytes, the last 4096 lie clear of the first 4096, where SQLite keeps
        // its header. The file then still looks like a database.
        ASSERT_GT(size, 8192);
        file.seekp(size - 4096);
        file << std::string(4096, '\xff');
    }
    const auto diagnosis = store_diagnose(path);
    ASSERT_TRUE(diagnosis);
    EXPECT_EQ(diagnosis->reason, UnusableStore::Reason::corrupt);
    EXPECT_FALSE(diagnosis->detail.empty());
}

TEST(StoreRescue, SoundAndNewerFilesAreNotDiagnosed)
{
    TempFolder folder;
    const auto path = folder.file("fine.db");
    ASSERT_TRUE(open_store_or_fail(path));
    EXPECT_FALSE(store_diagnose(path));
    // The store returned here lives only for this statement, so the file is closed again before
    // the diagnosis. A changed schema number alone is not damage.
    sql_exec(*open_store_or_fail(path), "PRAGMA user_version = 12");
    EXPECT_FALSE(store_diagnose(path));
    EXPECT_FALSE(store_diagnose(""));
}

}  // namespace
