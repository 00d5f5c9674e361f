// The operations report's add-on and waiter answers: the add-ons sold on the window's order lines
// (by add-on), and each waiter's sold orders, revenue, items and voids with how
// many of the window's orders carry a waiter at all.
#pragma once

#include "mock/db.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <optional>

namespace velto::mock::reports {

struct OpsWaiter
{
    QString id;   // the person's seeded user id
    QString name; // the person's full name
};

// The waiter the seed credits with one of its dine-in orders: a share of each branch's orders
// drawn from the order's id, at Zamalek among its two floor staff, elsewhere the branch manager.
// None for an order outside the seed's history, of another type or branch, or drawn without one.
[[nodiscard]] std::optional<OpsWaiter> opsWaiterOf(MockDb &db, const boost::json::object &order);

// Most sold first, then by name; at most `limit`.
[[nodiscard]] boost::json::array addonSales(MockDb &db, const std::vector<MockHeldRow> &orders,
                                            qint64 limit);
// Waiters by revenue, highest first; at most `limit` when one is given. An order's own waiter_id
// credits it where the seed does not.
[[nodiscard]] boost::json::object waiterStats(MockDb &db, const std::vector<MockHeldRow> &orders,
                                              std::optional<qint64> limit);

} // namespace velto::mock::reports
