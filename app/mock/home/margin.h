// The demo service's margin figures: the recipe cost of every seed item and size, the margin
// ledger of a window (revenue, cost, margin and signals per item and size, with totals) and the
// margin watch answer built from it.
#pragma once

#include "mock/home/sales.h"
#include "mock/home/sums.h"

#include <boost/json/object.hpp>

#include <optional>

namespace velto::mock::home {

// Piastres per unit, as the recipes cost it (`seed::menuUnitCost`); none outside the seed, for a
// size without a recipe or a cost, or a size the item lacks.
[[nodiscard]] std::optional<qint64> homeUnitCost(const QString &menuItemId, const QString &sizeKey);
// Seed items with a recipe.
[[nodiscard]] qint64 homeItemsWithRecipes();

struct MarginLedger
{
    qint64 signalCount = 0;
    std::vector<boost::json::object> rows;
    qint64 rowsCostUnknown = 0;
    boost::json::object totals;
};

// From the sums of the window and of the one before it (their items by first sale), against the
// margin target in force (a percent). Without `withCatalogue` only the sold sizes are rows.
[[nodiscard]] MarginLedger marginLedger(const SalesSums &current, const SalesSums &previous,
                                        bool hasStart, double targetPct = 60.0,
                                        bool withCatalogue = true);
[[nodiscard]] boost::json::object marginWatch(const QString &branchId, Bound from,
                                              const SalesSums &current, const SalesSums &previous,
                                              Bound to);

} // namespace velto::mock::home
