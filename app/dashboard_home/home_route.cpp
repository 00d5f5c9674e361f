/*
 * Describes the overview area as data: its single home route with page builder and prefetch, its
 * mock handlers and its string files.
 */
#include "dashboard_home/home_route.h"

#include "dashboard_home/home_data.h"
#include "dashboard_home/home_page.h"

#include "dashboard_mock_home/mock_home_handlers.h"
#include "platform/provider_widget.h"

namespace velto::home {

core::DashRoute homeRoute()
{
    return core::dashRoute(
        QStringLiteral("/"),
        [](const core::DashRouteContext &context) -> QWidget * {
            // The container comes from the parent widget, so the page shares the providers of the
            // tree it is placed in.
            return new HomeRoute(platform::containerOf(context.parent), context.parent);
        },
        prefetchHome);
}

core::DashArea overviewArea()
{
    core::DashArea area;
    area.id = QStringLiteral("overview");
    area.routes = {homeRoute()};
    area.registerMocks = mock::home::registerOverviewMocks;
    // Needs area.id to be set already, since the file paths derive from it.
    area.stringAssets = core::areaStringAssets(area.id);
    return area;
}

} // namespace velto::home
