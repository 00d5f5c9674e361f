// What each sold order line used up and what it cost: the recipe of the line's size as the menu
// catalogue derives it from the demo recipes (its own lines, its base's and its packaging rule's).
// Every line the orders mock hands out passes through withDeductions.
#pragma once

#include "mock/db.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

namespace velto::mock::selling {

// The line with "deductions_snapshot", "cost_missing", "line_cost" and "unit_cost"; unchanged
// for a combo header, a line that already has deductions and a line of an unknown item. Packaging
// is deducted without a cost and stays out of the line's cost.
[[nodiscard]] boost::json::object withDeductions(const boost::json::object &line);

// An order's lines as the orders answers hand them out: the ones stored in "order_details" (the
// orders the demo makes as it starts), else the order row's own "items", else the seed's drawn
// lines with their deductions. Every answer that lists an order's lines reads them here.
[[nodiscard]] boost::json::array orderLinesJson(MockDb &db, const QString &orderId);

} // namespace velto::mock::selling
