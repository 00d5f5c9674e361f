// The operations report's item and teller answers: items sold across sizes, and each teller's
// orders, revenue, voids and tills, over the window's orders. The teller figures come from daily
// sums of the orders table (MockDayRollup), so a report adds up days rather than walking orders.
#pragma once

#include "mock/day_rollup.h"
#include "mock/home/sales.h"
#include "mock/home/sums.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <boost/json/array.hpp>

#include <memory>
#include <vector>

namespace velto::mock::reports {

// Sold items by menu item over every size, most sold first, then by name; lines without a menu
// item are left out, and every sale counts as a standalone one.
[[nodiscard]] boost::json::array combinedItems(const home::SalesSums &sums);

struct TellerSum
{
    QString tellerId;
    QString tellerName; // of the teller's last order in table order
    std::size_t first = 0;
    std::size_t last = 0;
    qint64 sold = 0;
    qint64 revenue = 0;
    qint64 voided = 0;
    // The tills met, kept as met and counted once each by tellerStats: a set per teller grown
    // day by day cost more per day the longer the window.
    std::vector<QString> tills;
    bool withoutTill = false; // the orders without a till count as one till together
};

// Tellers of any orders, sold or not; orders without a teller are left out.
struct TellerSums
{
    std::vector<TellerSum> tellers; // first met first once sorted

    void add(const boost::json::object &order, std::size_t position);
    void add(const TellerSums &other);

private:
    TellerSum &tellerOf(const QString &tellerId, std::size_t position);
    QHash<QString, std::size_t> m_at;
};

// The teller list: by revenue, highest first, tellers of equal revenue as first met.
[[nodiscard]] boost::json::array tellerStats(TellerSums sums);

// The teller sums of a service's orders table, made again when the table's revision moved on.
class TellerRollupCache
{
public:
    using Rollup = MockDayRollup<TellerSums>;
    [[nodiscard]] std::shared_ptr<const Rollup> of(MockDb &db);

private:
    std::shared_ptr<const Rollup> m_rollup;
    quint64 m_revision = 0;
};

} // namespace velto::mock::reports
