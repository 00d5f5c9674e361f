/*
 * Ties the path "/" to a builder that makes a HomeRoute with the container found from the parent
 * widget, and hands over prefetchHome beside it.
 */
#include "home/route.h"

#include "home/data/home_queries.h"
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

} // namespace velto::home
