// Daily sums of the orders table, so a report adds up a few dozen days instead of walking every
// order. A day holds a branch's orders of one calendar day in the branch's zone, with its sums and
// the span its orders were created in: a window that covers that span takes the day's sums, one
// that cuts it walks the day's own orders. Either way the answer is the walk's, in the walk's
// order. Built off the UI thread once the demo tables are loaded, again after the table changes.
#pragma once

#include "mock/day_rollup.h"
#include "mock/home/sums.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace velto::mock::home {

class SalesRollup
{
public:
    // From the rows as they are now, in table order, with their lines; each branch's days in
    // zoneOf(branch id).
    SalesRollup(const std::vector<MockHeldRow> &orders, std::shared_ptr<const OrderLines> lines,
                const std::function<QString(const QString &branchId)> &zoneOf);

    // The sums of the orders on the branches within [from, to] (ordersIn's orders), methods and
    // items by first sale.
    [[nodiscard]] SalesSums sumsIn(const std::vector<QString> &branchIds, Bound from,
                                   Bound to) const;
    // salesPeriods over the same orders.
    [[nodiscard]] std::map<QString, SalesSums> periodsIn(const std::vector<QString> &branchIds,
                                                         Bound from, Bound to,
                                                         const QString &granularity,
                                                         const QString &zone) const;

private:
    MockDayRollup<SalesSums> m_days;
};

// The rollup of a service's orders table, made again when the table or the lines moved on. Any
// thread: a second ask while one builds waits for that build.
class SalesRollupCache
{
public:
    // The rollup of the table now; built here when none matches the revisions of the orders and
    // of the stored lines.
    [[nodiscard]] std::shared_ptr<const SalesRollup> of(MockDb &db);

private:
    std::mutex m_mutex;
    std::shared_ptr<const SalesRollup> m_rollup;
    std::pair<quint64, quint64> m_revisions;
};

// The one cache of db's daily sums that the home answers and the reports share: built once per
// change of the orders, whichever asks first.
[[nodiscard]] std::shared_ptr<SalesRollupCache> salesRollupsOf(MockDb &db);

} // namespace velto::mock::home
