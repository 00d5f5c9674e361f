// The staff drinks report of the demo service: a branch's pool on one business day, its drinks
// over a range of business days and their summary, read from the drinks the orders seed keeps
// ("staff_drinks") and the settings area's pool rows, so the figures agree with the order sheet,
// the tills and the settings page. Reads only.
#pragma once

#include "mock/db.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <QString>

#include <optional>

namespace velto::mock {
class MockRequest;
class MockServer;
} // namespace velto::mock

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

// The request rules the staff drinks and bundles reports share. A date query parameter: absent,
// nothing (400 "missing field" when required); else "YYYY-MM-DD" of a day the calendar has, or 400.
[[nodiscard]] std::optional<QString> reportDateParam(const MockRequest &request,
                                                     const QString &name, bool required = false);
// A branch of the first tenant, or of the third for its own organisation (403 otherwise); any
// other id is 404 "Branch not found".
void requireKnownReportBranch(const MockRequest &request, const QString &branchId);

void registerStaffPoolReportMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::reports
