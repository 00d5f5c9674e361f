// The cash method table: the cached payment-method catalogue ("catalog:payment_methods") as the
// ledger's builders read it, to tell whether a payment went into the drawer. Never fails: a
// missing, unreadable or non-array catalogue is an empty table, and "cash" alone is cash then.
#pragma once

#include "core/ledger/rows.h"
#include "core/ledger/views.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace velto::core {

// The entries with a non-empty string id and name, in catalogue order, from its JSON text.
[[nodiscard]] std::vector<CashMethod> ledger_cash_methods_of(std::string_view catalogue);
// The same as the legacy migration reads it: a single stored method object is one item.
[[nodiscard]] std::vector<CashMethod> ledger_cash_methods_of_list(const std::string &catalogue);
// The table from the store, on a connection the caller holds (inside its transaction).
[[nodiscard]] std::vector<CashMethod> ledger_cash_method_table(LedgerDb &db);
// The same, taking the store's lock for the read.
[[nodiscard]] std::vector<CashMethod> ledger_cash_method_table(Store &store);

// The table read once and kept while the store's catalogues are unchanged: a caller that needs
// it for every row (the outbox's acknowledgements) neither reads nor parses it each time.
class LedgerCashMethodCache
{
public:
    // On the connection the caller holds; read again after any catalogue write.
    [[nodiscard]] const std::vector<CashMethod> &table(Store::Lock &lock);

private:
    uint64_t generation_ = 0; // 0: nothing kept (generations are unique across stores)
    std::vector<CashMethod> methods_;
};

} // namespace velto::core
