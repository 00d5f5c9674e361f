/*
 * Sends the pending price cells of a branch as separate requests and gathers one result per cell.
 * The requests share a single result list, and each writes only to the slot of its own index. Once
 * the bulk run ends, the override reads are marked stale.
 */
#include "menu/data/pricing_save.h"

#include "menu/data/items_data.h"
#include "menu/data/menu_queries.h"

#include "api/client/menu.h"
#include "state/data/core_providers.h"

#include <functional>
#include <memory>

namespace velto::menu {

namespace {

using PricingResults = std::shared_ptr<QList<PricingCellResult>>;

QCoro::Task<void> sendPricingCell(std::shared_ptr<api::DashboardApi> api, PricingResults results,
                                  QString branchId, int index)
{
    const std::optional<CellPlan> plan = planCell((*results)[index].cell, branchId);
    if (!plan)
        co_return;
    try {
        if (plan->put)
            (void)co_await api->menu().putPriceOverride(plan->request);
        else
            co_await api->menu().deletePriceOverride(plan->request);
    } catch (...) {
        (*results)[index].error = std::current_exception();
    }
}

} // namespace

QCoro::Task<QList<PricingCellResult>> sendPricingCells(platform::ProviderContainer &container,
                                                       QList<PendingCell> pending, QString branchId)
{
    const auto api = container.read(state::apiProvider);
    auto results = std::make_shared<QList<PricingCellResult>>();
    QList<int> order;
    for (qsizetype i = 0; i < pending.size(); ++i) {
        // Every slot is appended before the first request starts, so the list never grows while
        // requests write into it by index.
        results->append(PricingCellResult{pending[i], nullptr});
        order << int(i);
    }
    std::function<QCoro::Task<void>(int)> send = [api, results, branchId](int index) {
        return sendPricingCell(api, results, branchId, index);
    };
    (void)co_await runBulk<int>(std::move(order), std::move(send));
    // Runs even when some requests failed, because the others may already have changed what is
    // stored.
    state::markStale(container, stale::pricingOverrides());
    co_return *results;
}

} // namespace velto::menu
