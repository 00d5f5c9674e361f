// Staff drinks kept per branch and business day so the selling screens can count a person's
// drinks without the network: one row per drink, written whole by whoever has the newest copy.
// On a connection the caller holds locked.
#pragma once

#include "core/error.h"
#include "core/ledger/rows.h"

#include <boost/json/value.hpp>

#include <optional>
#include <string>

namespace velto::core {

// The stored drink; none without a row or when its JSON does not parse.
[[nodiscard]] CoreResult<std::optional<boost::json::value>>
ledger_staff_drink_raw(LedgerDb &db, const std::string &id);

// Upserts the drink ("local" from this device, "server" from the service); a drink without a
// non-empty id, branch_id or business_date is skipped.
[[nodiscard]] CoreResult<void> ledger_put_staff_drink(LedgerDb &db, const boost::json::value &drink,
                                                      const std::string &origin);

} // namespace velto::core
