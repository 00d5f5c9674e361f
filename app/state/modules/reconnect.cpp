/*
 * Listens to the offline epoch and, when it moves, invalidates the shell's providers, refreshes
 * the authorisation and announces the root path.
 */
#include "state/modules/reconnect.h"

#include "state/data/core_providers.h"
#include "state/modules/state.h"
#include "state/offline/state.h"

#include "platform/future.h"

namespace velto::state {

void listenForReconnect(const platform::Ref &ref)
{
    auto &container = ref.container();
    ref.listen(offlineEpochProvider, [&container](const int *previous, const int &next) {
        // Only an unchanged epoch is skipped; a call without a previous value goes through.
        if (previous && *previous == next)
            return;
        container.invalidate(branchesProvider);
        container.invalidate(currentOrgProvider);
        container.invalidate(orgsProvider);
        container.invalidate(orgModulesQueryProvider);
        container.invalidate(onboardingCompletedProvider);
        // Not awaited, so the announcement below may go out before the new authorisation has
        // arrived.
        platform::runDetached(container.notifier(authzProvider).refresh(), "authorisation refresh");
        container.read(realtimeBusProvider)->invalidate({QStringLiteral("/")});
    });
}

} // namespace velto::state
