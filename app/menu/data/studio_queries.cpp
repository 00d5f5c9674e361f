/*
 * Loads one item's studio answer and registers the shared kAnyStudio path beside the item's own,
 * so an announcement for studios in general reloads it too.
 */
#include "menu/data/studio_queries.h"

#include "state/query/service_read.h"

namespace velto::menu {

namespace {

QCoro::Task<api::StudioAggregate> loadStudio(platform::Ref ref, QString itemId)
{
    const auto api = state::serviceRead(ref, MenuPaths::studio(itemId));
    state::readsPaths(ref, {QString::fromLatin1(MenuPaths::kAnyStudio)});
    return api->menu().getStudio(itemId);
}

} // namespace

const MenuQuery<api::StudioAggregate, QString> menuStudioProvider{"menuStudioProvider", loadStudio,
                                                                  platform::kAutoDispose};

} // namespace velto::menu
