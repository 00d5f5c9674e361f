// When the store file cannot be used at all (corrupt, truncated, unreadable, or written by a
// newer build that cannot even be read): what is wrong with it, how many queued commands it
// still holds as far as that can be read, and moving it aside (kept, never deleted) so that a
// fresh store can start. Nothing here runs without the user's word. Any thread; blocking.
#pragma once

#include "core/error.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velto::core {

struct UnusableStore
{
    enum class Reason { corrupt, unreadable, newer };
    Reason reason = Reason::corrupt;
    std::string path;
    // Commands still queued (pending, in flight or given up) when the outbox could be read.
    std::optional<int64_t> queued_commands;
    std::string detail; // SQLite's own message
};

// Why the file cannot be used at all; none when it reads (a failed open on it had a passing
// cause, or it is a newer file that opens read-only). Reads only; call it after an open failed.
[[nodiscard]] std::optional<UnusableStore> store_diagnose(const std::string &path);

// Renames the database, its -wal and -shm files, its id's copy (".id") and its saved outbox
// exports (".outbox-<n>.json") to "<path>.unusable-<YYYYMMDD-HHMMSS>" and the same suffixes
// (UTC, `now_ms`), keeping them beside it; answers the new database path. Fails, moving
// nothing further, when a file cannot be renamed or the target name is taken.
[[nodiscard]] CoreResult<std::string> store_move_aside(const std::string &path, int64_t now_ms);

} // namespace velto::core
