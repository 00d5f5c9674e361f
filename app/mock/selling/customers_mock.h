// The customers and loyalty routes of the demo service: the customer list and search with its
// export limit, one customer with recent orders and merge history, create, edit, merge, erase,
// a customer's addresses and bookings; the loyalty settings, member card and ledger, leaving the
// programme, manual adjustments, the wallet pass tools, and a fallback order sheet.
#pragma once

#include "mock/db.h"
#include "mock/selling/rules.h"
#include "mock/server.h"

#include <QString>

#include <memory>
#include <optional>

namespace velto::mock::selling {

// Loads the customers seed and registers the customers answers, with the loyalty and order sheet
// answers as fallbacks that yield to the areas owning them.
void registerCustomersMocks(MockServer &server, MockDb &db, SellingRules rules);

// The digits of a search text that can match a phone: Arabic-Indic digits read as ASCII, a
// leading "00" or "0" dropped; nullopt when fewer than three digits are left.
[[nodiscard]] std::optional<QString> customerSearchDigits(const QString &text);

} // namespace velto::mock::selling
