// The reports' stock seed: the inventory demo's own tables as the stock reports read them. Its
// suppliers, the catalogue's ingredients with their units and costs, the purchase orders received
// from those suppliers (the deliveries), the stock movements the ingredient pages list and the
// finalised counts: every stock report tells of the business the inventory pages show, and sees
// what was received, wasted or counted since the seed as soon as it is.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace velto::mock {
class MockDb;
} // namespace velto::mock

namespace velto::mock::reports {

inline constexpr qint64 kStockMinuteMs = 60'000;
inline constexpr qint64 kStockHourMs = 60 * kStockMinuteMs;
inline constexpr qint64 kStockDayMs = 24 * kStockHourMs;

// Epoch milliseconds; none leaves that side open. Both bounds count.
using StockBound = std::optional<qint64>;

// One line of a goods receipt: a delivery of a purchase order, or a return (a negative quantity).
struct ReportDelivery
{
    QString orderId;
    QString branchId;
    QString supplierId; // empty for an order without a supplier
    QString supplierName;
    QString ingredientId;
    QString ingredientName;
    qint64 receivedAt = 0; // epoch milliseconds
    double quantity = 0;   // in the catalogue's unit
    qint64 lineCost = 0;   // piastres
    // The cost per purchase unit its order line priced it at; the receipt's own when unknown.
    std::optional<qint64> unitCost;
};

// A purchase order received in full: created and received instants.
struct ReportReceivedOrder
{
    QString id;
    QString branchId;
    QString supplierId; // empty for an order without a supplier
    QString supplierName;
    qint64 createdAt = 0;
    qint64 receivedAt = 0;
};

// What the listed branches used of one ingredient: their sales and their waste off the stock.
struct ReportUse
{
    QString ingredientId;
    QString name;
    QString unit;
    double quantity = 0;
    // At each branch's cost per unit; none when a movement's cost is unknown.
    std::optional<double> value = 0.0;
};

// The goods receipts' lines of the listed branches received in the period, earliest first.
[[nodiscard]] std::vector<ReportDelivery>
reportDeliveries(MockDb &db, const std::vector<QString> &branches, StockBound from, StockBound to);
// The listed branches' orders received in the period, in the table's order.
[[nodiscard]] std::vector<ReportReceivedOrder>
reportReceivedOrders(MockDb &db, const std::vector<QString> &branches, StockBound from,
                     StockBound to);
// The sale and waste movements of the listed branches in the period, by ingredient in the order
// first met.
[[nodiscard]] std::vector<ReportUse>
reportStockUse(MockDb &db, const std::vector<QString> &branches, StockBound from, StockBound to);

// The delivered costs of each ingredient, one a purchase cycle: a delivery within 48 whole hours
// of the last cost taken is the same cycle. A return is no price paid.
struct ReportPriceRun
{
    QString ingredientId;
    QString name;
    QString supplierId;
    QString supplierName;
    std::vector<qint64> costs;
};
[[nodiscard]] std::vector<ReportPriceRun>
reportPriceRuns(MockDb &db, const std::vector<QString> &branches, StockBound from, StockBound to);
// The rises running at the end of the costs: how many, and what they put on the price, a percent
// (0 without a rise at the end).
[[nodiscard]] int reportRises(const std::vector<qint64> &costs);
[[nodiscard]] double reportRisePct(const std::vector<qint64> &costs);

// The supplier's name in the suppliers table; `fallback` for an unknown id.
[[nodiscard]] QString reportSupplierName(MockDb &db, const QString &id, const QString &fallback);

// Whether the branch is one of the listed.
[[nodiscard]] bool reportListed(const std::vector<QString> &branches, const QString &branchId);
// Whether the instant (epoch milliseconds) is in the period; an absent end leaves it open, and
// both ends count.
[[nodiscard]] bool reportWithin(qint64 at, StockBound from, StockBound to);

// Half away from zero, to that many decimals.
[[nodiscard]] double reportRound(double value, int digits = 1);

} // namespace velto::mock::reports
