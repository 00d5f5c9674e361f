#include "home/route.h"

#include "home/data.h"
#include "home/page.h"

#include "platform/widgets/providers.h"

namespace velto::home {

shell::DashRoute homeRoute()
{
    return shell::dashRoute(
        QStringLiteral("/"),
        [](const shell::DashRouteContext &context) -> QWidget * {
            return new HomeRoute(platform::widgets::containerOf(context.parent), context.parent);
        },
        prefetchHome);
}

shell::DashArea overviewArea()
{
    shell::DashArea area;
    area.id = QStringLiteral("overview");
    area.routes = {homeRoute()};
    area.stringAssets = state::areaStringAssets(area.id);
    return area;
}

} // namespace velto::home
