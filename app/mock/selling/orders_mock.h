// The orders routes of the demo service: the order list with its filters, paging and summary, one
// order's full view, the export with lines, payments and ingredient costs, voiding, one delivery
// order, the delivery sales report, and the menu item read the order screens need (only when no
// other area serves it).
#pragma once

#include "mock/db.h"
#include "mock/selling/rules.h"
#include "mock/server.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <optional>

namespace velto::mock::selling {

// Loads the orders seed, then registers the routes.
void registerOrdersMocks(MockServer &server, MockDb &db, const SellingRules &rules);

// The delivery sales report over delivery order rows, channels "in_mall" then "outside"; from
// and to are echoed when given.
[[nodiscard]] boost::json::object
deliverySalesOf(const MockRows &rows, std::optional<qint64> fromMs, std::optional<qint64> toMs);
// The sum of the refunds recorded against an order ("order_refunds", "legal_refunds").
[[nodiscard]] qint64 refundedOn(MockDb &db, const QString &orderId);

} // namespace velto::mock::selling
