// The till sessions report: one row per till of the chosen branches opened within the period,
// with its sales and the drawer's cash movements, by the tills area's own cash rules.
#pragma once

#include "mock/db.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <vector>

namespace velto::mock {
class MockServer;
}

namespace velto::mock::reports {

// More sessions than this in one answer refuse the range.
inline constexpr std::size_t kTillSessionsCap = 5000;

// What a till's orders add to its row, summed order by order as they are read.
struct TillSales
{
    qint64 sales = 0;
    qint64 count = 0;
    qint64 cash = 0;
    // The tills area's rule, so the drawer matches the till's own page: voided and refunded
    // orders take no part, and tips are not the drawer's.
    void add(const boost::json::object &order);
};

// One answer row from a till, its movements (any order) and its orders' sums.
[[nodiscard]] boost::json::object tillSessionRow(MockDb &db, const boost::json::object &till,
                                                 const MockRows &movements, const TillSales &sold);

void registerTillsReportMocks(MockServer &server);

} // namespace velto::mock::reports
