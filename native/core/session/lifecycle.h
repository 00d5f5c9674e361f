// Small pieces of the session's life: the legacy current-shift migration, permission entries
// from the service's items and the role's wire names. Any thread.
#pragma once

#include "core/session/state.h"
#include "core/store/store.h"

#include <boost/json/value.hpp>

#include <string>
#include <vector>

namespace velto::core {

// Moves the legacy kv "current_shift" (a till record or "null") to "device_till:<teller id>",
// writing the till to the ledger as a local till first when the ledger holds no row of it, and
// deletes it; false when a store read or write failed (the entry then stays).
bool session_migrate_current_shift(Store &store);
// One entry per object item of the list with a text resource and action; `granted` as given
// (false when not a bool).
std::vector<PermissionEntry> permission_entries_from_items(const boost::json::array &items);

} // namespace velto::core
