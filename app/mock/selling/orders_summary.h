// The summary of an order list (completed and voided counts, revenue, discounts, tips, delivery
// and channel figures, items sold) as sums that add up, and their daily rollup over the orders
// table: a list scoped only by branch and window takes its summary from whole days instead of
// walking every order's lines.
#pragma once

#include "mock/day_rollup.h"
#include "mock/db.h"

#include <QSet>
#include <QString>

#include <boost/json/object.hpp>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace velto::mock::selling {

// An order line as the items-sold count reads it: its menu item id in lower case and quantity.
using CountedLine = std::pair<QString, qint64>;
// The counted lines of an order by its id (combo lines left out).
using CountedLinesOf = std::function<std::vector<CountedLine>(const QString &orderId)>;

struct OrderSummarySums
{
    qint64 completed = 0, revenue = 0, discounts = 0, tips = 0, voided = 0;
    qint64 deliveryOrders = 0, deliveryRevenue = 0, deliveryFees = 0;
    qint64 mallOrders = 0, mallRevenue = 0, mallFees = 0;
    qint64 outsideOrders = 0, outsideRevenue = 0, outsideFees = 0;
    qint64 lineItems = 0;
    // Lower-case menu item id → quantity, by id: a flat list, as every branch's day keeps one.
    std::vector<std::pair<QString, qint64>> itemsSold;

    void add(const boost::json::object &order, const CountedLinesOf &lines);
    void add(const OrderSummarySums &other);
    // Gives back the spare room of sums kept to be read.
    void compact() { itemsSold.shrink_to_fit(); }
    // The list's "summary", items sold without the excluded (lower-case) menu items.
    [[nodiscard]] boost::json::object json(const QSet<QString> &exclude) const;
};

// The rollup of the orders table's rows as they are now, in branches' calendar days.
class OrderSummaryRollup
{
public:
    OrderSummaryRollup(const std::vector<MockHeldRow> &orders, MockDb &db, CountedLinesOf lines);

    // The sums of the orders on the branches created within [from, to] (every order of theirs
    // without a bound).
    [[nodiscard]] OrderSummarySums sumsIn(const std::vector<QString> &branchIds,
                                          std::optional<qint64> from,
                                          std::optional<qint64> to) const;

private:
    MockDayRollup<OrderSummarySums> m_days;
};

// The rollup of a service's orders table, made again when its revision or that of the order
// details moved on.
class OrderSummaryRollupCache
{
public:
    [[nodiscard]] std::shared_ptr<const OrderSummaryRollup> of(MockDb &db,
                                                               const CountedLinesOf &lines);

private:
    std::shared_ptr<const OrderSummaryRollup> m_rollup;
    std::pair<quint64, quint64> m_revision; // of the orders and of their details
};

} // namespace velto::mock::selling
