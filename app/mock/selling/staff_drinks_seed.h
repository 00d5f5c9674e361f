// The staff drinks pool's history of the first tenant's four branches, 1 September to 8 October
// 2026: one row per drink a member of staff took from the day's allowance, and for each drink
// rung on a till its order, so the staff drinks report, the order sheet and the tills agree. The
// draws are seeded per branch: every run gives the same rows and ids.
#pragma once

#include "mock/db.h"

#include <boost/json/object.hpp>

#include <QStringList>

#include <vector>

namespace velto::mock::selling {

struct StaffDrinksHistory
{
    std::vector<boost::json::object> drinks;
    std::vector<boost::json::object> orders;
};

// Built on first use, kept for the process.
[[nodiscard]] const StaffDrinksHistory &staffDrinksHistory();
// The generator itself, for a test that runs it twice.
[[nodiscard]] StaffDrinksHistory buildStaffDrinksHistory();
// The eight drinks the pool gives, in their order.
[[nodiscard]] QStringList staffPoolEligibleItemIds();
// The drinks as the "staff_drinks" table (when absent) and their orders in "orders", packed as
// the seed's orders are, their lines in "order_details", unless the first is there already.
void loadStaffDrinksSeed(MockDb &db);

} // namespace velto::mock::selling
