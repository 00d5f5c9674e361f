#include "admin/onboarding_refresh.h"

#include "admin/data/onboarding_steps.h"

#include "platform/provider_container.h"
#include "state/catalog/menu_catalog.h"
#include "state/data/query_cache.h"
#include "state/data/stale_paths.h"

namespace velto::admin {

OnbRefreshers onbRefreshers(platform::ProviderContainer &container, const QString &orgId)
{
    OnbRefreshers refreshers;
    // The marker holds the app's bus, not the container: safe after the page has gone.
    refreshers.status
        = [marker = state::StaleMarker(container, {onbStatusPath(orgId)})] { marker(); };
    // Every read of the organisation's record follows its path: the wizard's, the scope's and
    // the shell's brand.
    refreshers.org = [marker = state::StaleMarker(container, {QStringLiteral("/orgs/") + orgId})] {
        marker();
    };
    return refreshers;
}

void warmOnbStep(platform::ProviderContainer &container, const QString &orgId, int position)
{
    state::DashPrefetcher prefetcher(container);
    switch (onbStepAt(position)) {
    case OnbStep::orgProfile:
        prefetcher.warm(onbOrgProvider(orgId));
        break;
    case OnbStep::menuItems:
        prefetcher.warm(state::menuCategoriesProvider(orgId));
        break;
    case OnbStep::recipes:
        prefetcher.warm(state::orgMenuItemsProvider(orgId));
        prefetcher.warm(state::menuCategoriesProvider(orgId));
        break;
    default:
        break;
    }
}

} // namespace velto::admin
