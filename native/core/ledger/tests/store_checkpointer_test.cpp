// The background checkpointer: commits leave the log to it, the log is restarted and trimmed
// after a burst, a long burst cannot grow the log without bound, and the sign-out's truncating
// checkpoint still empties the log while the background one runs.
#include "core/ledger/store_open.h"
#include "core/testing/store_fault_vfs.h"
#include "core/testing/store_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

constexpr std::uintmax_t kFrameBytes = 4096 + 24;

void put_rows(Store &store, int first, int count)
{
    const std::string value(3000, 'v');
    for (int i = first; i < first + count; ++i)
        ASSERT_TRUE(store.kv_put("row-" + std::to_string(i), value));
}

// Waits until the background checkpointer has caught up with the last commit.
void wait_for_checkpoints(StoreCheckpointer &checkpointer, uint64_t beyond)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (checkpointer.completed() <= beyond && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(StoreCheckpointer::kIdle * 2);
}

// The copy of a burst's last frames may still be running on a loaded machine (its disk syncs
// take a while): a commit a little later, when the store has idled again, finds it done and
// starts the log over.
void expect_log_trimmed_once_idle(Store &store, const std::string &path)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::filesystem::file_size(path + "-wal") > 4u * 1024 * 1024
           && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(StoreCheckpointer::kIdle * 2);
        ASSERT_TRUE(store.kv_put("idle-probe", "p"));
    }
    EXPECT_LE(std::filesystem::file_size(path + "-wal"), 4u * 1024 * 1024);
}

TEST(StoreCheckpointer, TheLogIsCopiedInTheBackgroundAndRestartedAfterABurst)
{
    TempFolder folder;
    const auto path = folder.file("store.db");
    auto store = open_store_or_fail(path);
    ASSERT_TRUE(store);
    auto *checkpointer = store->checkpointer();
    ASSERT_NE(checkpointer, nullptr);
    EXPECT_EQ(ledger::open_store("")->get()->checkpointer(), nullptr);

    // About three thousand frames: past the threshold, and the log file past its size limit.
    put_rows(*store, 0, 1500);
    wait_for_checkpoints(*checkpointer, 0);
    EXPECT_GT(checkpointer->completed(), 0u);
    EXPECT_GT(std::filesystem::file_size(path), 1500u * 3000u);
    // Once everything is copied, the next commit starts the log over and trims the file.
    put_rows(*store, 1500, 1);
    expect_log_trimmed_once_idle(*store, path);
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM kv WHERE k LIKE 'row-%'"), 1501);

    // A reopened file reads every row back.
    store.reset();
    auto again = open_store_or_fail(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(sql_int(*again, "SELECT COUNT(*) FROM kv WHERE k LIKE 'row-%'"), 1501);
    EXPECT_EQ(sql_text(*again, "PRAGMA integrity_check"), "ok");
}

TEST(StoreCheckpointer, AnUnbrokenBurstKeepsTheLogBounded)
{
    TempFolder folder;
    const auto path = folder.file("store.db");
    auto store = open_store_or_fail(path);
    ASSERT_TRUE(store);
    // Three times the frames after which the committing connection takes its turn, with no
    // pause in which a passive checkpoint could finish.
    std::uintmax_t largest = 0;
    for (int i = 0; i < 3 * StoreCheckpointer::kWriterPages / 2; i += 500) {
        put_rows(*store, i, 500);
        largest = std::max(largest, std::filesystem::file_size(path + "-wal"));
    }
    EXPECT_LE(largest,
              (StoreCheckpointer::kWriterPages + 2 * StoreCheckpointer::kPages) * kFrameBytes);
}

// The fault VFS's syncs behave as set while one lives.
struct SyncsLike
{
    explicit SyncsLike(FaultVfs::Sync sync) { FaultVfs::instance().set_sync(sync); }
    ~SyncsLike() { FaultVfs::instance().set_sync(FaultVfs::Sync::real); }
    SyncsLike(const SyncsLike &) = delete;
    SyncsLike &operator=(const SyncsLike &) = delete;
};

// A store over the fault VFS whose commits are not synced (synchronous = NORMAL).
std::shared_ptr<Store> open_unsynced_over_fault_vfs(const std::string &path)
{
    (void)FaultVfs::instance(); // registers it
    auto store = ledger::open_store(path, FaultVfs::kName);
    EXPECT_TRUE(store) << (store ? "" : store.error().display());
    if (!store || !(*store)->set_commits_synced(false) || !(*store)->checkpointer()) {
        ADD_FAILURE() << "no unsynced store with its checkpointer";
        return nullptr;
    }
    return *store;
}

// Under NORMAL a commit is not synced, and where a sync takes a disk's time the committing
// thread takes no checkpoint (and its syncs) of its own before the log reaches its bound; the
// background one still copies the burst and the log starts over once the store idles.
TEST(StoreCheckpointer, UnsyncedCommitsLeaveTheCheckpointsToTheBackgroundBelowTheBound)
{
    const SyncsLike disk(FaultVfs::Sync::disk);
    TempFolder folder;
    const auto path = folder.file("store.db");
    auto store = open_unsynced_over_fault_vfs(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(sql_int(*store, "PRAGMA synchronous"), 1);
    auto *checkpointer = store->checkpointer();
    // Several times the background threshold, well below the bound.
    put_rows(*store, 0, 2500);
    EXPECT_LT(std::filesystem::file_size(path + "-wal"),
              StoreCheckpointer::kWriterPages * kFrameBytes);
    EXPECT_EQ(checkpointer->inline_runs(), 0u);
    wait_for_checkpoints(*checkpointer, 0);
    EXPECT_GT(checkpointer->completed(), 0u);
    expect_log_trimmed_once_idle(*store, path);
    EXPECT_EQ(checkpointer->inline_runs(), 0u);
    ASSERT_TRUE(store->set_commits_synced(true));
    EXPECT_EQ(sql_int(*store, "PRAGMA synchronous"), 2);
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM kv WHERE k LIKE 'row-%'"), 2500);
}

// Where a sync costs nothing (a memory-backed folder), unsynced commits take the rest of a
// nearly done background checkpoint as synced ones do, so an unbroken burst restarts the log
// instead of growing it by every frame it writes.
TEST(StoreCheckpointer, UnsyncedCommitsWhereSyncsAreFreeKeepTheLogNearTheThreshold)
{
    const SyncsLike memory(FaultVfs::Sync::memory);
    TempFolder folder;
    const auto path = folder.file("store.db");
    auto store = open_unsynced_over_fault_vfs(path);
    ASSERT_TRUE(store);
    // About five times the background threshold, with no pause in which a passive checkpoint
    // could finish on its own.
    std::uintmax_t largest = 0;
    for (int i = 0; i < 2500; i += 100) {
        put_rows(*store, i, 100);
        largest = std::max(largest, std::filesystem::file_size(path + "-wal"));
    }
    // The burst writes about 10,700 frames, all of which a log that is never restarted holds.
    // The committing connection's turns keep it near 3,000; on a loaded machine the background
    // copy falls behind at times, and the log has been seen at 5,500.
    EXPECT_LT(largest, 8 * StoreCheckpointer::kPages * kFrameBytes);
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM kv WHERE k LIKE 'row-%'"), 2500);
}

TEST(StoreCheckpointer, TheTruncatingCheckpointEmptiesTheLogBesideTheBackgroundOne)
{
    TempFolder folder;
    const auto path = folder.file("store.db");
    auto store = open_store_or_fail(path);
    ASSERT_TRUE(store);
    for (int round = 0; round < 5; ++round) {
        put_rows(*store, round * 800, 800);
        auto done = store->checkpoint();
        ASSERT_TRUE(done) << done.error().display();
        EXPECT_EQ(std::filesystem::file_size(path + "-wal"), 0u);
    }
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM kv WHERE k LIKE 'row-%'"), 4000);
}

} // namespace
