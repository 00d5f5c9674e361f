/*
 * Links the orders page to the app: one route builds the page over a navigator that wraps the
 * shared router, and its prefetch warms the first page of the list when the scope allows it.
 */
#include "dashboard_orders/orders_route.h"

#include "dashboard_shell/shell_router.h"

#include "dashboard_core/data/data_query_cache.h"
#include "platform/provider_widget.h"

namespace velto::orders {

void RouterNavigator::onChanged(QObject *owner, std::function<void()> callback)
{
    // Using owner as the context object ends the connection when owner is destroyed, so the
    // callback does not run for a page that is gone.
    QObject::connect(m_router.get(), &platform::Router::changed, owner, [callback = std::move(callback)] { callback(); });
}

void prefetchOrders(core::DashPrefetcher &prefetcher, const core::Scope &scope)
{
    if (OrdersKeys::ordersEnabled(scope))
        prefetcher.warm(ordersListProvider(OrdersKeys::ordersFirstPage(scope)));
}

core::DashRoute ordersRoute()
{
    return core::dashRoute(
        QStringLiteral("/orders"),
        [](const core::DashRouteContext &context) -> QWidget * {
            auto &container = platform::containerOf(context.parent);
            auto navigator = std::make_shared<RouterNavigator>(container.read(shell::dashRouterProvider));
            return new OrdersPage(container, navigator, context.parent);
        },
        prefetchOrders);
}

} // namespace velto::orders
