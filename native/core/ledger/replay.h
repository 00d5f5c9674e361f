// The replay of an entity's queued commands over its ledger row: a close over a till, a void
// over an order. The row keeps showing what the device did until the service confirms it.
#pragma once

#include "core/error.h"

#include <SQLiteCpp/Database.h>

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace velto::core {

// Re-applies, in seq order, the entity's pending, in-flight and dead commands to its row and
// writes it back (keeping the server's version beside a server row, and the row's acked mark).
// On a connection the caller holds, inside its transaction.
[[nodiscard]] CoreResult<void> ledger_replay_pending_ops(SQLite::Database &db,
                                                         const std::string &entity_type,
                                                         const std::string &entity_id);

// A till closed by a queued command: status "closed", the close time unless one is set, the
// declared cash, and the held-order figures the request carries.
void till_json_apply_close(boost::json::value &raw, const std::string &closed_at,
                           int64_t closing_cash_declared, const boost::json::value &request);
// An order voided by a queued command.
void order_json_apply_void(boost::json::value &raw, const std::string &voided_at,
                           const std::string &reason, const std::optional<std::string> &note);

} // namespace velto::core
