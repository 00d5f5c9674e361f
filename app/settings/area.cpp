#include "settings/area.h"

#include "pages/page_route.h"
#include "settings/appearance_page.h"
#include "settings/brand_page.h"
#include "settings/data/brand.h"
#include "settings/integrations_page.h"
#include "settings/settings_shell.h"

#include "pages/placeholder_page.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"
#include "shell/area.h"
#include "shell/router.h"
#include "state/data/query_cache.h"
#include "state/scope/state.h"

namespace velto::settings {

namespace {

// Makes the page under the frame it will stand in, so that it finds the app's container.
using PageMaker
    = std::function<QWidget *(const shell::DashRouteContext &, QWidget *parent,
                              const std::shared_ptr<platform::widgets::PageNavigator> &navigator)>;

// Every settings page stands in the settings frame, which marks the entry of its path.
shell::DashRoute framedRoute(const QString &path, PageMaker makePage,
                             shell::DashPrefetch prefetch = {})
{
    return shell::dashRoute(
        path,
        [makePage = std::move(makePage)](const shell::DashRouteContext &context) -> QWidget * {
            auto &container = platform::widgets::containerOf(context.parent);
            auto navigator = pages::routeNavigator(container);
            const QString current = platform::Location::parse(context.location).path();
            auto *shellWidget = new SettingsShell(navigator, current, context.parent);
            shellWidget->setPage(makePage(context, shellWidget->pageHost(), navigator));
            return shellWidget;
        },
        std::move(prefetch));
}

shell::DashRoute placeholder(const char *path)
{
    const QString at = QString::fromLatin1(path);
    const state::DashRouteInfo &info = state::dashRouteInfo(at);
    return framedRoute(at,
                       [titleKey = info.titleKey, title = info.title](
                           const shell::DashRouteContext &, QWidget *parent,
                           const std::shared_ptr<platform::widgets::PageNavigator> &) -> QWidget * {
                           return new pages::PlaceholderPage(
                               titleKey, title, QStringLiteral("settings.placeholderBody"), parent);
                       });
}

void prefetchBrand(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    if (scope.orgId)
        prefetcher.warm(orgBrandProvider(*scope.orgId));
}

} // namespace

shell::DashArea settingsArea()
{
    shell::DashArea area;
    area.id = QStringLiteral("settings");
    area.routes = {
        framedRoute(QStringLiteral("/settings"),
                    [](const shell::DashRouteContext &, QWidget *parent,
                       const std::shared_ptr<platform::widgets::PageNavigator> &) -> QWidget * {
                        return new AppearancePage(parent);
                    }),
        framedRoute(
            QStringLiteral("/settings/brand"),
            [](const shell::DashRouteContext &, QWidget *parent,
               const std::shared_ptr<platform::widgets::PageNavigator> &) -> QWidget * {
                return new BrandPage(parent);
            },
            prefetchBrand),
        placeholder("/settings/links"),
        placeholder("/settings/delivery"),
        placeholder("/settings/delivery-zones"),
        placeholder("/settings/bookings"),
        placeholder("/settings/loyalty"),
        placeholder("/settings/qr"),
        placeholder("/settings/combos"),
        placeholder("/settings/payment-methods"),
        placeholder("/settings/staff-pool"),
        placeholder("/settings/kitchen-stations"),
        placeholder("/settings/kitchen-routing"),
        framedRoute(QStringLiteral("/settings/integrations"),
                    [](const shell::DashRouteContext &, QWidget *parent,
                       const std::shared_ptr<platform::widgets::PageNavigator> &navigator)
                        -> QWidget * { return new IntegrationsPage(navigator, parent); }),
        placeholder("/settings/whatsapp"),
    };
    return area;
}

} // namespace velto::settings
