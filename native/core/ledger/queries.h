// The ledger's small lookups and counts. The store-taking ones lock the store for their one
// query; the connection-taking ones run inside their caller's locked work.
#pragma once

#include "core/error.h"
#include "core/ledger/rows.h"
#include "core/store/store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velto::core {

// The till's ledger row, as ledger_read_row reads it.
[[nodiscard]] CoreResult<std::optional<LedgerRow>> ledger_read_till_row(Store &store,
                                                                        const std::string &till_id);

// The service's id of the order held under the local key, when known.
[[nodiscard]] CoreResult<std::optional<std::string>>
ledger_order_server_id(Store &store, const std::string &order_key);
// The same, only when it differs from the local key.
[[nodiscard]] CoreResult<std::optional<std::string>>
ledger_order_server_id_if_rekeyed(Store &store, const std::string &order_key);

// Queued commands (pending, in flight or refused) that still count against the till.
[[nodiscard]] CoreResult<int64_t> till_pending_order_ops_count(LedgerDb &db,
                                                               const std::string &till_id);
// Orders, cash movements and refunds of the till that the service acknowledged and the feed
// (at `cursor`) has not delivered yet.
[[nodiscard]] CoreResult<int64_t> till_acked_unseen_count(LedgerDb &db, const std::string &till_id,
                                                          int64_t cursor);

// A command the service refused: it no longer shapes the ledger's view and waits for review.
struct LedgerDeadOp
{
    std::string id;
    std::string op_type;
    std::optional<std::string> entity_type;
    std::optional<std::string> entity_id;
    std::optional<std::string> till_id;
    std::optional<std::string> last_error;
    friend bool operator==(const LedgerDeadOp &, const LedgerDeadOp &) = default;
};

// The refused commands, in queue order.
[[nodiscard]] CoreResult<std::vector<LedgerDeadOp>> ledger_dead_ops(Store &store);

} // namespace velto::core
