// The route of a page that stands on the container and a navigator over the app's router: the
// shape most area pages take.
#pragma once

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"
#include "shell/area.h"
#include "shell/router.h"

#include <QWidget>

#include <memory>

namespace velto::pages {

// How a routed page moves: through the app's router.
[[nodiscard]] inline std::shared_ptr<platform::widgets::RouterNavigator>
routeNavigator(platform::ProviderContainer &container)
{
    return std::make_shared<platform::widgets::RouterNavigator>(
        container.read(shell::dashRouterProvider));
}

// A path of the table whose page is made as Page(container, navigator, parent).
template<typename Page>
[[nodiscard]] shell::DashRoute pageRoute(const QString &path, shell::DashPrefetch prefetch = {})
{
    return shell::dashRoute(
        path,
        [](const shell::DashRouteContext &context) -> QWidget * {
            auto &container = platform::widgets::containerOf(context.parent);
            return new Page(container, routeNavigator(container), context.parent);
        },
        std::move(prefetch));
}

} // namespace velto::pages
