// The demo service's inventory reports over the histories the other pages show: consumption from
// the recipe deductions of the orders sold, shrinkage from the losses the finalised stock counts
// found, purchase-order lead time, supplier spend and material cost trend from the received
// orders' deliveries, and the organisation's waste report from the waste log while the inventory
// demo answers only a branch's.
#pragma once

#include <QString>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <optional>
#include <vector>

namespace velto::mock {
class MockDb;
class MockServer;
} // namespace velto::mock

namespace velto::mock::reports {

// Epoch milliseconds; none leaves that side open. Both bounds count.
using InvBound = std::optional<qint64>;

// What the sold orders on the branches used up, by ingredient, most first; the value is absent
// when any use of the ingredient has no cost (packaging never has one).
[[nodiscard]] boost::json::array
inventoryConsumption(MockDb &db, const std::vector<QString> &branches, InvBound from, InvBound to);
// The shortfalls of the finalised counts, by reason ("unexplained" without one) and ingredient,
// largest first; a group with a line of unknown cost has no value.
[[nodiscard]] boost::json::array
inventoryShrinkage(MockDb &db, const std::vector<QString> &branches, InvBound from, InvBound to);
// The received purchase orders, by supplier, slowest first, with the mean over all of them.
[[nodiscard]] boost::json::object
inventoryLeadTime(MockDb &db, const std::vector<QString> &branches, InvBound from, InvBound to);

// What was spent with each supplier: the goods received on the branches in the period (a return
// takes its cost off), with the number of purchase orders delivered; most spent first.
[[nodiscard]] boost::json::array inventorySupplierSpend(MockDb &db,
                                                        const std::vector<QString> &branches,
                                                        InvBound from, InvBound to);
// The ingredients whose delivered unit cost rose at least three times running, steepest first.
// Deliveries of one ingredient within 48 hours of the last one counted are one purchase cycle.
[[nodiscard]] boost::json::array inventoryMaterialCostTrend(MockDb &db,
                                                            const std::vector<QString> &branches,
                                                            InvBound from, InvBound to);

void registerInventoryReportsMocks(MockServer &server);

} // namespace velto::mock::reports
