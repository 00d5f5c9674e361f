// A SQLite VFS stacked over another that gathers a write transaction's writes to the
// write-ahead log into one write. SQLite writes each log frame as two writes (its 24-byte header,
// then the page), so a commit of n pages costs 2n system calls; through this VFS it costs one.
// Nothing waits longer in memory than the commit that wrote it: the frames are handed to the
// VFS below as soon as the commit frame (the one whose header carries the database size) is
// complete, inside the write that completes it, so a failure fails the commit and a commit that
// returned is in the operating system as before. Any other use of the log file (a read, a sync,
// its size, a truncation, a file control, a write elsewhere, closing it) and the shared-memory
// barrier and locks of its database hand the gathered writes over first. The database file
// itself and every other file pass straight through. Each file's syncs are timed, so a
// connection can tell whether its folder's syncs cost anything (store_wal_vfs_sync_us).
#pragma once

#include <cstdint>

struct sqlite3;

namespace velto::core {

// The registered name of the gathering VFS over `lower` (a registered VFS's name; null is the
// default VFS), registering it on first use; any thread. Null when `lower` is not registered.
[[nodiscard]] const char *store_wal_vfs(const char *lower);

// The longest of the last syncs of `db`'s database file and of its log, each timed where the
// VFS below ran it, in microseconds; -1 when neither has been synced through the gathering VFS.
// On the connection's own thread.
[[nodiscard]] int64_t store_wal_vfs_sync_us(sqlite3 *db);

// The most that is handed down in one write: SQLite's unix VFS writes at most 128 KiB - 1 in
// one call (it masks larger lengths), which holds 31 frames of 4 KiB pages.
inline constexpr int kStoreWalGatherBytes = (1 << 17) - 1;

} // namespace velto::core
