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

// The deal through `api`, then each branch request in order through `branchesApi` (requests of
// their own, never folded into the deal's); `saved` holds the deal once its own request
// succeeded, also when a branch request then fails (the failure is thrown after, the offers
// marked stale first: the deal did change).
[[nodiscard]] QCoro::Task<api::DealRule>
saveDeal(platform::ProviderContainer &container, std::shared_ptr<api::DashboardApi> api,
         std::shared_ptr<api::DashboardApi> branchesApi, std::optional<QString> id,
         api::DealWrite body, QList<std::pair<QString, std::optional<bool>>> branches,
         std::shared_ptr<std::optional<api::DealRule>> saved);
[[nodiscard]] QCoro::Task<> deleteDeal(platform::ProviderContainer &container, QString id);

} // namespace velto::offers
