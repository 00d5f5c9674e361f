// The orders area's demo history on top of the core seed's: a month of delivery orders with the
// sales they produced, today's showcase sales (one per kind of order the order screens render),
// rung on the counter till ("T2") of every branch and day, and the deductions of every line. Times
// count from the start of the mock clock's Cairo day, so today's showcase moves with the clock;
// everything else is fixed by the seed keys.
#pragma once

#include "mock/db.h"
#include "mock/selling/rules.h"

#include <QString>
#include <QStringView>

namespace velto::mock::selling {

// Fills "orders", "order_details" and "delivery_orders" once: nothing happens when db already has
// an "order_details" table. Loads the selling seed first.
void loadOrdersSeed(MockDb &db, const SellingRules &rules);
// The tills area's rows of the counter tills the orders seed rang its sales on, made from those
// sales (open today, else closed on their cash legs); a till already there is kept.
void loadCounterTills(MockDb &db);
// The id of a branch's counter till on a Cairo date.
[[nodiscard]] QString counterTill(QStringView branchKey, QStringView date);

} // namespace velto::mock::selling
