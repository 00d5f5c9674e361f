// The ledger retention sweep: closed tills older than 30 days or beyond the newest 400 go with
// all their ledger rows, orphaned rows older than 30 days go when nothing still needs them,
// the device's own rows that lost their command without the service confirming them go after
// 30 days,
// and the order-detail and till-report caches are capped by age and count. Nothing that the
// outbox still has to send or that the change feed has not confirmed is removed. One
// transaction under the store's lock; any thread.
#pragma once

#include "core/error.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velto::core {

class Store;

// The number of rows removed (payment legs that go with their orders are not counted). A
// failure leaves the ledger as it was. Returns freed pages after a sweep that removed rows.
// Rows the device made that the service never confirmed and that no queued command names any
// more go once they are older than 30 days; `stranded`, when given, gets "<type> <key>" of each.
[[nodiscard]] CoreResult<uint32_t>
ledger_retention_sweep(Store &store, int64_t now_ms, std::vector<std::string> *stranded = nullptr);

} // namespace velto::core
