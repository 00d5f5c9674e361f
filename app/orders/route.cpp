/*
 * Builds the "/orders" route entry, which creates the page inside its context's parent with that
 * parent's container and navigator, and pairs it with a prefetch of the first list page.
 */
#include "orders/route.h"

#include "orders/page.h"
#include "pages/page_route.h"

#include "shell/router.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"
#include "state/data/query_cache.h"

namespace velto::orders {

void prefetchOrders(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    // Without a branch or an org in the scope nothing is warmed.
    if (OrdersKeys::ordersEnabled(scope))
        prefetcher.warm(ordersListProvider(OrdersKeys::ordersFirstPage(scope)));
}

shell::DashRoute ordersRoute()
{
    return shell::dashRoute(
        QStringLiteral("/orders"),
        [](const shell::DashRouteContext &context) -> QWidget * {
            auto &container = platform::widgets::containerOf(context.parent);
            auto navigator = pages::routeNavigator(container);
            return new OrdersPage(container, navigator, context.parent);
        },
        prefetchOrders);
}

} // namespace velto::orders
