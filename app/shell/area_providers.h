// The providers start-up fills with the nine areas and the cross-area openers, and the shell's
// prefetch table built from them.
#pragma once

#include "shell/area.h"

#include "platform/provider.h"

#include <memory>

namespace velto::shell {

// Empty until start-up installs the nine areas in boot order.
inline const platform::Provider<std::shared_ptr<const std::vector<DashArea>>> dashAreasProvider{
    "dashAreasProvider",
    [](const platform::Ref &) { return std::make_shared<const std::vector<DashArea>>(); }};

// Every entry empty until start-up installs the selling and staff areas' openers.
inline const platform::Provider<std::shared_ptr<const AreaOpeners>> areaOpenersProvider{
    "areaOpenersProvider",
    [](const platform::Ref &) { return std::make_shared<const AreaOpeners>(); }};

inline const platform::Provider<std::shared_ptr<const std::map<QString, DashPrefetch>>>
    routePrefetchesProvider{"routePrefetchesProvider", [](const platform::Ref &ref) {
                                return std::make_shared<const std::map<QString, DashPrefetch>>(
                                    prefetchTable(*ref.watch(dashAreasProvider)));
                            }};

} // namespace velto::shell
