// The demo service's waste: recording a branch's waste off its stock, and the waste report by
// reason and ingredient with its cost.
#pragma once

#include <QDateTime>
#include <QStringList>

#include <boost/json/array.hpp>

#include <optional>

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::inventory {

// The waste recorded (by created_at) within the bounds, each included, summed by reason (none
// counts as "other") and ingredient, most wasted first; a group with any line of unknown cost
// has no value.
[[nodiscard]] boost::json::array wasteReport(MockDb &db, const QStringList &branchIds,
                                             const std::optional<QDateTime> &from,
                                             const std::optional<QDateTime> &to);
// Rounds half up to whole piastres, as the report values its groups.
[[nodiscard]] qint64 wasteValueMinor(double value);

void registerWasteMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::inventory
