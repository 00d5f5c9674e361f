// The store side of core open: opens the database and makes the repairs that every start needs
// (a stale cart context, dead held-order commands, a requested reconfiguration wipe). The core
// reads the LAN device id and the saved clock skew afterwards. Blocking; runs on a bridge job
// thread before anything else can reach the store.
#pragma once

#include "core/error.h"
#include "core/store/store.h"

#include <memory>
#include <string>
#include <vector>

namespace velto::core {

// Fails only when the store cannot be opened; every later failure is dropped (a failed wipe
// keeps its marker for the next start). Only a marker in the kept form wipes: one that does not
// read is set aside ("<marker>.unreadable-<ms>"), and while queued commands are live (pending,
// in flight or dead) the wipe waits, its marker kept, until they are cleared. What was done
// instead of a wipe is added to `notes` for the core's log, which is not there yet.
[[nodiscard]] CoreResult<std::shared_ptr<Store>>
core_open_store(const std::string &db_path, std::vector<std::string> *notes = nullptr);

} // namespace velto::core
