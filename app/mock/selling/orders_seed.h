// The orders area's demo history on top of the core seed's: a month of delivery orders with the
// sales they produced, today's showcase sales (one per kind of order the order screens render),
// the counter till ("T2") of every branch and day with seeded sales, and the deductions of every
// line. Times count from the start of the mock clock's Cairo day, so today's showcase moves with
// the clock; everything else is fixed by the seed keys.
#pragma once

#include "mock/db.h"
#include "mock/selling/rules.h"

#include <QString>
#include <QStringView>

namespace velto::mock::selling {

// Fills "orders", "order_details", "delivery_orders" and the counter tills once: nothing happens
// when db already has an "order_details" table. Loads the selling seed first.
void loadOrdersSeed(MockDb &db, const SellingRules &rules);
// The id of a branch's counter till on a Cairo date.
[[nodiscard]] QString counterTill(QStringView branchKey, QStringView date);

} // namespace velto::mock::selling
