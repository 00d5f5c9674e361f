/*
 * Gives the list of areas an empty default and derives the prefetch table from it by watching, so
 * a change of the list makes the table again.
 */
#include "shell/area_providers.h"

namespace velto::shell {

const platform::Provider<std::shared_ptr<const std::vector<DashArea>>> dashAreasProvider{
    "dashAreasProvider",
    [](const platform::Ref &) { return std::make_shared<const std::vector<DashArea>>(); }};

const platform::Provider<std::shared_ptr<const std::map<QString, DashPrefetch>>>
    routePrefetchesProvider{"routePrefetchesProvider", [](const platform::Ref &ref) {
                                return std::make_shared<const std::map<QString, DashPrefetch>>(
                                    prefetchTable(*ref.watch(dashAreasProvider)));
                            }};

} // namespace velto::shell
