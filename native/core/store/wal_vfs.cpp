#include "core/store/wal_vfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velto::core {

namespace {

// The log's layout: a 32-byte header at offset 0, then frames of a 24-byte header and a page.
// Bytes 4 to 7 of a frame's header hold the database's size in pages in a commit frame, and
// zero in every other frame.
constexpr int kLogHeaderBytes = 32;
constexpr int kFrameHeaderBytes = 24;
constexpr auto kGatherLimit = static_cast<std::size_t>(kStoreWalGatherBytes);
// A file control of ours, past SQLite's own: answers store_wal_vfs_sync_us on a database file.
constexpr int kSyncCostControl = 0x56454c54;

struct WalVfs
{
    sqlite3_vfs vfs; // first: SQLite sees a WalVfs as a sqlite3_vfs
    sqlite3_vfs *lower;
    std::string name;
};

// The writes of one log file still to be handed down, and where its frames go on.
struct LogWrites
{
    std::vector<unsigned char> bytes;
    sqlite3_int64 start = 0;
    // Where the next frame is appended: the end of the last frame written whole, header then page.
    sqlite3_int64 append_at = -1;
    // A frame header written down alone ends here; its page, written next, completes a frame.
    sqlite3_int64 lone_header_end = -1;
    // The last gathered write is a frame header whose page has not come yet.
    bool header_open = false;
    // That header is a commit frame's.
    bool commit_open = false;

    [[nodiscard]] sqlite3_int64 end() const
    {
        return start + static_cast<sqlite3_int64>(bytes.size());
    }
};

struct GatherFile
{
    sqlite3_file base; // first: SQLite sees a GatherFile as a sqlite3_file
    sqlite3_file *lower;
    // On a log file: what is gathered, and its database's file (whose barrier hands it over).
    LogWrites *log;
    GatherFile *database;
    // On a database file: its open log file.
    GatherFile *wal;
    // How long the VFS below took for this file's last sync; -1 before the first.
    int64_t last_sync_us;
};

sqlite3_vfs *lower_vfs(sqlite3_vfs *vfs)
{
    return reinterpret_cast<WalVfs *>(vfs)->lower;
}

GatherFile *gather(sqlite3_file *file)
{
    return reinterpret_cast<GatherFile *>(file);
}

sqlite3_file *lower_file(sqlite3_file *file)
{
    return gather(file)->lower;
}

// Hands what is gathered down in one write. The gathered bytes are dropped either way: on a
// failure the transaction that wrote them fails with this call, and SQLite never reads frames
// it did not publish.
int log_hand_down(GatherFile *file)
{
    LogWrites *log = file ? file->log : nullptr;
    if (!log || log->bytes.empty())
        return SQLITE_OK;
    const int rc = file->lower->pMethods->xWrite(file->lower, log->bytes.data(),
                                                 static_cast<int>(log->bytes.size()), log->start);
    if (log->header_open)
        log->lone_header_end = log->end();
    log->bytes.clear();
    log->header_open = false;
    log->commit_open = false;
    return rc;
}

void log_gather(LogWrites &log, const void *data, int n, sqlite3_int64 offset)
{
    if (log.bytes.empty())
        log.start = offset;
    const auto *bytes = static_cast<const unsigned char *>(data);
    log.bytes.insert(log.bytes.end(), bytes, bytes + n);
}

int log_write(GatherFile *file, const void *data, int n, sqlite3_int64 offset)
{
    LogWrites &log = *file->log;
    if (log.header_open && offset == log.end() && n != kFrameHeaderBytes) {
        // The open header's page: the frame is whole. A commit frame ends the transaction's
        // frames, which go down now, before SQLite publishes them.
        if (log.bytes.size() + static_cast<std::size_t>(n) > kGatherLimit) {
            if (const int rc = log_hand_down(file); rc != SQLITE_OK)
                return rc;
            log.lone_header_end = -1;
            const int rc = file->lower->pMethods->xWrite(file->lower, data, n, offset);
            if (rc == SQLITE_OK)
                log.append_at = offset + n;
            return rc;
        }
        log_gather(log, data, n, offset);
        log.header_open = false;
        log.append_at = log.end();
        return log.commit_open ? log_hand_down(file) : SQLITE_OK;
    }
    const bool log_header = n == kLogHeaderBytes && offset == 0;
    const bool appended_frame
        = n == kFrameHeaderBytes && offset == log.append_at && !log.header_open;
    if (log_header || appended_frame) {
        if (!log.bytes.empty()
            && (offset != log.end() || log.bytes.size() + kFrameHeaderBytes > kGatherLimit))
            if (const int rc = log_hand_down(file); rc != SQLITE_OK)
                return rc;
        log_gather(log, data, n, offset);
        if (log_header) {
            log.append_at = kLogHeaderBytes;
        } else {
            const auto *bytes = static_cast<const unsigned char *>(data);
            log.header_open = true;
            log.commit_open = (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
        }
        return SQLITE_OK;
    }
    // Anything else (a page rewritten in place, a header rewritten with new checksums, padding)
    // goes down as it comes, after what is gathered.
    if (const int rc = log_hand_down(file); rc != SQLITE_OK)
        return rc;
    const int rc = file->lower->pMethods->xWrite(file->lower, data, n, offset);
    if (rc == SQLITE_OK) {
        if (n == kFrameHeaderBytes) {
            log.lone_header_end = offset + n;
            return rc;
        }
        if (offset == log.lone_header_end)
            log.append_at = offset + n;
    }
    log.lone_header_end = -1;
    return rc;
}

// The log's own methods hand the gathered writes down before anything else; a failure to do so
// is the call's failure.
int log_settle(sqlite3_file *file)
{
    GatherFile *self = gather(file);
    if (!self->log)
        return SQLITE_OK;
    self->log->lone_header_end = -1;
    return log_hand_down(self);
}

int gather_close(sqlite3_file *file)
{
    GatherFile *self = gather(file);
    const int handed = log_settle(file);
    if (self->log) {
        if (self->database && self->database->wal == self)
            self->database->wal = nullptr;
        delete self->log;
        self->log = nullptr;
    }
    if (self->wal) {
        self->wal->database = nullptr;
        self->wal = nullptr;
    }
    const int rc = self->lower->pMethods ? self->lower->pMethods->xClose(self->lower) : SQLITE_OK;
    return handed != SQLITE_OK ? handed : rc;
}

int gather_read(sqlite3_file *file, void *buffer, int n, sqlite3_int64 offset)
{
    if (const int rc = log_settle(file); rc != SQLITE_OK)
        return rc;
    return lower_file(file)->pMethods->xRead(lower_file(file), buffer, n, offset);
}

int gather_write(sqlite3_file *file, const void *data, int n, sqlite3_int64 offset)
{
    GatherFile *self = gather(file);
    if (self->log)
        return log_write(self, data, n, offset);
    return self->lower->pMethods->xWrite(self->lower, data, n, offset);
}

int gather_truncate(sqlite3_file *file, sqlite3_int64 size)
{
    if (const int rc = log_settle(file); rc != SQLITE_OK)
        return rc;
    return lower_file(file)->pMethods->xTruncate(lower_file(file), size);
}

int gather_sync(sqlite3_file *file, int flags)
{
    if (const int rc = log_settle(file); rc != SQLITE_OK)
        return rc;
    const auto start = std::chrono::steady_clock::now();
    const int rc = lower_file(file)->pMethods->xSync(lower_file(file), flags);
    gather(file)->last_sync_us = std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now() - start)
                                     .count();
    return rc;
}

int gather_file_size(sqlite3_file *file, sqlite3_int64 *size)
{
    if (const int rc = log_settle(file); rc != SQLITE_OK)
        return rc;
    return lower_file(file)->pMethods->xFileSize(lower_file(file), size);
}

int gather_lock(sqlite3_file *file, int level)
{
    return lower_file(file)->pMethods->xLock(lower_file(file), level);
}

int gather_unlock(sqlite3_file *file, int level)
{
    return lower_file(file)->pMethods->xUnlock(lower_file(file), level);
}

int gather_check_reserved_lock(sqlite3_file *file, int *out)
{
    return lower_file(file)->pMethods->xCheckReservedLock(lower_file(file), out);
}

int gather_file_control(sqlite3_file *file, int op, void *arg)
{
    if (op == kSyncCostControl) {
        const GatherFile *self = gather(file);
        *static_cast<int64_t *>(arg)
            = std::max(self->last_sync_us, self->wal ? self->wal->last_sync_us : int64_t{-1});
        return SQLITE_OK;
    }
    if (const int rc = log_settle(file); rc != SQLITE_OK)
        return rc;
    return lower_file(file)->pMethods->xFileControl(lower_file(file), op, arg);
}

int gather_sector_size(sqlite3_file *file)
{
    return lower_file(file)->pMethods->xSectorSize(lower_file(file));
}

int gather_device_characteristics(sqlite3_file *file)
{
    return lower_file(file)->pMethods->xDeviceCharacteristics(lower_file(file));
}

int gather_shm_map(sqlite3_file *file, int page, int size, int extend, void volatile **out)
{
    return lower_file(file)->pMethods->xShmMap(lower_file(file), page, size, extend, out);
}

// The wal-index is published under these: the log's frames must be down before.
int gather_shm_lock(sqlite3_file *file, int offset, int n, int flags)
{
    const int handed = log_hand_down(gather(file)->wal);
    // SQLite takes an unlock as done whatever it answers: a failed hand-down must not leave
    // the lower lock held, or every other connection waits on it for good.
    if (handed != SQLITE_OK && (flags & SQLITE_SHM_UNLOCK) == 0)
        return handed;
    const int rc = lower_file(file)->pMethods->xShmLock(lower_file(file), offset, n, flags);
    return handed != SQLITE_OK ? handed : rc;
}

void gather_shm_barrier(sqlite3_file *file)
{
    // A commit's frames went down with its commit frame, so only frames of a transaction that
    // is still open (a spill) can be here, and SQLite publishes none of those: a failure here
    // loses nothing a reader could see, and the transaction's next use of the log reports it.
    (void)log_hand_down(gather(file)->wal);
    lower_file(file)->pMethods->xShmBarrier(lower_file(file));
}

int gather_shm_unmap(sqlite3_file *file, int remove)
{
    return lower_file(file)->pMethods->xShmUnmap(lower_file(file), remove);
}

int gather_fetch(sqlite3_file *file, sqlite3_int64 offset, int n, void **out)
{
    sqlite3_file *lower = lower_file(file);
    if (lower->pMethods->iVersion < 3 || !lower->pMethods->xFetch) {
        *out = nullptr;
        return SQLITE_OK;
    }
    return lower->pMethods->xFetch(lower, offset, n, out);
}

int gather_unfetch(sqlite3_file *file, sqlite3_int64 offset, void *page)
{
    sqlite3_file *lower = lower_file(file);
    if (lower->pMethods->iVersion < 3 || !lower->pMethods->xUnfetch)
        return SQLITE_OK;
    return lower->pMethods->xUnfetch(lower, offset, page);
}

const sqlite3_io_methods kGatherMethods = {
    3,
    gather_close,
    gather_read,
    gather_write,
    gather_truncate,
    gather_sync,
    gather_file_size,
    gather_lock,
    gather_unlock,
    gather_check_reserved_lock,
    gather_file_control,
    gather_sector_size,
    gather_device_characteristics,
    gather_shm_map,
    gather_shm_lock,
    gather_shm_barrier,
    gather_shm_unmap,
    gather_fetch,
    gather_unfetch,
};

int gather_open(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *out_flags)
{
    GatherFile *self = gather(file);
    self->lower = reinterpret_cast<sqlite3_file *>(self + 1);
    self->log = nullptr;
    self->database = nullptr;
    self->wal = nullptr;
    self->last_sync_us = -1;
    sqlite3_vfs *lower = lower_vfs(vfs);
    const int rc = lower->xOpen(lower, name, self->lower, flags, out_flags);
    // SQLite calls xClose after a failed open when pMethods is set.
    self->base.pMethods = self->lower->pMethods ? &kGatherMethods : nullptr;
    if (rc != SQLITE_OK || !self->lower->pMethods)
        return rc;
    if ((flags & SQLITE_OPEN_WAL) && name) {
        self->log = new (std::nothrow) LogWrites;
        if (!self->log) {
            // Without room to gather, the log is written as it comes.
            return SQLITE_OK;
        }
        // The database's file is one of ours too (the same VFS opened it).
        auto *database = reinterpret_cast<GatherFile *>(sqlite3_database_file_object(name));
        if (database && database->base.pMethods == &kGatherMethods) {
            self->database = database;
            database->wal = self;
        }
    }
    return SQLITE_OK;
}

std::mutex g_registry_mutex;

std::map<std::string, std::unique_ptr<WalVfs>> &registry()
{
    // Never destroyed: SQLite keeps the registered VFSes, and a store closed at exit (the app's
    // core, torn down after this file's statics) still calls into its VFS.
    static auto *vfses = new std::map<std::string, std::unique_ptr<WalVfs>>;
    return *vfses;
}

} // namespace

int64_t store_wal_vfs_sync_us(sqlite3 *db)
{
    int64_t us = -1;
    if (sqlite3_file_control(db, "main", kSyncCostControl, &us) != SQLITE_OK)
        return -1;
    return us;
}

const char *store_wal_vfs(const char *lower_name)
{
    std::lock_guard lock(g_registry_mutex);
    sqlite3_vfs *lower = sqlite3_vfs_find(lower_name);
    if (!lower)
        return nullptr;
    for (const auto &[key, made] : registry())
        if (&made->vfs == lower)
            return made->name.c_str();
    const std::string key = lower->zName ? lower->zName : "";
    if (auto found = registry().find(key); found != registry().end())
        return found->second->name.c_str();

    auto made = std::make_unique<WalVfs>();
    std::memset(&made->vfs, 0, sizeof made->vfs);
    made->lower = lower;
    made->name = lower_name ? "velto-wal:" + key : std::string("velto-wal");
    sqlite3_vfs &vfs = made->vfs;
    vfs.iVersion = lower->iVersion >= 2 && lower->xCurrentTimeInt64 ? 2 : 1;
    vfs.szOsFile = static_cast<int>(sizeof(GatherFile)) + lower->szOsFile;
    vfs.mxPathname = lower->mxPathname;
    vfs.zName = made->name.c_str();
    vfs.xOpen = gather_open;
    vfs.xDelete = [](sqlite3_vfs *v, const char *name, int sync) {
        return lower_vfs(v)->xDelete(lower_vfs(v), name, sync);
    };
    vfs.xAccess = [](sqlite3_vfs *v, const char *name, int flags, int *out) {
        return lower_vfs(v)->xAccess(lower_vfs(v), name, flags, out);
    };
    vfs.xFullPathname = [](sqlite3_vfs *v, const char *name, int n, char *out) {
        return lower_vfs(v)->xFullPathname(lower_vfs(v), name, n, out);
    };
    vfs.xDlOpen = [](sqlite3_vfs *v, const char *name) {
        return lower_vfs(v)->xDlOpen(lower_vfs(v), name);
    };
    vfs.xDlError
        = [](sqlite3_vfs *v, int n, char *out) { lower_vfs(v)->xDlError(lower_vfs(v), n, out); };
    vfs.xDlSym = [](sqlite3_vfs *v, void *handle, const char *symbol) {
        return lower_vfs(v)->xDlSym(lower_vfs(v), handle, symbol);
    };
    vfs.xDlClose
        = [](sqlite3_vfs *v, void *handle) { lower_vfs(v)->xDlClose(lower_vfs(v), handle); };
    vfs.xRandomness = [](sqlite3_vfs *v, int n, char *out) {
        return lower_vfs(v)->xRandomness(lower_vfs(v), n, out);
    };
    vfs.xSleep = [](sqlite3_vfs *v, int us) { return lower_vfs(v)->xSleep(lower_vfs(v), us); };
    vfs.xCurrentTime
        = [](sqlite3_vfs *v, double *out) { return lower_vfs(v)->xCurrentTime(lower_vfs(v), out); };
    vfs.xGetLastError = [](sqlite3_vfs *v, int n, char *out) {
        return lower_vfs(v)->xGetLastError(lower_vfs(v), n, out);
    };
    if (vfs.iVersion >= 2)
        vfs.xCurrentTimeInt64 = [](sqlite3_vfs *v, sqlite3_int64 *out) {
            return lower_vfs(v)->xCurrentTimeInt64(lower_vfs(v), out);
        };
    if (sqlite3_vfs_register(&vfs, 0) != SQLITE_OK)
        return nullptr;
    const char *name = made->name.c_str();
    registry().emplace(key, std::move(made));
    return name;
}

} // namespace velto::core
