// The replay of an entity's queued commands over its ledger row: a close over a till, a void
// over an order. The row keeps showing what the device did until the service confirms it.
#pragma once

#include "core/error.h"
#include "core/ledger/rows.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace velto::core {

// Re-applies, in seq order, the entity's pending and in-flight commands to its row and writes
// it back (keeping the server's version beside a server row, and the row's origin, srv_seq,
// peer_seq and acked mark). A refused ("dead") command no longer shapes the view: it waits for
// review in the outbox. On a connection the caller holds, inside its transaction; the first
// failure is answered and what ran stays for the caller's transaction to keep or undo.
[[nodiscard]] CoreResult<void> ledger_replay_pending_ops(LedgerDb &db, std::string_view entity_type,
                                                         const std::string &entity_id);

// A till closed by a queued command: status "closed", the close time unless one is set, the
// declared cash, and the held-order figures the request carries.
void till_json_apply_close(boost::json::value &raw, const std::string &closed_at,
                           int64_t closing_cash_declared, const boost::json::value &request);
// An order voided by a queued command.
void order_json_apply_void(boost::json::value &raw, const std::string &voided_at,
                           const std::string &reason, const std::optional<std::string> &note);

} // namespace velto::core
