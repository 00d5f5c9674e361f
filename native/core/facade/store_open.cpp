/*
 * Opens the database, clears what an earlier run may have left, then acts on a wipe marker kept
 * beside the file. The clean-up comes first because dead commands count as live: held-order ones
 * dropped there no longer hold back the wipe. Failures after the open do not reach the result;
 * `notes` tells the caller when a marker was set aside or a wipe has to wait.
 */
#include "core/ledger/store_open.h"
#include "core/facade/store_open.h"

#include "core/store/outbox_queue.h"
#include "core/store/wipe.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace velto::core {

namespace {

// The marker's text, or none when it is missing or unreadable.
std::optional<std::string> core_open_read_marker(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file sets no error on `in`, so it gives an empty text and not none.
    if (in.bad())
        return std::nullopt;
    return text.str();
}

// The queued commands a wipe would delete; -1 when they cannot be counted.
int64_t core_open_live_rows(Store &store)
{
    try {
        auto l = store.lock();
        return l.db()
            .execAndGet("SELECT COUNT(*) FROM outbox WHERE status IN ('pending', 'inflight', "
                        "'dead')")
            .getInt64();
    } catch (const std::exception &) {
        // Minus one and not zero: the caller wipes on zero, so an outbox that cannot be counted
        // must look occupied.
        return -1;
    }
}

void core_open_note(std::vector<std::string> *notes, std::string text)
{
    if (notes)
        notes->push_back(std::move(text));
}

} // namespace

CoreResult<std::shared_ptr<Store>> core_open_store(const std::string &db_path,
                                                   std::vector<std::string> *notes)
{
    auto opened = ledger::open_store(db_path);
    if (!opened)
        return tl::unexpected(opened.error());
    Store &store = **opened;

    // The first test is that the read worked, the second that the key exists.
    if (auto context = store.kv_get("cart:context"); context && *context)
        (void)store.kv_delete("cart:context");
    (void)store_outbox_drop_dead_held(store);

    if (!db_path.empty()) {
        const std::string marker_path = store_wipe_marker_path(db_path);
        if (auto marker = core_open_read_marker(marker_path)) {
            auto kept = device_config_kept_from_json(*marker);
            // Counted only for a marker that reads; the zero of the other case is not looked at.
            const int64_t live = kept ? core_open_live_rows(store) : 0;
            if (!kept) {
                // Wiping on a marker nobody can read would take the device's sales on a guess.
                const std::string aside
                    = marker_path + ".unreadable-"
                      + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                           .count());
                std::error_code ec;
                // A rename replaces an existing target, so the millisecond suffix keeps markers
                // set aside earlier.
                std::filesystem::rename(marker_path, aside, ec);
                core_open_note(notes, "store: the reconfiguration marker does not read; nothing "
                                      "wiped, the marker set aside as "
                                          + std::filesystem::path(aside).filename().string());
            } else if (live != 0) {
                // With 3 rows the note says "3 queued commands"; with -1 it gives no number.
                core_open_note(notes, "store: the reconfiguration wipe waits for "
                                          + (live < 0 ? std::string("the queued commands")
                                                      : std::to_string(live) + " queued commands")
                                          + " to be cleared");
            } else {
                // A failed wipe keeps the marker; the next start tries again.
                (void)store_reconfigure_wipe(store, db_path, *kept);
            }
        }
    }
    // `*opened` is an lvalue, so without the move the shared pointer would be copied.
    return std::move(*opened);
}

} // namespace velto::core
