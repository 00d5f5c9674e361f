// The cash method table: the cached payment-method catalogue ("catalog:payment_methods") as the
// ledger's builders read it, to tell whether a payment went into the drawer. Never fails: a
// missing, unreadable or non-array catalogue is an empty table, and "cash" alone is cash then.
#pragma once

#include "core/ledger/rows.h"
#include "core/ledger/views.h"

#include <string_view>
#include <vector>

namespace velto::core {

// The entries with a non-empty string id and name, in catalogue order, from its JSON text.
[[nodiscard]] std::vector<CashMethod> ledger_cash_methods_of(std::string_view catalogue);
// The table from the store, on a connection the caller holds (inside its transaction).
[[nodiscard]] std::vector<CashMethod> ledger_cash_method_table(LedgerDb &db);
// The same, taking the store's lock for the read.
[[nodiscard]] std::vector<CashMethod> ledger_cash_method_table(Store &store);

} // namespace velto::core
