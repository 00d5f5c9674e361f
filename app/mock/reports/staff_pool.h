// The staff drinks report of the demo service: a branch's pool on one business day, its drinks
// over a range of business days and their summary, read from the drinks the orders seed keeps
// ("staff_drinks") and the settings area's pool rows, so the figures agree with the order sheet,
// the tills and the settings page. Reads only.
#pragma once

#include "mock/db.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <QString>

namespace velto::mock {
class MockServer;
}

namespace velto::mock::reports {

// allowance, used, remaining, over: a negative figure counts 0; remaining and over never both
// above 0.
[[nodiscard]] boost::json::object staffPoolState(qint64 allowance, qint64 used);
// The branch's drinks with from <= business_date <= to ("YYYY-MM-DD"), newest day first, then
// newest recorded, then id.
[[nodiscard]] boost::json::array staffDrinksIn(MockDb &db, const QString &branchId,
                                               const QString &from, const QString &to,
                                               bool overspentOnly);
[[nodiscard]] boost::json::object staffDrinksSummary(const boost::json::array &drinks);

void registerStaffPoolReportMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::reports
