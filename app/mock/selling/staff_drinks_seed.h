// The staff drinks pool's history of the first tenant's four branches, 1 September to 8 October
// 2026: one row per drink a member of staff took from the day's allowance, and for each drink
// rung on a till its order, so the staff drinks report, the order sheet and the tills agree. The
// draws are seeded per branch: every run gives the same rows and ids.
#pragma once

#include "mock/db.h"

#include <boost/json/object.hpp>

#include <QStringList>

#include <map>

#include <vector>

namespace velto::mock::selling {

struct StaffDrinksHistory
{
    std::vector<boost::json::object> drinks;
    std::vector<boost::json::object> orders;
};

// The same rows packed, each as drawn: the orders without their lines, which are in
// orderDetails ({"id", "items"}) at the same index. Built on first use, kept for the process and
// shared by every service's tables (packed rows do not change).
struct StaffDrinksRows
{
    std::vector<MockPackedRowRef> drinks;
    std::vector<MockPackedRowRef> orders;
    std::vector<MockPackedRowRef> orderDetails;
    // The cash the drinks' orders put in each till's drawer, by till id.
    std::map<QString, qint64> cashByTill;
};
[[nodiscard]] const StaffDrinksRows &staffDrinksRows();
// Whether the order is one the staff pool rang: numbered from 500, apart from its till's own run.
[[nodiscard]] bool isStaffPoolOrder(const QString &orderId);

// The packed rows as JSON, the orders with their lines under "items", for the tests. Built on
// first use, kept for the process.
[[nodiscard]] const StaffDrinksHistory &staffDrinksHistory();
// The generator itself, for a test that runs it twice.
[[nodiscard]] StaffDrinksHistory buildStaffDrinksHistory();
// The eight drinks the pool gives, in their order.
[[nodiscard]] QStringList staffPoolEligibleItemIds();
// The drinks as the "staff_drinks" table (when absent) and their orders in "orders", packed as
// the seed's orders are, their lines in "order_details", unless the first is there already.
void loadStaffDrinksSeed(MockDb &db);
// A seed till closed before the drinks were rung on it counted its drawer without them: its
// stored count and declared cash take their cash in. The tills' own set-up runs it, once.
void countStaffDrinksInTills(MockDb &db);

} // namespace velto::mock::selling
