// The read-only figures of a till: the till report sheet, the shift summary and the stock
// deduction log, computed on request from the tills mock's tables.
#pragma once

#include "mock/db.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

namespace velto::mock::selling {

[[nodiscard]] boost::json::object tillReport(MockDb &db, const boost::json::object &till,
                                             qint64 nowMs);
[[nodiscard]] boost::json::object tillShiftSummary(MockDb &db, const boost::json::object &till);
[[nodiscard]] boost::json::array tillDeductions(MockDb &db, const QString &tillId);

} // namespace velto::mock::selling
