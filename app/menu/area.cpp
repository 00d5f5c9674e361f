#include "menu/area.h"

#include "menu/groups_page.h"

#include "shell/area.h"
#include "shell/router.h"
#include "state/routes/table.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

namespace velto::menu {

namespace {

shell::DashRoute groupsRoute()
{
    return shell::dashRoute(
        QStringLiteral("/menu/groups"), [](const shell::DashRouteContext &context) -> QWidget * {
            auto &container = platform::widgets::containerOf(context.parent);
            auto navigator = std::make_shared<platform::widgets::RouterNavigator>(
                container.read(shell::dashRouterProvider));
            return new GroupsPage(container, navigator, GroupEditorOpener(), context.parent);
        });
}

} // namespace

// The pages call no native rule yet; the bridge is part of every area's plug.
shell::DashArea catalogMenuArea(std::shared_ptr<bridge_client::DashboardBridge> /*bridge*/)
{
    shell::DashArea area;
    area.id = QStringLiteral("catalog_menu");
    area.routes = {groupsRoute()};
    const QString folder = state::areaStringFolder(area.id);
    area.stringAssets = {folder + QStringLiteral("en.json"), folder + QStringLiteral("ar.json")};
    return area;
}

} // namespace velto::menu
