// The provider start-up fills with the areas, and the shell's prefetch table built from them.
#pragma once

#include "shell/area.h"

#include "platform/provider.h"

#include <memory>

namespace velto::shell {

// Empty until start-up installs the nine areas in boot order.
extern const platform::Provider<std::shared_ptr<const std::vector<DashArea>>> dashAreasProvider;

extern const platform::Provider<std::shared_ptr<const std::map<QString, DashPrefetch>>>
    routePrefetchesProvider;

} // namespace velto::shell
