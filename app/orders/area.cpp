/*
 * Plugs the orders route into the app and supplies the function pair through which order sheets
 * are opened and warmed. ordersArea() puts that pair in place of the value of a shell provider, so
 * callers reach the sheet through the shell.
 */
#include "orders/area.h"

#include "orders/data/orders_queries.h"
#include "orders/route.h"
#include "orders/sheet.h"

#include "shell/area.h"
#include "shell/order_sheet_opener.h"
#include "state/data/query_cache.h"
#include "state/routes/table.h"
#include "state/session/org_selection.h"

#include "platform/widgets/providers.h"

namespace velto::orders {

namespace {

shell::OrderSheetOpener orderSheetOpener()
{
    shell::OrderSheetOpener opener;
    opener.open
        = [](QWidget *context, const QString &orderId,
             std::function<void(const QString &)> openFurther, std::function<void()> closed) {
              // Without a widget there is no container to read and nothing to open over.
              if (!context)
                  return;
              auto *route = showOrderSheet(context, platform::widgets::containerOf(context),
                                           std::move(openFurther), orderId);
              if (!closed)
                  return;
              // A sheet that never opened is closed at once: its opener then has none to close.
              if (!route)
                  closed();
              else
                  route->onFinished([closed](const std::optional<QVariant> &) { closed(); });
          };
    opener.warm = [](QWidget *context, const QString &orderId) {
        if (!context)
            return;
        auto &container = platform::widgets::containerOf(context);
        state::DashPrefetcher prefetcher(container);
        prefetcher.warm(orderDetailProvider(orderId));
        // The catalog belongs to an organisation, so it is warmed only when one is selected; the
        // order's details are warmed either way.
        if (const auto orgId = container.read(state::orgIdProvider))
            prefetcher.warm(orderCatalogProvider(*orgId));
    };
    return opener;
}

} // namespace

shell::DashArea ordersArea()
{
    shell::DashArea area;
    area.id = QStringLiteral("orders");
    area.routes = {ordersRoute()};
    area.overrides.push_back(shell::orderSheetOpenerProvider.overrideWithValue(orderSheetOpener()));
    return area;
}

} // namespace velto::orders
