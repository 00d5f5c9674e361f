#include "admin/onboarding_refresh.h"

#include "admin/data/onboarding_steps.h"

#include "platform/provider_container.h"
#include "shell/services.h"
#include "state/catalog/menu_catalog.h"
#include "state/data/query_cache.h"
#include "state/data/stale_paths.h"
#include "state/scope/state.h"

namespace velto::admin {

OnbRefreshers onbRefreshers(platform::ProviderContainer &container, const QString &orgId)
{
    OnbRefreshers refreshers;
    // The marker holds the app's bus, not the container: safe after the page has gone.
    refreshers.status
        = [marker = state::StaleMarker(container, {onbStatusPath(orgId)})] { marker(); };
    refreshers.org = [container = &container, orgId] {
        container->invalidate(onbOrgProvider(orgId));
        container->invalidate(state::currentOrgProvider);
        container->invalidate(shell::publicBrandProvider);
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
