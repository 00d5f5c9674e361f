#include "settings/area.h"

#include "pages/page_route.h"
#include "settings/appearance_page.h"
#include "settings/brand_page.h"
#include "settings/data/brand.h"
#include "settings/integrations_page.h"
#include "settings/links_page.h"
#include "settings/qr_page.h"
#include "settings/settings_shell.h"

#include "pages/placeholder_page.h"
#include "platform/provider.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"
#include "shell/area.h"
#include "shell/router.h"
#include "state/data/query_cache.h"
#include "state/scope/state.h"

#include <QPointer>

namespace velto::settings {

namespace {

// The frame last made, so that a route built again on a language switch finds the page it shows.
struct FrameMemory
{
    QPointer<SettingsShell> last;
};

const platform::Provider<std::shared_ptr<FrameMemory>> frameMemoryProvider{
    "settingsFrameMemoryProvider",
    [](const platform::Ref &) { return std::make_shared<FrameMemory>(); }};

// Whether a page follows a language switch itself (and so keeps what was typed in it), or is made
// again in the new language.
enum class OnLanguage { MakeAgain, KeepPage };

// Makes the page under the frame it will stand in, so that it finds the app's container.
using PageMaker
    = std::function<QWidget *(const shell::DashRouteContext &, QWidget *parent,
                              const std::shared_ptr<platform::widgets::PageNavigator> &navigator)>;

// Every settings page stands in the settings frame, which marks the entry of its path.
shell::DashRoute framedRoute(const QString &path, PageMaker makePage,
                             shell::DashPrefetch prefetch = {},
                             OnLanguage onLanguage = OnLanguage::MakeAgain)
{
    return shell::dashRoute(
        path,
        [makePage = std::move(makePage),
         onLanguage](const shell::DashRouteContext &context) -> QWidget * {
            auto &container = platform::widgets::containerOf(context.parent);
            auto navigator = pages::routeNavigator(container);
            const QString current = platform::Location::parse(context.location).path();
            auto *shellWidget = new SettingsShell(navigator, current, context.parent);
            const auto memory = container.read(frameMemoryProvider);
            SettingsShell *previous = memory->last;
            memory->last = shellWidget;
            if (onLanguage == OnLanguage::KeepPage && previous && previous->page()
                && previous->path() == current
                && previous->madeInLanguage() != shellWidget->madeInLanguage()) {
                shellWidget->adoptPageOf(*previous);
                return shellWidget;
            }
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
            prefetchBrand, OnLanguage::KeepPage),
        framedRoute(
            QStringLiteral("/settings/links"),
            [](const shell::DashRouteContext &, QWidget *parent,
               const std::shared_ptr<platform::widgets::PageNavigator> &) -> QWidget * {
                return new LinksPage(parent);
            },
            {}, OnLanguage::KeepPage),
        placeholder("/settings/delivery"),
        placeholder("/settings/delivery-zones"),
        placeholder("/settings/bookings"),
        placeholder("/settings/loyalty"),
        framedRoute(QStringLiteral("/settings/qr"),
                    [](const shell::DashRouteContext &, QWidget *parent,
                       const std::shared_ptr<platform::widgets::PageNavigator> &) -> QWidget * {
                        return new QrPage(parent);
                    }),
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
