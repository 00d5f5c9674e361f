// Rows only a local-network peer supplied are provisional: once the change feed has passed the
// sequence the peer claimed for them, and no queued command still names their entity, they give
// way to the feed's own data. Runs inside a transaction its caller holds on the store's
// connection.
#pragma once

#include "core/error.h"
#include "core/ledger/rows.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velto::core {

// Deletes the branch's peer-supplied mirror and ledger rows at or below the watermark; answers
// how many went.
[[nodiscard]] CoreResult<uint32_t> lan_prune_peer_rows(LedgerDb &db, const std::string &branch_id,
                                                       int64_t watermark);

// The same in a transaction of its own.
[[nodiscard]] CoreResult<uint32_t>
lan_prune_peer_rows_tx(Store &store, const std::string &branch_id, int64_t watermark);

// The version a logged event goes out with: `now_ms`, except that a kitchen line's toggle
// ("kline:" keys) comes after the one logged before it, so toggles of one line only grow even
// when the clock steps back or two fall in one millisecond. A logged version more than
// kLanClockWindowMs ahead of `now_ms` is held to no version (a peer's clock is never that far
// off), and lan_log_insert lets the toggle replace it. A failed read gives `now_ms`.
[[nodiscard]] int64_t lan_log_version(LedgerDb &db, std::string_view key, int64_t now_ms);

} // namespace velto::core
