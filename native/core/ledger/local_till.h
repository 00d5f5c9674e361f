// A till record the device already holds (the session's own till entry) stored in the ledger as
// a server copy read outside the feed, in one transaction of its own; while commands are still
// queued for the till it only waits beside the local view. Takes the store lock itself.
#pragma once

#include "core/error.h"
#include "core/ledger/till_record.h"
#include "core/store/store.h"

#include <string>
#include <vector>

namespace velto::core {

// Stores the record in one transaction and, once it committed and the lock is released,
// announces the topic "tills" to the store's listeners. On failure nothing stays and nothing
// is announced.
[[nodiscard]] CoreResult<void> ledger_store_local_till(Store &store, const TillRecord &record);

// The key-value key holding the service's answer to closing the till: "till:close_result:<id>".
[[nodiscard]] std::string till_close_result_key(const std::string &till_id);

} // namespace velto::core
