/*
 * Loads the linkable users through the API and reloads them when the realtime epoch of their path
 * changes.
 */
#include "dashboard_core/modules/modules_linkable_users.h"

#include "dashboard_core/data/data_core_providers.h"
#include "dashboard_core/query/query_lifetime.h"

#include "dashboard_api/generated/client_facade.h"

namespace velto::core {

namespace {
QCoro::Task<QList<api::LinkableUser>> loadLinkableUsers(platform::Ref ref)
{
    webCache(ref);
    (void)ref.watch(realtimeEpochProvider(QStringLiteral("/staff/employees/linkable")));
    // Read, not watched, so a new API object alone causes no reload. The local keeps it in reach
    // across the await.
    const auto api = ref.read(apiProvider);
    co_return co_await api->staff().linkableUsers();
}
} // namespace

const platform::FutureProvider<QList<api::LinkableUser>> staffLinkableUsersProvider{
    "staffLinkableUsersProvider", loadLinkableUsers, platform::kAutoDispose};

} // namespace velto::core
