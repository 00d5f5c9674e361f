// The host of one routed page: its title, its capability gate, its page-storage bucket, and the
// crash panel in place of a page whose build fails.
#pragma once

#include "shell/area.h"
#include "state/authz/authz.h"

#include "kit/foundation/l10n.h"

#include "platform/widgets/providers.h"
#include "platform/widgets/router.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace velto::shell {

// What the gate shows: the page, nothing yet, the load error or the restricted panel.
enum class PageGateView { Content, Nothing, LoadError, Restricted };
[[nodiscard]] PageGateView pageGateView(const DashRoute &route, const state::Authz &authz);

class DashRouteHost : public QWidget
{
public:
    DashRouteHost(platform::ProviderContainer &container, const DashRoute &route,
                  const platform::widgets::RouteState &state, QWidget *parent = nullptr);
    [[nodiscard]] PageGateView view() const { return m_view; }
    [[nodiscard]] QWidget *content() const { return m_content; }
    [[nodiscard]] const QString &title() const { return m_title; }
    // Shows a failure that broke off work of the page in its place; retry builds the page again.
    void showFailure(const QString &details);

private:
    void apply();
    void build();
    [[nodiscard]] QWidget *crashPanel(const QString &details);

    platform::widgets::ProviderWatcher m_watcher;
    const DashRoute *m_route;
    platform::widgets::RouteState m_state;
    PageGateView m_view = PageGateView::Nothing;
    std::optional<std::optional<QString>> m_builtForOrg;
    bool m_builtView = false;
    QWidget *m_content = nullptr;
    QString m_title;
    // The language the host last carried.
    std::shared_ptr<const kit::DashKitStrings> m_languageStrings;
    std::optional<state::DashFormat> m_languageFormat;
    std::shared_ptr<kit::DashRulesPort> m_languageRules;
};

[[nodiscard]] QWidget *createRouteHost(platform::ProviderContainer &container,
                                       const DashRoute &route,
                                       const platform::widgets::RouteState &state);

} // namespace velto::shell
