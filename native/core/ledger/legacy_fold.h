// The one-time move of what builds before the till ledger kept (JSON caches in the key-value
// table, whole till records, queued commands without an entity) into the ledger tables. Runs
// inside the ledger schema's step 4, on the connection and in the transaction it holds; any
// failure undoes the whole step, and the next open runs it again.
#pragma once

#include "core/error.h"
#include "core/ledger/rows.h"
#include "core/ledger/views.h"

#include <SQLiteCpp/Database.h>

#include <boost/json/value.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velto::core {

// kv read on a connection the caller holds (no store lock).
[[nodiscard]] CoreResult<std::optional<std::string>> migrate_kv_get(SQLite::Database &db,
                                                                    const std::string &key);

// Lenient readers of stored JSON: unparsable text is null; null gives no items, an array its
// items, any other value a list of one.
[[nodiscard]] std::vector<boost::json::value> json_as_list(const std::string &text);
// Legacy refund lines as ledger refund lines (item_name, quantity, amount, restock).
[[nodiscard]] boost::json::array legacy_refund_lines(const boost::json::array &lines);

// One cached payment method, as the catalogue cache holds it.
struct PaymentMethod
{
    std::string id;
    std::string name;
    bool is_cash = false;
    bool is_active = true;
    std::optional<std::string> created_at;
};
// Items with a non-empty string id and name, in order.
[[nodiscard]] std::vector<PaymentMethod>
payment_methods_from_json(const std::vector<boost::json::value> &items);

// Copies cache:tills, till order and cash lists, order documents, till reports and refunds into
// the ledger; rows already held are never overwritten. Writes nothing to kv, deletes nothing.
[[nodiscard]] CoreResult<void> ledger_fold_legacy_caches(LedgerDb &ledger,
                                                         const std::string &device_branch);

// Copies every "till:rec:<id>" record the ledger lacks into ledger_tills.
[[nodiscard]] CoreResult<void> ledger_fold_till_records(LedgerDb &ledger);

// Gives each queued command that touches the ledger its entity (outbox entity_type and
// entity_id), creates the local row the command implies when the ledger has none, and replays
// the entity's queued commands over it.
[[nodiscard]] CoreResult<void>
ledger_fold_queued_ops(LedgerDb &ledger, const std::string &device_branch,
                       const std::vector<CashMethod> &methods,
                       const std::map<std::string, std::string> &teller_names);

} // namespace velto::core
