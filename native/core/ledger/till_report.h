// The ledger's side of the till parity check: the facts of a till report built from the till
// summary, the stored till record, the till's order numbers and its reconciliation lines (from
// the record, else from the service's stored answer to the close). Locks the store itself, a
// step at a time; callers must not hold it.
#pragma once

#include "core/error.h"
#include "core/ledger/parity.h"
#include "core/store/store.h"

#include <functional>
#include <optional>
#include <string>

namespace velto::core {

// Gives the display name of a reconciliation line's payment method.
using ParityNameResolver = std::function<std::string(const std::string &method)>;

// None when the ledger has no row for the till.
[[nodiscard]] CoreResult<std::optional<TillParityFacts>>
ledger_till_report_build(Store &store, const std::string &till_id,
                         const ParityNameResolver &name_resolver);

// The same, only for a till whose rows the ledger holds completely; none otherwise.
[[nodiscard]] CoreResult<std::optional<TillParityFacts>>
ledger_till_report(Store &store, const std::string &till_id,
                   const ParityNameResolver &name_resolver);

} // namespace velto::core
