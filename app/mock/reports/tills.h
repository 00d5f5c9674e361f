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

// One answer row from a till, its movements (any order) and its orders.
[[nodiscard]] boost::json::object tillSessionRow(MockDb &db, const boost::json::object &till,
                                                 const MockRows &movements,
                                                 const std::vector<boost::json::object> &orders);

void registerTillsReportMocks(MockServer &server);

} // namespace velto::mock::reports
