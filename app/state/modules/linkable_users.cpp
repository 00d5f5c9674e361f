/*
 * Loads the linkable users for the provider, which drops them when nobody listens; watching the
 * realtime epoch of their path makes it load again.
 */
#include "state/modules/linkable_users.h"

#include "state/data/core_providers.h"
#include "state/query/lifetime.h"

#include "api/client/facade.h"

namespace velto::state {

namespace {
QCoro::Task<QList<api::LinkableUser>> loadLinkableUsers(platform::Ref ref)
{
    webCache(ref);
    (void)ref.watch(realtimeEpochProvider(QStringLiteral("/staff/employees/linkable")));
    // Ref is used only before the request suspends, not after it.
    const auto api = ref.read(apiProvider);
    co_return co_await api->staff().linkableUsers();
}
} // namespace

const platform::FutureProvider<QList<api::LinkableUser>> staffLinkableUsersProvider{
    "staffLinkableUsersProvider", loadLinkableUsers, platform::kAutoDispose};

} // namespace velto::state
