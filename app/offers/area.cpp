/*
 * Describes the offers area to the shell: four routes and one provider override, put together in
 * offersArea(). Each route pairs a path with a builder, and no page exists until its builder is
 * called. A builder finds the provider container through the context's parent widget, gets a
 * navigator from that container and returns a new page under the same parent. The override works
 * the other way round: it puts this area's combo settings page behind a provider the shell
 * declares.
 */
#include "offers/area.h"

#include "offers/combo_editor.h"
#include "offers/combo_settings_page.h"
#include "offers/combos_page.h"
#include "offers/data/discount_queries.h"
#include "offers/deals_page.h"
#include "offers/discounts_page.h"
#include "pages/page_route.h"

#include "shell/area.h"
#include "shell/router.h"
#include "shell/section_pages.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"
#include "state/data/query_cache.h"
#include "state/scope/state.h"

namespace velto::offers {

namespace {

// The organisation's discounts, which the page lists first; nothing without an organisation.
void prefetchDiscounts(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    if (scope.orgId)
        prefetcher.warm(discountsProvider(*scope.orgId));
}

shell::DashRoute discountsRoute()
{
    // The only route here that also hands over a prefetch function; the other three pass just a
    // path and a builder.
    return shell::dashRoute(
        QStringLiteral("/discounts"),
        [](const shell::DashRouteContext &context) -> QWidget * {
            auto &container = platform::widgets::containerOf(context.parent);
            auto navigator = pages::routeNavigator(container);
            return new DiscountsPage(container, navigator, context.parent);
        },
        prefetchDiscounts);
}

shell::DashRoute combosRoute()
{
    return shell::dashRoute(QStringLiteral("/menu/combos"),
                            [](const shell::DashRouteContext &context) -> QWidget * {
                                auto &container = platform::widgets::containerOf(context.parent);
                                auto navigator = pages::routeNavigator(container);
                                return new CombosPage(container, navigator, context.parent);
                            });
}

shell::DashRoute comboEditorRoute()
{
    // The name after the colon is the key the builder looks up in pathParameters, so both
    // spellings must change together. "/menu/combos/new" matches this pattern too: the id is then
    // "new", which the editor takes for a combo not yet saved.
    return shell::dashRoute(QStringLiteral("/menu/combos/:comboId"),
                            [](const shell::DashRouteContext &context) -> QWidget * {
                                auto &container = platform::widgets::containerOf(context.parent);
                                auto navigator = pages::routeNavigator(container);
                                return new ComboEditorPage(
                                    container, navigator,
                                    context.pathParameters.value(QStringLiteral("comboId")),
                                    context.parent);
                            });
}

shell::DashRoute dealsRoute()
{
    return shell::dashRoute(QStringLiteral("/menu/deals"),
                            [](const shell::DashRouteContext &context) -> QWidget * {
                                auto &container = platform::widgets::containerOf(context.parent);
                                auto navigator = pages::routeNavigator(container);
                                return new DealsPage(container, navigator, context.parent);
                            });
}

} // namespace

shell::DashArea offersArea()
{
    shell::DashArea area;
    area.id = QStringLiteral("offers");
    area.routes = {combosRoute(), comboEditorRoute(), dealsRoute(), discountsRoute()};
    // The settings area shows it under "/settings/combos" in its own frame.
    area.overrides.push_back(shell::comboSettingsPageProvider.overrideWithValue(
        shell::SectionPage{[](const shell::DashRouteContext &, QWidget *parent,
                              const std::shared_ptr<platform::widgets::PageNavigator> &) {
            // The cast sets the lambda's return type, which would otherwise be deduced as
            // ComboSettingsPage *. This page needs only its parent, so the route context and the
            // navigator stay unnamed.
            return static_cast<QWidget *>(new ComboSettingsPage(parent));
        }}));
    return area;
}

} // namespace velto::offers
