/*
 * Builds the service paths of one count and its variance report, and defines the auto-disposed
 * providers that read them. The loaders and the list of stale paths take their paths from the same
 * functions, so a saved count names the very path its read was made under.
 */
#include "inventory/data/count_queries.h"

#include "state/query/service_read.h"

#include "api/client/facade.h"

#include <QCoroTask>

namespace velto::inventory {

namespace paths {

QString stocktake(const QString &stocktakeId)
{
    return QStringLiteral("/stocktakes/") + stocktakeId;
}

QString varianceReport(const QString &stocktakeId)
{
    // Lies under the count's own path: id "42" gives "/stocktakes/42/variance-report".
    return stocktake(stocktakeId) + QStringLiteral("/variance-report");
}

} // namespace paths

state::StalePaths stale::countLines(const QString &stocktakeId)
{
    return {paths::stocktake(stocktakeId), QStringLiteral("/stocktakes/branches")};
}

namespace {

QCoro::Task<api::StocktakeFull> loadStocktake(platform::Ref ref, QString stocktakeId)
{
    // This path has to stay the one countLines() lists, or a save would no longer reach this read.
    const auto api = state::serviceRead(ref, paths::stocktake(stocktakeId));
    return api->stocktakes().getStocktake(stocktakeId);
}

QCoro::Task<api::VarianceReport> loadVarianceReport(platform::Ref ref, QString stocktakeId)
{
    const auto api = state::serviceRead(ref, paths::varianceReport(stocktakeId));
    return api->stocktakes().varianceReport(stocktakeId);
}

} // namespace

const InventoryQuery<api::StocktakeFull> stocktakeProvider{"stocktakeProvider", loadStocktake,
                                                           platform::kAutoDispose};
const InventoryQuery<api::VarianceReport> varianceReportProvider{
    "varianceReportProvider", loadVarianceReport, platform::kAutoDispose};

} // namespace velto::inventory
