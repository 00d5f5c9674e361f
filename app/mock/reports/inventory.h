// The demo service's inventory reports, all over the reports' stock seed (the inventory demo's own
// tables, report_stock.h): consumption from the sales and waste the ingredient pages list, waste
// from the waste log, shrinkage from the finalised counts' shortfalls, and purchase-order lead
// time, supplier spend and material cost trend from the purchase orders received.
#pragma once

#include "mock/reports/report_stock.h"

#include <QString>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <vector>

namespace velto::mock {
class MockDb;
class MockServer;
} // namespace velto::mock

namespace velto::mock::reports {

using InvBound = StockBound;

// By reason and ingredient, largest first; the value is absent where a cost is unknown.
[[nodiscard]] boost::json::array
inventoryWasteReport(MockDb &db, const std::vector<QString> &branches, InvBound from, InvBound to);
// The shortfalls of the finalised counts, "unexplained" for a line without a reason.
[[nodiscard]] boost::json::array inventoryShrinkageReport(MockDb &db,
                                                          const std::vector<QString> &branches,
                                                          InvBound from, InvBound to);
// What was sold and wasted off the stock, by ingredient, most first.
[[nodiscard]] boost::json::array
inventoryConsumption(MockDb &db, const std::vector<QString> &branches, InvBound from, InvBound to);

// The received purchase orders, by supplier, slowest first, with the mean over all of them.
[[nodiscard]] boost::json::object
inventoryPoLeadTime(MockDb &db, const std::vector<QString> &branches, InvBound from, InvBound to);
// What was received from each supplier on the branches in the period (a return takes its cost
// off), with the number of purchase orders; most spent first.
[[nodiscard]] boost::json::array inventorySupplierSpend(MockDb &db,
                                                        const std::vector<QString> &branches,
                                                        InvBound from, InvBound to);
// The ingredients whose delivered unit cost rose at least three times running, steepest first.
[[nodiscard]] boost::json::array inventoryMaterialCostTrend(MockDb &db,
                                                            const std::vector<QString> &branches,
                                                            InvBound from, InvBound to);

void registerInventoryReportsMocks(MockServer &server);

} // namespace velto::mock::reports
