// The demo equipment of the main organisation's branches: the Heliopolis branch plan (two saved
// versions), the kitchen stations of Zamalek and Heliopolis, category and item routing, routing
// modes and a few tickets still firing. Nothing here is random; every call builds fresh JSON, so
// a handler may change what it gets.
#pragma once

#include <QString>
#include <QStringView>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

namespace velto::mock::BranchPlanSeed {

inline constexpr qint64 kV1AtMs = 1788255000000; // 2026-09-01 09:30 UTC
inline constexpr qint64 kV2AtMs = 1789899300000; // 2026-09-20 10:15 UTC

[[nodiscard]] QString stationId(QStringView branchKey, QStringView stationKey);
[[nodiscard]] QString printerId(QStringView name);
[[nodiscard]] QString slotId(QStringView name);

// The later saved plan: counter and kitchen screen, three printers, bar and kitchen sections.
[[nodiscard]] boost::json::object heliopolisPlan(const QString &receiptIp);
// The earlier one: only the counter, and no screens in the sections.
[[nodiscard]] boost::json::object heliopolisV1(const QString &receiptIp);
[[nodiscard]] boost::json::array stations();
[[nodiscard]] boost::json::array categoryRoutes();
[[nodiscard]] boost::json::array itemRoutes();
[[nodiscard]] boost::json::array modes();
[[nodiscard]] boost::json::array ticketItems();

} // namespace velto::mock::BranchPlanSeed

namespace velto::mock {

class MockDb;

// The four kitchen routing tables (stations, category routes, per-item routes, routing modes),
// each seeded from the rows above only when the database has no table of that name: the branch
// plan and the kitchen routing settings share them, and whichever registers first decides.
void seedKitchenTablesIfAbsent(MockDb &db);

} // namespace velto::mock
