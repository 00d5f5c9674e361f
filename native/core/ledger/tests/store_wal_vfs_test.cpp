// The VFS that gathers a commit's log writes: one write per commit, down before the commit
// returns, a failed write fails the commit, and transactions larger than one write or that
// rewrite their own frames leave a log that another connection (and a recovery) reads whole.
#include "core/testing/store_fault_vfs.h"
#include "core/testing/store_test_support.h"

#include "core/store/wal_vfs.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

// A connection as the store makes one: the log, normal syncs, here over the fault VFS (which
// counts the writes that reach it).
std::unique_ptr<SQLite::Database> open_gathering(const std::string &path)
{
    (void)FaultVfs::instance(); // registers it
    const char *vfs = store_wal_vfs(FaultVfs::kName);
    EXPECT_NE(vfs, nullptr);
    auto db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                 0, vfs ? vfs : "");
    db->exec("PRAGMA journal_mode = WAL");
    db->exec("PRAGMA synchronous = NORMAL");
    db->exec("CREATE TABLE IF NOT EXISTS t (k INTEGER PRIMARY KEY, a TEXT, b TEXT)");
    db->exec("CREATE INDEX IF NOT EXISTS t_a ON t(a)");
    db->exec("CREATE INDEX IF NOT EXISTS t_b ON t(b)");
    return db;
}

// Read by a connection of SQLite's own VFS: what reached the file, not what we hold.
int64_t rows_seen_by_another(const std::string &path)
{
    SQLite::Database db(path, SQLite::OPEN_READONLY);
    return db.execAndGet("SELECT COUNT(*) FROM t").getInt64();
}

TEST(StoreWalVfs, ACommitsFramesGoDownInOneWriteBeforeItReturns)
{
    TempFolder folder;
    const auto path = folder.file("one.db");
    auto db = open_gathering(path);
    db->exec("INSERT INTO t(a, b) VALUES ('warm', 'up')");
    auto &vfs = FaultVfs::instance();
    for (int i = 0; i < 3; ++i) {
        vfs.arm(0, false);
        // A row and two index entries: three pages, six writes without gathering.
        db->exec("INSERT INTO t(a, b) VALUES ('a" + std::to_string(i) + "', 'b')");
        EXPECT_EQ(vfs.writes(), 1);
        EXPECT_EQ(rows_seen_by_another(path), i + 2);
    }
    // The same commit straight over the fault VFS writes each frame in two.
    SQLite::Database bare(path, SQLite::OPEN_READWRITE, 0, FaultVfs::kName);
    vfs.arm(0, false);
    bare.exec("INSERT INTO t(a, b) VALUES ('bare', 'b')");
    EXPECT_GE(vfs.writes(), 6);
}

TEST(StoreWalVfs, ACommitThatReturnedOutlivesTheProcessBeingKilled)
{
    TempFolder folder;
    const auto path = folder.file("killed.db");
    open_gathering(path).reset();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            auto db = open_gathering(path);
            for (int i = 0; i < 20; ++i)
                db->exec("INSERT INTO t(a, b) VALUES ('k', '" + std::to_string(i) + "')");
        } catch (...) {
            ::_exit(1);
        }
        // Nothing closes the connection or flushes anything.
        ::raise(SIGKILL);
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    SQLite::Database db(path, SQLite::OPEN_READWRITE);
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM t").getInt64(), 20);
    EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
}

TEST(StoreWalVfs, AFailedWriteFailsTheCommitAndLeavesNothingOfIt)
{
    for (const bool persistent : {false, true}) {
        SCOPED_TRACE(persistent ? "persistent" : "once");
        TempFolder folder;
        const auto path = folder.file("failing.db");
        auto db = open_gathering(path);
        db->exec("INSERT INTO t(a, b) VALUES ('kept', 'b')");
        auto &vfs = FaultVfs::instance();
        vfs.arm(1, persistent);
        try {
            db->exec("INSERT INTO t(a, b) VALUES ('lost', 'b')");
            ADD_FAILURE() << "the commit reported success";
        } catch (const SQLite::Exception &e) {
            EXPECT_EQ(e.getErrorCode(), SQLITE_IOERR) << e.what();
        }
        EXPECT_TRUE(vfs.failed());
        vfs.disarm();
        EXPECT_EQ(rows_seen_by_another(path), 1);
        db->exec("INSERT INTO t(a, b) VALUES ('later', 'b')");
        EXPECT_EQ(db->execAndGet("SELECT group_concat(a) FROM t").getString(), "kept,later");
        EXPECT_EQ(db->execAndGet("PRAGMA integrity_check").getString(), "ok");
    }
}

TEST(StoreWalVfs, LargeTransactionsRecoverWhole)
{
    // With a small page cache, pages spill to the log mid-transaction, and updating them again
    // rewrites those frames in place (SQLite then rewrites their checksums). With the default
    // cache, the commit writes a thousand frames at once, many times what one write may carry.
    for (const int cache_pages : {8, -2000}) {
        SCOPED_TRACE(cache_pages);
        TempFolder folder;
        const auto path = folder.file("large.db");
        auto db = open_gathering(path);
        db->exec("PRAGMA cache_size = " + std::to_string(cache_pages));
        db->exec("BEGIN");
        db->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                 "INSERT INTO t(k, a, b) SELECT i, printf('%08d', i), randomblob(1000) FROM n");
        db->exec("UPDATE t SET b = 'rewritten ' || a WHERE k % 3 = 0");
        db->exec("COMMIT");
        EXPECT_EQ(rows_seen_by_another(path), 4000);
        // A copy of the database and its log, taken while the log is live, is read back through
        // recovery, which stops at the first frame whose checksum is wrong.
        const auto copy = folder.file("copy.db");
        std::filesystem::copy_file(path, copy);
        std::filesystem::copy_file(path + "-wal", copy + "-wal");
        SQLite::Database recovered(copy, SQLite::OPEN_READWRITE);
        EXPECT_EQ(recovered.execAndGet("SELECT COUNT(*) FROM t").getInt64(), 4000);
        EXPECT_EQ(
            recovered.execAndGet("SELECT COUNT(*) FROM t WHERE b = 'rewritten ' || a").getInt64(),
            1333);
        EXPECT_EQ(recovered.execAndGet("PRAGMA integrity_check").getString(), "ok");
    }
}

// The checkpointer asks what its folder's syncs cost: unknown over another VFS, and through
// ours the longest of the last syncs of the database file and its log, as the VFS below took.
TEST(StoreWalVfs, ASyncsCostIsReportedAsTheVfsBelowTookIt)
{
    TempFolder folder;
    const auto path = folder.file("syncs.db");
    auto db = open_gathering(path);
    SQLite::Database plain(folder.file("plain.db"), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    plain.exec("PRAGMA journal_mode = WAL");
    plain.exec("CREATE TABLE t (k INTEGER PRIMARY KEY)");
    plain.exec("PRAGMA wal_checkpoint");
    EXPECT_EQ(store_wal_vfs_sync_us(plain.getHandle()), -1);

    auto &vfs = FaultVfs::instance();
    vfs.set_sync(FaultVfs::Sync::disk);
    db->exec("INSERT INTO t(a, b) VALUES ('a', 'b')");
    db->exec("PRAGMA wal_checkpoint");
    vfs.set_sync(FaultVfs::Sync::real);
    EXPECT_GE(store_wal_vfs_sync_us(db->getHandle()), 2000);
}

} // namespace
