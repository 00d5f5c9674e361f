// The operations report's add-on and waiter answers: the add-ons sold on the window's order lines
// (by add-on), and each waiter's sold orders, revenue, items and voids with how
// many of the window's orders carry a waiter at all.
#pragma once

#include "mock/db.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <optional>

namespace velto::mock::reports {

// Most sold first, then by name; at most `limit`.
[[nodiscard]] boost::json::array addonSales(MockDb &db, const std::vector<MockHeldRow> &orders,
                                            qint64 limit);
// Waiters by revenue, highest first; at most `limit` when one is given.
[[nodiscard]] boost::json::object waiterStats(MockDb &db, const std::vector<MockHeldRow> &orders,
                                              std::optional<qint64> limit);

} // namespace velto::mock::reports
