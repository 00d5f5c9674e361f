// The orders page's entry in the route table ("/orders") and its prefetch.
#pragma once

#include "orders/page.h"

#include "platform/widgets/router.h"
#include "shell/area.h"

namespace velto::orders {

// The page's address through the app's router.
class RouterNavigator : public PageNavigator
{
public:
    explicit RouterNavigator(std::shared_ptr<platform::widgets::Router> router)
        : m_router(std::move(router))
    {}
    [[nodiscard]] platform::Location location() const override { return m_router->location(); }
    void go(const QString &location) override { m_router->go(location); }
    void onChanged(QObject *owner, std::function<void()> callback) override;

private:
    std::shared_ptr<platform::widgets::Router> m_router;
};

// When the orders queries run for the scope, warms the first page without filters.
void prefetchOrders(state::DashPrefetcher &prefetcher, const state::Scope &scope);
[[nodiscard]] shell::DashRoute ordersRoute();

} // namespace velto::orders
