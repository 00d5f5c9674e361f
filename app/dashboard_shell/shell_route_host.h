// The host of one routed page: its title, its capability gate, its page-storage bucket, and the
// crash panel in place of a page whose build fails.
#pragma once

#include "dashboard_core/authz/authz_authz.h"
#include "dashboard_core/routes/routes_area.h"

#include "platform/provider_widget.h"
#include "platform/router.h"

#include <QWidget>

namespace velto::shell {

// What the gate shows: the page, nothing yet, the load error or the restricted panel.
enum class PageGateView { Content, Nothing, LoadError, Restricted };
[[nodiscard]] PageGateView pageGateView(const core::DashRoute &route, const core::Authz &authz);

class DashRouteHost : public QWidget
{
public:
    DashRouteHost(platform::ProviderContainer &container, const core::DashRoute &route,
                  const platform::RouteState &state, QWidget *parent = nullptr);
    [[nodiscard]] PageGateView view() const { return m_view; }
    [[nodiscard]] QWidget *content() const { return m_content; }
    [[nodiscard]] const QString &title() const { return m_title; }

private:
    void apply();
    void build();

    platform::ProviderWatcher m_watcher;
    const core::DashRoute *m_route;
    platform::RouteState m_state;
    PageGateView m_view = PageGateView::Nothing;
    std::optional<std::optional<QString>> m_builtForOrg;
    bool m_builtView = false;
    QWidget *m_content = nullptr;
    QString m_title;
};

[[nodiscard]] QWidget *createRouteHost(platform::ProviderContainer &container, const core::DashRoute &route,
                                       const platform::RouteState &state);

} // namespace velto::shell
