// The service's answer to a replayed command folded into the ledger row the command touched, so
// the device shows the service's version at once; answers the change topics the write concerns
// (always starting with "outbox"). On the drain's connection, inside the transaction in which it
// marks the command acknowledged.
#pragma once

#include "core/error.h"
#include "core/ledger/rows.h"
#include "core/ledger/views.h"
#include "core/store/outbox_queue.h"

#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <vector>

namespace velto::core {

[[nodiscard]] CoreResult<std::vector<std::string>>
ledger_fold_replay_outcomes(LedgerDb &db, const OutboxRow &op,
                            const std::optional<boost::json::value> &answer,
                            const std::vector<CashMethod> &methods);

// One order answer into the order row `key`: the answer over the stored view, the key kept as
// idempotency_key, cash flags of legs and tip filled, written as acknowledged, and the order's
// commands still queued replayed over it.
[[nodiscard]] CoreResult<void> ledger_fold_order_answer(LedgerDb &db, const std::string &key,
                                                        const boost::json::value &answer,
                                                        const std::vector<CashMethod> &methods);

// Keeps the service's full order (with its items) for the order sheet.
[[nodiscard]] CoreResult<void> order_details_put(LedgerDb &db, const std::string &order_id,
                                                 const boost::json::value &answer);

// A copy of the base (an empty object without one) with the overlay's top-level members
// written over it; a base that is no object comes back unchanged.
[[nodiscard]] boost::json::value json_overlay_members(const std::optional<boost::json::value> &base,
                                                      const boost::json::value &overlay);

} // namespace velto::core
