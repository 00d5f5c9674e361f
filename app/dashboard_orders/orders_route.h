// The orders page's entry in the route table ("/orders") and its prefetch.
#pragma once

#include "dashboard_orders/orders_page.h"

#include "dashboard_core/routes/routes_area.h"
#include "platform/router.h"

namespace velto::orders {

// The page's address through the app's router.
class RouterNavigator : public PageNavigator
{
public:
    explicit RouterNavigator(std::shared_ptr<platform::Router> router)
        : m_router(std::move(router))
    {}
    [[nodiscard]] platform::Location location() const override { return m_router->location(); }
    void go(const QString &location) override { m_router->go(location); }
    void onChanged(QObject *owner, std::function<void()> callback) override;

private:
    std::shared_ptr<platform::Router> m_router;
};

// When the orders queries run for the scope, warms the first page without filters.
void prefetchOrders(core::DashPrefetcher &prefetcher, const core::Scope &scope);
[[nodiscard]] core::DashRoute ordersRoute();

} // namespace velto::orders
