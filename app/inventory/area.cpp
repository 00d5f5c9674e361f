/*
 * Puts together the description by which the shell mounts the inventory pages: an id, and a route
 * list in which each entry pairs a path with a page builder and a prefetch function. The plain
 * pages share the pageRoute template, while the count editor has a builder of its own because it
 * also needs the stocktake id out of its path.
 */
#include "inventory/area.h"

#include "inventory/count_editor_page.h"
#include "inventory/counts_page.h"
#include "inventory/data/prefetch.h"
#include "inventory/ingredients_page.h"
#include "inventory/purchasing_page.h"
#include "inventory/settings_page.h"
#include "inventory/today_page.h"
#include "inventory/transfers_page.h"
#include "inventory/waste_page.h"
#include "pages/page_route.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"
#include "shell/area.h"
#include "shell/router.h"

namespace velto::inventory {

shell::DashArea inventoryArea()
{
    shell::DashArea area;
    area.id = QStringLiteral("inventory");
    area.routes = {
        pages::pageRoute<TodayPage>(QStringLiteral("/inventory/today"), prefetchToday),
        pages::pageRoute<CountsPage>(QStringLiteral("/inventory/counts"), prefetchCounts),
        shell::dashRoute(
            QStringLiteral("/inventory/counts/:stocktakeId"),
            [](const shell::DashRouteContext &context) -> QWidget * {
                // No page exists when the route is declared, so the container is looked up from
                // the parent widget at build time. The parameter name read below must match the
                // path's `:stocktakeId` segment: "/inventory/counts/42" opens the count with id
                // "42".
                auto &container = platform::widgets::containerOf(context.parent);
                return new CountEditorPage(
                    container, pages::routeNavigator(container),
                    context.pathParameters.value(QStringLiteral("stocktakeId")), context.parent);
            },
            prefetchCountEditor),
        pages::pageRoute<IngredientsPage>(QStringLiteral("/inventory/ingredients"),
                                          prefetchIngredients),
        pages::pageRoute<PurchasingPage>(QStringLiteral("/inventory/purchasing"),
                                         prefetchPurchasing),
        pages::pageRoute<WastePage>(QStringLiteral("/inventory/waste"), prefetchWaste),
        pages::pageRoute<TransfersPage>(QStringLiteral("/inventory/transfers"), prefetchTransfers),
        pages::pageRoute<InventorySettingsPage>(QStringLiteral("/inventory/settings"),
                                                prefetchSettings),
    };
    return area;
}

} // namespace velto::inventory
