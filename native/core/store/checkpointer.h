// The store's background checkpointer: moves the write-ahead log into the database file on a
// thread of its own, over a connection of its own, so that a commit never waits for a
// checkpoint's copies and disk syncs. It checkpoints once the log holds kPages frames that are
// not in the database yet, and once the store has been idle for kIdle after a commit (so the
// log's tail reaches the disk soon after a burst). Checkpoints are PASSIVE: they never hold up
// the store's connection. The log is restarted from its start by the next commit after a
// complete checkpoint, and journal_size_limit then trims the file. While commits keep coming a
// passive checkpoint rarely completes, so the next commit checkpoints the rest on the store's
// own connection, as SQLite's automatic checkpoint would, and the log is restarted after it:
// when a background checkpoint of a log of kPages frames or more left only a few frames behind
// (a cheap copy and sync), or at the latest once the log holds kWriterPages frames. While the
// store's commits are not synced (synchronous = NORMAL), only the latter, unless the background
// checkpoint's syncs took next to nothing (a memory-backed folder): the committing thread then
// waits for no sync until the log reaches its bound, and where a sync is free it keeps the log
// from growing through a burst, whose new pages cost each commit more than the copy.
#pragma once

#include <SQLiteCpp/Database.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace velto::core {

class StoreCheckpointer
{
public:
    // SQLite's own automatic threshold.
    static constexpr int kPages = 1000;
    static constexpr int kWriterPages = 16 * kPages;
    static constexpr std::chrono::milliseconds kIdle{500};
    // Syncs this short cost a commit under NORMAL less than the log's growth: a disk's take
    // hundreds of microseconds, a memory-backed folder's one or two.
    static constexpr int64_t kFreeSyncUs = 50;

    // Null when its connection cannot be opened; the store then keeps SQLite's automatic
    // checkpoints. `vfs` as for Store::open_upgraded.
    [[nodiscard]] static std::unique_ptr<StoreCheckpointer> start(const std::string &path,
                                                                  const char *vfs);
    // Stops the thread (waiting for a checkpoint under way) and closes the connection.
    ~StoreCheckpointer();
    StoreCheckpointer(const StoreCheckpointer &) = delete;
    StoreCheckpointer &operator=(const StoreCheckpointer &) = delete;

    // Told of every commit of the store's connection (its WAL hook, on the committing thread):
    // the log holds `frames` frames now. True when the committing connection should checkpoint
    // the log itself now, inside checkpoint_inline (it is tried on every commit once the log
    // holds kWriterPages frames, until it gets its turn).
    [[nodiscard]] bool committed(int frames);
    // A passive checkpoint on the given (the store's) connection, unless the background one is
    // under way. For the commit that committed() answered true for.
    void checkpoint_inline(sqlite3 *db);

    // Whether the store's commits are synced as they return (synchronous = FULL, as it opens).
    void set_commits_synced(bool synced);

    // Holds background checkpoints off while the lock lives: a checkpoint of another mode on
    // the store's connection fails at once while one is under way.
    [[nodiscard]] std::unique_lock<std::mutex> pause() { return std::unique_lock(work_mutex_); }

    // Background checkpoints that completed, and checkpoints the committing connection ran, for
    // tests.
    [[nodiscard]] uint64_t completed() const;
    [[nodiscard]] uint64_t inline_runs() const;

private:
    explicit StoreCheckpointer(std::unique_ptr<SQLite::Database> db);
    void run();
    // Frames of the log not in the database yet, as far as known. Under mutex_.
    [[nodiscard]] int waiting_frames() const;

    std::mutex work_mutex_; // held across every checkpoint of the log
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    int frames_ = 0;             // guarded by mutex_: frames in the log at the last commit
    int backfilled_ = 0;         // guarded by mutex_: of those, frames already in the database
    uint64_t commits_ = 0;       // guarded by mutex_
    uint64_t settled_at_ = 0;    // guarded by mutex_: commits_ when the log was last all copied
    bool writer_turn_ = false;   // guarded by mutex_: the next commit checkpoints itself
    bool sleeping_ = false;      // guarded by mutex_: the thread waits without a deadline
    bool stopping_ = false;      // guarded by mutex_
    bool commits_synced_ = true; // guarded by mutex_
    bool syncs_free_ = false;    // guarded by mutex_: the last background checkpoint's syncs
    uint64_t completed_ = 0;     // guarded by mutex_
    uint64_t inline_runs_ = 0;   // guarded by mutex_
    std::unique_ptr<SQLite::Database> db_; // the thread's alone
    std::thread thread_;
};

} // namespace velto::core
