// The reads of one count: the count with its lines, and the variance report of
// a finalised one; and what a count write makes stale.
#pragma once

#include "inventory/data/inventory_queries.h"

#include "api/client/stocktakes.h"

#include <QString>

namespace velto::inventory {

namespace paths {
// "/stocktakes/{id}": an invalidation of "/stocktakes" reaches it, one of
// "/inventory" does not.
[[nodiscard]] QString stocktake(const QString &stocktakeId);
[[nodiscard]] QString varianceReport(const QString &stocktakeId);
} // namespace paths

namespace stale {
// A count's lines saved: the count, and the counts lists that show how much of it is counted.
[[nodiscard]] state::StalePaths countLines(const QString &stocktakeId);
} // namespace stale

extern const InventoryQuery<api::StocktakeFull> stocktakeProvider;
extern const InventoryQuery<api::VarianceReport> varianceReportProvider;

} // namespace velto::inventory
