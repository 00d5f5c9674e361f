// Test support: a SQLite VFS over the default one that fails the k-th write (once, or from then
// on), the way a full or failing disk does, or kills the process there (a crash child's power
// cut), and whose syncs can cost what a disk's do or nothing, as a memory-backed folder's.
// Registered under the name "velto-faulty".
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <new>
#include <thread>

namespace velto::core::testing {

// Stands between SQLite and the default VFS: calls are passed on to it, except that xWrite counts
// and may fail or kill, and xSync may be skipped or slowed. The first instance() call registers
// the VFS, so it has to come before a database is opened under kName; arm, arm_kill and set_sync
// then choose the behaviour. The counter and switches are shared by all files opened through it,
// and are atomics because SQLite may write on another thread than the one that sets them.
class FaultVfs
{
public:
    static constexpr const char *kName = "velto-faulty";

    // A function static, since SQLite keeps the pointer given to sqlite3_vfs_register: the object
    // must outlive the connections that use it.
    static FaultVfs &instance()
    {
        static FaultVfs vfs;
        return vfs;
    }

    // Writes are counted from now; the `fail_at`-th fails (1 is the next). 0 never fails.
    void arm(int fail_at, bool persistent)
    {
        // The counter is shared with arm_kill, so arming restarts its count too: after arm_kill(5)
        // and two writes, arm(1, false) fails the next write and the kill falls on the fifth from
        // here.
        writes_.store(0);
        fail_at_.store(fail_at);
        persistent_.store(persistent);
        failed_.store(false);
    }
    // Leaves writes_, failed_ and the sync mode as they are, so a test can stop the faults and
    // still ask whether one was hit.
    void disarm()
    {
        fail_at_.store(0);
        kill_at_.store(0);
    }
    // Writes are counted from now; the process is killed (SIGKILL) at the `kill_at`-th, before
    // it reaches the file.
    void arm_kill(int kill_at)
    {
        writes_.store(0);
        // A fault set by arm stays in force; when both fall on the same write, xWrite tests the
        // kill first. 0 turns the kill off.
        kill_at_.store(kill_at);
    }

    // How a sync behaves from now on: as the folder below's, a disk's (that sync, then 2 ms), or
    // a memory-backed folder's (nothing to write out).
    enum class Sync { real, disk, memory };
    // Applies from the next sync, for files already open as well, because xSync reads the mode on
    // each call.
    void set_sync(Sync sync) { sync_.store(sync); }
    [[nodiscard]] bool failed() const { return failed_.load(); }
    // Refused writes are counted too. After arm(0, false) a faultless run gives the number of
    // writes a test can then fail one by one.
    [[nodiscard]] int writes() const { return writes_.load(); }

private:
    // The handle SQLite holds. The default VFS's own handle lies directly behind it in the same
    // allocation, so `real` is never freed on its own.
    struct File
    {
        sqlite3_file base; // first: SQLite sees a File as a sqlite3_file
        sqlite3_file *real;
    };

    FaultVfs()
    {
        // Looked up before this VFS is registered; nullptr asks for the default one.
        real_ = sqlite3_vfs_find(nullptr);
        std::memset(&vfs_, 0, sizeof vfs_);
        // Version 1 ends at xGetLastError, so SQLite reads the time through xCurrentTime and
        // doesn't look for later members.
        vfs_.iVersion = 1;
        // SQLite allocates this many bytes per file, enough for both handles: with a 16-byte File,
        // the default VFS's handle starts at byte 16. Too small a size would let its xOpen write
        // past the block.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.mxPathname = real_->mxPathname;
        vfs_.zName = kName;
        vfs_.pAppData = this;
        vfs_.xOpen = &FaultVfs::open;
        // The forwarders hand over the default VFS as first argument, not `v`, since its functions
        // expect their own structure and pAppData. They capture nothing, which lets them convert
        // to C function pointers.
        vfs_.xDelete = [](sqlite3_vfs *v, const char *name, int sync) {
            return real(v)->xDelete(real(v), name, sync);
        };
        vfs_.xAccess = [](sqlite3_vfs *v, const char *name, int flags, int *out) {
            return real(v)->xAccess(real(v), name, flags, out);
        };
        vfs_.xFullPathname = [](sqlite3_vfs *v, const char *name, int n, char *out) {
            return real(v)->xFullPathname(real(v), name, n, out);
        };
        vfs_.xDlOpen
            = [](sqlite3_vfs *v, const char *name) { return real(v)->xDlOpen(real(v), name); };
        vfs_.xDlError
            = [](sqlite3_vfs *v, int n, char *out) { real(v)->xDlError(real(v), n, out); };
        vfs_.xDlSym
            = [](sqlite3_vfs *v, void *h, const char *s) { return real(v)->xDlSym(real(v), h, s); };
        vfs_.xDlClose = [](sqlite3_vfs *v, void *h) { real(v)->xDlClose(real(v), h); };
        vfs_.xRandomness = [](sqlite3_vfs *v, int n, char *out) {
            return real(v)->xRandomness(real(v), n, out);
        };
        vfs_.xSleep = [](sqlite3_vfs *v, int us) { return real(v)->xSleep(real(v), us); };
        vfs_.xCurrentTime
            = [](sqlite3_vfs *v, double *out) { return real(v)->xCurrentTime(real(v), out); };
        vfs_.xGetLastError = [](sqlite3_vfs *v, int n, char *out) {
            return real(v)->xGetLastError(real(v), n, out);
        };

        std::memset(&methods_, 0, sizeof methods_);
        // Version 2 adds the shared-memory methods that WAL mode needs; version 3's xFetch is not
        // offered, so SQLite reads pages through xRead rather than a memory map.
        methods_.iVersion = 2;
        methods_.xClose = [](sqlite3_file *f) {
            auto *file = reinterpret_cast<File *>(f);
            const int rc
                = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
            return rc;
        };
        methods_.xRead = [](sqlite3_file *f, void *buffer, int n, sqlite3_int64 offset) {
            return inner(f)->pMethods->xRead(inner(f), buffer, n, offset);
        };
        // A sqlite3_file carries no pointer to its VFS, hence instance(). The count runs over all
        // files together, so the k-th write may land in the database, its journal or its WAL.
        methods_.xWrite = [](sqlite3_file *f, const void *buffer, int n, sqlite3_int64 offset) {
            auto &self = instance();
            // fetch_add returns the old value; adding 1 makes the first write number 1, which
            // matches fail_at and gives concurrent writes distinct numbers.
            const int count = self.writes_.fetch_add(1) + 1;
            if (const int kill = self.kill_at_.load(); kill > 0 && count == kill)
                ::raise(SIGKILL);
            const int at = self.fail_at_.load();
            // With arm(3, false) writes 1 and 2 pass, 3 fails and 4 passes; with arm(3, true)
            // everything from 3 on fails. The refused write never reaches the file.
            if (at > 0 && (count == at || (self.persistent_.load() && count > at))) {
                self.failed_.store(true);
                return SQLITE_IOERR_WRITE;
            }
            return inner(f)->pMethods->xWrite(inner(f), buffer, n, offset);
        };
        methods_.xTruncate = [](sqlite3_file *f, sqlite3_int64 size) {
            return inner(f)->pMethods->xTruncate(inner(f), size);
        };
        methods_.xSync = [](sqlite3_file *f, int flags) {
            const Sync sync = instance().sync_.load();
            if (sync == Sync::memory)
                return SQLITE_OK;
            const int rc = inner(f)->pMethods->xSync(inner(f), flags);
            // The delay comes on top of the real sync, and its result is returned unchanged, so a
            // failing sync still fails.
            if (sync == Sync::disk)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return rc;
        };
        methods_.xFileSize = [](sqlite3_file *f, sqlite3_int64 *size) {
            return inner(f)->pMethods->xFileSize(inner(f), size);
        };
        methods_.xLock
            = [](sqlite3_file *f, int level) { return inner(f)->pMethods->xLock(inner(f), level); };
        methods_.xUnlock = [](sqlite3_file *f, int level) {
            return inner(f)->pMethods->xUnlock(inner(f), level);
        };
        methods_.xCheckReservedLock = [](sqlite3_file *f, int *out) {
            return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
        };
        methods_.xFileControl = [](sqlite3_file *f, int op, void *arg) {
            return inner(f)->pMethods->xFileControl(inner(f), op, arg);
        };
        methods_.xSectorSize
            = [](sqlite3_file *f) { return inner(f)->pMethods->xSectorSize(inner(f)); };
        methods_.xDeviceCharacteristics
            = [](sqlite3_file *f) { return inner(f)->pMethods->xDeviceCharacteristics(inner(f)); };
        methods_.xShmMap
            = [](sqlite3_file *f, int page, int size, int extend, void volatile **out) {
                  return inner(f)->pMethods->xShmMap(inner(f), page, size, extend, out);
              };
        methods_.xShmLock = [](sqlite3_file *f, int offset, int n, int flags) {
            return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
        };
        methods_.xShmBarrier = [](sqlite3_file *f) { inner(f)->pMethods->xShmBarrier(inner(f)); };
        methods_.xShmUnmap
            = [](sqlite3_file *f, int del) { return inner(f)->pMethods->xShmUnmap(inner(f), del); };
        // 0 keeps the default VFS as it is: only connections that name this one get the faults.
        // Registered last, when both method tables are complete.
        sqlite3_vfs_register(&vfs_, 0);
    }

    static sqlite3_vfs *real(sqlite3_vfs *v) { return static_cast<FaultVfs *>(v->pAppData)->real_; }
    static sqlite3_file *inner(sqlite3_file *f) { return reinterpret_cast<File *>(f)->real; }

    // Builds the default VFS's handle in the space behind File and opens it there. SQLite's own
    // handle gets the method table only if the inner one did, so no forwarder meets an inner file
    // without methods.
    static int open(sqlite3_vfs *v, const char *name, sqlite3_file *f, int flags, int *out_flags)
    {
        auto *file = reinterpret_cast<File *>(f);
        file->real = reinterpret_cast<sqlite3_file *>(file + 1);
        const int rc = real(v)->xOpen(real(v), name, file->real, flags, out_flags);
        // SQLite calls xClose even after a failed open when pMethods is set.
        file->base.pMethods
            = file->real->pMethods ? &static_cast<FaultVfs *>(v->pAppData)->methods_ : nullptr;
        return rc;
    }

    sqlite3_vfs *real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
    std::atomic<int> writes_{0};
    std::atomic<int> fail_at_{0};
    std::atomic<int> kill_at_{0};
    std::atomic<bool> persistent_{false};
    std::atomic<bool> failed_{false};
    std::atomic<Sync> sync_{Sync::real};
};

} // namespace velto::core::testing
