// The executor: turns one queued outbox row into the item the service's replay endpoint takes
// (op name, teller, drift-corrected times, ids the service already gave) and the policy by
// which a 404 or 409 answer is read. Sends nothing. Any thread; one row per call, and calls
// may run side by side (each store lookup takes the store's lock for itself).
#pragma once

#include "core/outbox/replay_policy.h"
#include "core/store/outbox_queue.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <functional>
#include <string>

#include <tl/expected.hpp>

namespace velto::core {

class Store;

struct PreparedReplay
{
    boost::json::value body;
    ReplayPolicy policy = ReplayPolicy::strict;
};

// What the executor reads besides the row.
struct ExecutorContext
{
    Store &store;
    int64_t clock_skew_seconds = 0;             // server minus local, at this moment
    std::function<std::string()> lan_device_id; // created on first use
    std::function<int64_t()> wall_ms;           // local wall clock; none: the system clock
    std::string branch_id;                      // the session's, whose zone dates are read in
};

// The item, or the refusal text (the row then ends dead without being sent).
[[nodiscard]] tl::expected<PreparedReplay, std::string>
outbox_execute_op(const ExecutorContext &context, const OutboxRow &row);
// The item as the row's first send had it when one was kept; else built and kept with the row
// before it goes, so a retry under the same key never sends another body (a later clock offset
// would move its times). For the sends to the service only.
[[nodiscard]] tl::expected<PreparedReplay, std::string>
outbox_prepare_send(const ExecutorContext &context, const OutboxRow &row);
// The same for a caller that keeps many bodies at once: a body built now is handed back in
// `to_keep` (left empty otherwise), and the caller keeps it with the row, in one transaction with
// the others (store_outbox_fix_bodies), before the request goes.
[[nodiscard]] tl::expected<PreparedReplay, std::string>
outbox_prepare_send(const ExecutorContext &context, const OutboxRow &row,
                    std::optional<std::string> &to_keep);

// Whether the item of this op reads what an acknowledgement writes (the id map, the ledger's
// rows), so that it cannot be built before the acknowledgements ahead of it have committed.
// True for an op the executor does not know.
[[nodiscard]] bool outbox_op_reads_acknowledged(const std::string &op_type);

// The queued ticket id, or the server's id once the id map holds one.
[[nodiscard]] std::string resolve_ticket_id(Store &store, const std::string &ticket_id);

// kv "device_code", made on first use from a new UUID (three upper-case hex digits).
[[nodiscard]] std::string checkout_device_code(Store &store);

} // namespace velto::core
