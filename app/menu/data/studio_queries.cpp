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

QCoro::Task<api::MenuItemFull> loadMenuItem(platform::Ref ref, QString itemId)
{
    const auto api = state::serviceRead(ref, MenuPaths::menuItem(itemId));
    return api->menu().getMenuItem(itemId);
}

} // namespace

const MenuQuery<api::StudioAggregate, QString> menuStudioProvider{"menuStudioProvider", loadStudio,
                                                                  platform::kAutoDispose};
const MenuQuery<api::MenuItemFull, QString> studioMenuItemProvider{
    "studioMenuItemProvider", loadMenuItem, platform::kAutoDispose};

} // namespace velto::menu
