// The demo service's inventory reports, all over the reports' stock seed: waste and shrinkage from
// the seeded losses of the demo tenant's branches, consumption from the ingredients' daily use,
// purchase-order lead time, supplier spend and material cost trend from the seeded deliveries,
// and low stock from what each branch has on hand.
#pragma once

#include <QString>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace velto::mock {
class MockDb;
class MockServer;
} // namespace velto::mock

namespace velto::mock::reports {

struct ReportDelivery;

// Epoch milliseconds; none leaves that side open. Both bounds count.
using InvBound = std::optional<qint64>;

// One seeded loss: thrown away (waste) or found missing at a stock count (shrinkage).
struct StockLoss
{
    QString branchId;
    std::string_view ingredientKey;
    std::optional<QString> reason;
    qint64 at = 0;
    double quantity = 0; // two decimals, in the ingredient's unit
};

// Built once; the same on every run.
[[nodiscard]] const std::vector<StockLoss> &inventoryWaste();
[[nodiscard]] const std::vector<StockLoss> &inventoryShrinkage();

// By reason and ingredient, largest first; the value is absent for an ingredient without a price.
[[nodiscard]] boost::json::array inventoryWasteReport(const std::vector<QString> &branches,
                                                      InvBound from, InvBound to);
// The same, "unexplained" for a count without a reason.
[[nodiscard]] boost::json::array inventoryShrinkageReport(const std::vector<QString> &branches,
                                                          InvBound from, InvBound to);
// The daily use over the selling days of the last 30 (scaled per branch) plus the waste, by
// ingredient, most first.
[[nodiscard]] boost::json::array inventoryConsumption(const std::vector<QString> &branches,
                                                      InvBound from, InvBound to);

// The received purchase orders, by supplier, slowest first, with the mean over all of them.
[[nodiscard]] boost::json::object inventoryPoLeadTime(const std::vector<QString> &branches,
                                                      InvBound from, InvBound to);
// The ingredients at or below their minimum on each branch, by branch name then ingredient name.
[[nodiscard]] boost::json::array inventoryLowStock(MockDb &db,
                                                   const std::vector<QString> &branches);

// What was spent with each supplier on the branches in the period, with the number of purchase
// orders; most spent first.
[[nodiscard]] boost::json::array inventorySupplierSpend(const std::vector<QString> &branches,
                                                        InvBound from, InvBound to);
// The ingredients whose delivered unit cost rose at least three times running, steepest first.
// Deliveries of one ingredient within 48 hours of the last one counted are one purchase cycle.
[[nodiscard]] boost::json::array inventoryMaterialCostTrend(const std::vector<QString> &branches,
                                                            InvBound from, InvBound to);
// The same over the given deliveries, earliest received first.
[[nodiscard]] boost::json::array materialCostTrendOf(std::span<const ReportDelivery> deliveries,
                                                     const std::vector<QString> &branches,
                                                     InvBound from, InvBound to);

void registerInventoryReportsMocks(MockServer &server);

} // namespace velto::mock::reports
