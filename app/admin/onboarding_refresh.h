// The two refreshes a set-up step runs after it changed something, bound to the container rather
// than to a widget: a dialog or a save may end after the step that started it has gone.
#pragma once

#include "platform/provider.h"

#include <QString>

#include <functional>

namespace velto::admin {

struct OnbRefreshers
{
    // Marks the organisation's onboarding status stale on the realtime bus: it is read again.
    std::function<void()> status;
    // Marks the organisation's record stale: the wizard, the scope and the shell's brand read it
    // again.
    std::function<void()> org;
};

[[nodiscard]] OnbRefreshers onbRefreshers(platform::ProviderContainer &container,
                                          const QString &orgId);

// Starts loading what a step's body reads first.
void warmOnbStep(platform::ProviderContainer &container, const QString &orgId, int position);

} // namespace velto::admin
