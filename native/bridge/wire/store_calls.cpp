// Calls on a store file that cannot be opened: what is wrong with it, and moving it aside so
// that a fresh store can start. Neither takes a core handle: they run when there is none.
#include "bridge/wire/calls.h"

#include "core/store/rescue.h"

#include <chrono>

namespace velto::bridge {

// Answers none when the file reads, else the reason (0 corrupt, 1 unreadable, 2 newer), the
// path, the queued commands when the outbox could be read, and SQLite's message.
Prepared decode_store_diagnose(WireReader &r)
{
    std::string path = r.text();
    return [path = std::move(path)](WireWriter &w) {
        const auto unusable = core::store_diagnose(path);
        begin_success(w);
        if (!unusable)
            return w.none();
        w.some();
        w.u8(static_cast<uint8_t>(unusable->reason));
        w.text(unusable->path);
        if (unusable->queued_commands) {
            w.some();
            w.i64(*unusable->queued_commands);
        } else {
            w.none();
        }
        w.text(unusable->detail);
    };
}

// Answers the database's new path; nothing is deleted.
Prepared decode_store_move_aside(WireReader &r)
{
    std::string path = r.text();
    return [path = std::move(path)](WireWriter &w) {
        const int64_t now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count();
        auto moved = core::store_move_aside(path, now_ms);
        if (!moved) {
            begin_error(w);
            return write_velto_error(w, velto_error_of(moved.error()));
        }
        begin_success(w);
        w.text(*moved);
    };
}

} // namespace velto::bridge
