// The demo service's margin figures: the unit cost of every seed item and size, the margin
// ledger of a window (revenue, cost, margin and signals per item and size, with totals) and the
// margin watch answer built from it. UI thread only.
#pragma once

#include "mock/home/sales.h"

#include <boost/json/object.hpp>

#include <optional>

namespace velto::mock::home {

// Piastres per unit; none outside the seed, for an item without a recipe or a size it lacks.
[[nodiscard]] std::optional<qint64> homeUnitCost(const QString &menuItemId, const QString &sizeKey);
// Seed items outside the no-recipe list.
[[nodiscard]] qint64 homeItemsWithRecipes();

struct MarginLedger
{
    qint64 signalCount = 0;
    std::vector<boost::json::object> rows;
    qint64 rowsCostUnknown = 0;
    boost::json::object totals;
};

[[nodiscard]] MarginLedger marginLedger(MockSeed &seed, const MockRows &current,
                                        const MockRows &previous, bool hasStart);
[[nodiscard]] boost::json::object marginWatch(MockSeed &seed, const QString &branchId, Bound from,
                                              const MockRows &current, const MockRows &previous,
                                              Bound to);

} // namespace velto::mock::home
