#include "core/store/checkpointer.h"

#include "core/store/wal_vfs.h"

#include <sqlite3.h>

#include <optional>

namespace velto::core {

std::unique_ptr<StoreCheckpointer> StoreCheckpointer::start(const std::string &path,
                                                            const char *vfs)
{
    std::unique_ptr<SQLite::Database> db;
    try {
        db = std::make_unique<SQLite::Database>(
            path.c_str(), SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX, 0, vfs);
        // A first read opens the log, which a checkpoint needs.
        (void)db->execAndGet("PRAGMA schema_version");
    } catch (const std::exception &) {
        return nullptr;
    }
    std::unique_ptr<StoreCheckpointer> checkpointer(new StoreCheckpointer(std::move(db)));
    checkpointer->thread_ = std::thread([self = checkpointer.get()] { self->run(); });
    return checkpointer;
}

StoreCheckpointer::StoreCheckpointer(std::unique_ptr<SQLite::Database> db)
    : db_(std::move(db))
{}

StoreCheckpointer::~StoreCheckpointer()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

int StoreCheckpointer::waiting_frames() const
{
    return frames_ >= backfilled_ ? frames_ - backfilled_ : frames_;
}

bool StoreCheckpointer::committed(int frames)
{
    bool wake = false;
    bool inline_turn = false;
    {
        std::lock_guard lock(mutex_);
        // Fewer frames than at the last commit: the log was restarted from its start.
        if (frames < frames_)
            backfilled_ = 0;
        frames_ = frames;
        ++commits_;
        if (writer_turn_ || frames >= kWriterPages) {
            writer_turn_ = false;
            inline_turn = true;
        }
        // The thread stays put while the committing connection takes its turn.
        wake = !inline_turn && (sleeping_ || waiting_frames() >= kPages);
    }
    if (wake)
        wake_.notify_one();
    return inline_turn;
}

void StoreCheckpointer::checkpoint_inline(sqlite3 *db)
{
    std::unique_lock work(work_mutex_, std::try_to_lock);
    if (!work.owns_lock())
        return; // the background one is copying the log already
    int log = 0, copied = 0;
    if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied)
        == SQLITE_OK) {
        std::lock_guard lock(mutex_);
        ++inline_runs_;
        backfilled_ = copied;
        if (copied == log)
            settled_at_ = commits_;
    }
}

uint64_t StoreCheckpointer::completed() const
{
    std::lock_guard lock(mutex_);
    return completed_;
}

uint64_t StoreCheckpointer::inline_runs() const
{
    std::lock_guard lock(mutex_);
    return inline_runs_;
}

void StoreCheckpointer::set_commits_synced(bool synced)
{
    std::lock_guard lock(mutex_);
    commits_synced_ = synced;
    if (!synced)
        writer_turn_ = false;
}

void StoreCheckpointer::run()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (commits_ == settled_at_ || writer_turn_) {
            sleeping_ = true;
            wake_.wait(lock);
            sleeping_ = false;
            continue;
        }
        if (waiting_frames() < kPages) {
            // Fewer frames than a checkpoint is worth: wait for more, or for the store to idle.
            const uint64_t seen = commits_;
            wake_.wait_for(lock, kIdle, [&] { return stopping_ || waiting_frames() >= kPages; });
            if (stopping_)
                break;
            if (waiting_frames() < kPages && commits_ != seen)
                continue;
        }
        const uint64_t started = commits_;
        lock.unlock();
        int log = 0, copied = 0;
        int rc = SQLITE_OK;
        {
            std::lock_guard work(work_mutex_);
            rc = sqlite3_wal_checkpoint_v2(db_->getHandle(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                           &log, &copied);
        }
        std::optional<int64_t> sync_us;
        if (rc == SQLITE_OK && copied > 0)
            sync_us = store_wal_vfs_sync_us(db_->getHandle());
        lock.lock();
        if (sync_us)
            syncs_free_ = *sync_us >= 0 && *sync_us <= kFreeSyncUs;
        if (rc != SQLITE_OK) {
            // A failed checkpoint leaves the log as it was. Busy (the log was being restarted)
            // passes at once; anything else is tried again after a pause.
            const auto pause = rc == SQLITE_BUSY ? std::chrono::milliseconds(2) : kIdle;
            wake_.wait_for(lock, pause, [&] { return stopping_; });
            continue;
        }
        ++completed_;
        backfilled_ = copied;
        if (copied == log && commits_ == started)
            settled_at_ = started;
        else if ((commits_synced_ || syncs_free_) && frames_ >= kPages
                 && waiting_frames() <= kPages / 4)
            // A commit that syncs anyway pays little more for the rest; one that does not would
            // wait for two syncs, so under NORMAL the rest waits for the next background turn,
            // unless those syncs cost nothing here.
            writer_turn_ = true;
    }
}

} // namespace velto::core
