/*
 * When the offline epoch changes, drops the listed providers, refreshes the authorisation and
 * announces "/" on the realtime bus.
 */
#include "dashboard_core/modules/modules_reconnect.h"

#include "dashboard_core/data/data_core_providers.h"
#include "dashboard_core/modules/modules_state.h"
#include "dashboard_core/offline/offline_state.h"

#include "platform/platform_future.h"

namespace velto::core {

void listenForReconnect(const platform::Ref &ref)
{
    // The listener captures the container, not ref, which is only a parameter of this call.
    auto &container = ref.container();
    ref.listen(offlineEpochProvider, [&container](const int *previous, const int &next) {
        // Without a previous value the listener goes on as for a change.
        if (previous && *previous == next)
            return;
        container.invalidate(branchesProvider);
        container.invalidate(currentOrgProvider);
        container.invalidate(orgsProvider);
        container.invalidate(orgModulesQueryProvider);
        container.invalidate(onboardingCompletedProvider);
        // The listener cannot await the refresh, so it runs detached under a name.
        platform::runDetached(container.notifier(authzProvider).refresh(), "authorisation refresh");
        container.read(realtimeBusProvider)->invalidate({QStringLiteral("/")});
    });
}

} // namespace velto::core
