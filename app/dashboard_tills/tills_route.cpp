/*
 * Registers the "/tills" path with a builder that makes the page from the context's container, and
 * passes the page's own prefetch function alongside it.
 */
#include "dashboard_tills/tills_route.h"

#include "dashboard_tills/tills_page.h"

#include "dashboard_orders/orders_route.h"
#include "dashboard_shell/shell_router.h"

#include "dashboard_core/data/data_query_cache.h"
#include "platform/provider_widget.h"

namespace velto::tills {

core::DashRoute tillsRoute()
{
    return core::dashRoute(
        QStringLiteral("/tills"),
        [](const core::DashRouteContext &context) -> QWidget * {
            auto &container = platform::containerOf(context.parent);
            // The lambda captures nothing, so the router is read when the page is built.
            auto navigator = std::make_shared<orders::RouterNavigator>(container.read(shell::dashRouterProvider));
            return new TillsPage(container, navigator, context.parent);
        },
        TillsPage::prefetch);
}

} // namespace velto::tills
