// The deals of the organisation, the menu snapshot the offer editors pick from, and the deal
// writes; every combo or deal write marks the offers' six prefixes stale so what shows them reads
// again.
#pragma once

#include "api/client/menu_deals.h"
#include "api/client/menu_groups.h"
#include "api/client/menu_items.h"
#include "offers/data/menu_options.h"
#include "state/data/stale_paths.h"

#include "platform/provider_async.h"

#include <QCoroTask>

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace velto::platform {
class ProviderContainer;
} // namespace velto::platform

namespace velto::api {
class DashboardApi;
} // namespace velto::api

namespace velto::offers {

// What a combo or deal write makes stale: "/combos", "/deals", "/settings/combos",
// "/reports/bundles", "/menu-items", "/costing".
namespace stale {
[[nodiscard]] state::StalePaths offers();
} // namespace stale

// The organisation's deals (the key is its id; the service answers for the caller's).
extern const platform::Family<platform::FutureProvider<QList<api::DealRule>>, QString>
    dealsProvider;
extern const platform::FutureProvider<QList<api::Category>> offersCategoriesProvider;
// The pickers' snapshot over the shared menu items query. Never fails: a list still loading or
// failed counts as empty.
extern const platform::Provider<MenuOptions> menuOptionsProvider;

// The deal's own request: the update of deal `id`, or the deal made.
[[nodiscard]] QCoro::Task<api::DealRule> writeDeal(std::shared_ptr<api::DashboardApi> api,
                                                   std::optional<QString> id, api::DealWrite body);
// One branch's override of a deal, a request of its own: set to the flag, or removed (nullopt).
[[nodiscard]] QCoro::Task<> writeDealBranch(std::shared_ptr<api::DashboardApi> api, QString dealId,
                                            QString branchId, std::optional<bool> active);
[[nodiscard]] QCoro::Task<> deleteDeal(platform::ProviderContainer &container, QString id);

} // namespace velto::offers
