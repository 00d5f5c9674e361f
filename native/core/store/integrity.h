// The background integrity check of the store's file: a quick check over a second, read-only
// connection, its outcome kept in kv "store:integrity" ("ok <ms>", or "failed <ms>: <first
// problem>"). A failed check saves the live outbox (pending, in-flight and dead rows, read one
// by one so that a damaged page loses only its own rows, whose number the outcome states),
// pretty-printed, to "<db file>.outbox-<ms>.json" beside the database, so
// the queued commands outlive a file that may not open again. While the kept outcome is a
// failure, the outbox queues nothing more into the file (until it is moved aside, or a later
// check passes). Blocking; runs on its own thread.
#pragma once

#include "core/store/store.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace velto::core {

struct IntegrityReport
{
    bool ok = false;
    // "ok", or the failure's message: every problem and where the outbox went.
    std::string text;
    // The side file written; empty when none.
    std::string export_path;
};

// Runs the check of the file at `db_path` and records the outcome in `store`. An empty path
// (a store in memory) checks nothing and answers ok.
[[nodiscard]] IntegrityReport store_integrity_check(Store &store, const std::string &db_path);

// Starts a detached thread named "velto-integrity" that waits `wait`, then runs the check on
// the store `reach` gives; `reach` answers null once the owner (the core) is gone, and the thread
// then stops quietly. A failed check is handed to `failed` on that thread. False when the thread
// could not be started.
bool store_integrity_start(std::function<std::shared_ptr<Store>()> reach, std::string db_path,
                           std::function<void(const IntegrityReport &)> failed = {},
                           std::chrono::milliseconds wait = std::chrono::seconds(20));

} // namespace velto::core
