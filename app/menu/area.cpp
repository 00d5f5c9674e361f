/*
 * Describes the menu area to the shell: six routes, each with a function that builds its page, and
 * an override that gives the shell the menu's editor opener. A page is built when its route's
 * function runs, with the provider container looked up from the parent widget it is given. The
 * items and pricing routes also carry a prefetch function that warms their reads for a scope.
 */
#include "menu/area.h"

#include "menu/bases_page.h"
#include "menu/data/pricing_queries.h"
#include "menu/editor_opener.h"
#include "menu/group_editor.h"
#include "menu/groups_page.h"
#include "menu/items_page.h"
#include "menu/packaging_page.h"
#include "menu/pricing_page.h"
#include "menu/studio_page.h"
#include "pages/page_route.h"

#include "shell/area.h"
#include "shell/router.h"
#include "state/data/query_cache.h"
#include "state/ports/catalog.h"
#include "state/scope/state.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

namespace velto::menu {

namespace {

shell::DashRoute groupsRoute()
{
    return shell::dashRoute(
        QStringLiteral("/menu/groups"), [](const shell::DashRouteContext &context) -> QWidget * {
            auto &container = platform::widgets::containerOf(context.parent);
            auto navigator = pages::routeNavigator(container);
            // The page gets a function instead of calling the dialog itself, so the scaling rule
            // can be put into the arguments here, on the way to the editor.
            GroupEditorOpener open
                = [](QWidget *at, platform::ProviderContainer &c, GroupEditorArgs args) {
                      // The catalogue port is read when the editor opens, and the inner function
                      // keeps its own hold on it for as long as the editor needs to scale.
                      args.scaleQty = [rules = c.read(state::catalogPortProvider)](double quantity,
                                                                                   double factor) {
                          return rules->scaleQty(quantity, factor);
                      };
                      return showGroupEditorDialog(at, c, std::move(args));
                  };
            return new GroupsPage(container, navigator, std::move(open), context.parent);
        });
}

shell::DashRoute itemsRoute()
{
    return shell::dashRoute(
        QStringLiteral("/menu/items"),
        [](const shell::DashRouteContext &context) -> QWidget * {
            auto &container = platform::widgets::containerOf(context.parent);
            auto navigator = pages::routeNavigator(container);
            return new MenuItemsPage(container, navigator, context.parent);
        },
        [](state::DashPrefetcher &prefetcher, const state::Scope &scope) {
            // Takes the organisation alone, so a change of branch asks for the same items.
            prefetchMenuItems(prefetcher, scope.orgId);
        });
}

shell::DashRoute pricingRoute()
{
    return shell::dashRoute(
        QStringLiteral("/menu/pricing"),
        [](const shell::DashRouteContext &context) -> QWidget * {
            return new PricingPage(platform::widgets::containerOf(context.parent), context.parent);
        },
        [](state::DashPrefetcher &prefetcher, const state::Scope &scope) {
            // Unlike the items, prices are warmed for the organisation and the branch together.
            prefetchPricing(prefetcher, scope.orgId, scope.branchId);
        });
}

shell::DashRoute studioRoute()
{
    // The name after the colon has to match the key read from pathParameters below; a mismatch
    // would hand the page an empty id.
    return shell::dashRoute(
        QStringLiteral("/menu/items/:itemId"),
        [](const shell::DashRouteContext &context) -> QWidget * {
            auto &container = platform::widgets::containerOf(context.parent);
            auto navigator = pages::routeNavigator(container);
            // Looked up with constFind because value() gives an empty string both for a missing
            // tab and for an empty one. Here a missing tab becomes nullopt, while an empty one is
            // passed on as an empty string.
            const auto tab = context.query.constFind(QStringLiteral("tab"));
            return new MenuStudioPage(
                container, navigator, context.pathParameters.value(QStringLiteral("itemId")),
                context.parent,
                tab != context.query.constEnd() ? std::optional<QString>(tab.value())
                                                : std::nullopt);
        });
}

shell::DashRoute basesRoute()
{
    return shell::dashRoute(QStringLiteral("/menu/bases"),
                            [](const shell::DashRouteContext &context) -> QWidget * {
                                return new RecipeBasesPage(
                                    platform::widgets::containerOf(context.parent), context.parent);
                            });
}

shell::DashRoute packagingRoute()
{
    return shell::dashRoute(QStringLiteral("/menu/packaging"),
                            [](const shell::DashRouteContext &context) -> QWidget * {
                                return new PackagingRulesPage(
                                    platform::widgets::containerOf(context.parent), context.parent);
                            });
}

} // namespace

// A new page of this area needs its route in this list, or the shell does not learn of it.
shell::DashArea menuArea()
{
    shell::DashArea area;
    area.id = QStringLiteral("menu");
    area.routes = {itemsRoute(),   studioRoute(), groupsRoute(),
                   pricingRoute(), basesRoute(),  packagingRoute()};
    // The provider belongs to the shell, which can so open menu editors through it without
    // including the menu's headers.
    area.overrides.push_back(shell::menuEditorOpenerProvider.overrideWithValue(menuEditorOpener()));
    return area;
}

} // namespace velto::menu
