// The providers start-up fills with the nine areas and the cross-area openers, and the shell's
// prefetch table built from them.
#pragma once

#include "shell/area.h"

#include "platform/provider.h"

#include <memory>

namespace velto::shell {

// Empty until start-up installs the nine areas in boot order.
extern const platform::Provider<std::shared_ptr<const std::vector<DashArea>>> dashAreasProvider;

// Every entry empty until start-up installs the selling and staff areas' openers.
extern const platform::Provider<std::shared_ptr<const AreaOpeners>> areaOpenersProvider;

extern const platform::Provider<std::shared_ptr<const std::map<QString, DashPrefetch>>>
    routePrefetchesProvider;

} // namespace velto::shell
