#include "inventory/area.h"

#include "inventory/count_editor_page.h"
#include "inventory/counts_page.h"
#include "inventory/data/prefetch.h"
#include "inventory/ingredients_page.h"
#include "inventory/settings_page.h"
#include "inventory/transfers_page.h"
#include "inventory/waste_page.h"
#include "pages/page_route.h"

#include "pages/placeholder_page.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"
#include "shell/area.h"
#include "shell/router.h"

namespace velto::inventory {

namespace {

shell::DashRoute inventoryPlaceholderRoute(const char *path, const char *titleKey,
                                           const char *fallback)
{
    return pages::placeholderRoute(QString::fromLatin1(path), QString::fromLatin1(titleKey),
                                   QString::fromLatin1(fallback),
                                   QStringLiteral("inventory.placeholderBody"));
}

} // namespace

shell::DashArea inventoryArea()
{
    shell::DashArea area;
    area.id = QStringLiteral("inventory");
    area.routes = {
        inventoryPlaceholderRoute("/inventory/today", "nav.invToday", "Today"),
        pages::pageRoute<CountsPage>(QStringLiteral("/inventory/counts"), prefetchCounts),
        shell::dashRoute(
            QStringLiteral("/inventory/counts/:stocktakeId"),
            [](const shell::DashRouteContext &context) -> QWidget * {
                auto &container = platform::widgets::containerOf(context.parent);
                return new CountEditorPage(
                    container, pages::routeNavigator(container),
                    context.pathParameters.value(QStringLiteral("stocktakeId")), context.parent);
            },
            prefetchCountEditor),
        pages::pageRoute<IngredientsPage>(QStringLiteral("/inventory/ingredients"),
                                          prefetchIngredients),
        inventoryPlaceholderRoute("/inventory/purchasing", "nav.invPurchasing", "Purchasing"),
        pages::pageRoute<WastePage>(QStringLiteral("/inventory/waste"), prefetchWaste),
        pages::pageRoute<TransfersPage>(QStringLiteral("/inventory/transfers"), prefetchTransfers),
        pages::pageRoute<InventorySettingsPage>(QStringLiteral("/inventory/settings"),
                                                prefetchSettings),
    };
    return area;
}

} // namespace velto::inventory
