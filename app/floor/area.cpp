/*
 * Describes the floor area to the shell: a route that builds the page, and an opener for a table's
 * history that is installed by overriding the shell's provider. The opener's callbacks capture
 * nothing and find the provider container through the widget they are given, so they hold no
 * reference that could go stale.
 */
#include "floor/area.h"

#include "floor/inspector.h"
#include "floor/page.h"

#include "shell/area.h"
#include "shell/router.h"
#include "shell/table_history_opener.h"

#include "platform/widgets/providers.h"
#include "selling/data/tables.h"
#include "state/data/query_cache.h"

namespace velto::floor {

shell::DashArea floorArea()
{
    shell::DashArea area;
    area.id = QStringLiteral("floor");
    area.routes = {shell::dashRoute(
        QStringLiteral("/floor"), [](const shell::DashRouteContext &context) -> QWidget * {
            return new FloorPage(platform::widgets::containerOf(context.parent), context.parent);
        })};
    shell::TableHistoryOpener opener;
    // No parent widget is passed on here, so the caller has to place the panel and see to its
    // lifetime.
    opener.panel = [](QWidget *context, const shell::TableHistoryTarget &target) -> QWidget * {
        return new FloorTableHistory(platform::widgets::containerOf(context), target);
    };
    // Warms the branch's tables and sections ahead of use; warm below does the same for one
    // table's history.
    opener.prepare = [](QWidget *context, const QString &branchId) {
        platform::ProviderContainer &container = platform::widgets::containerOf(context);
        state::DashPrefetcher prefetcher(container);
        prefetcher.warm(selling::floorTablesProvider(branchId));
        prefetcher.warm(selling::floorSectionsProvider(branchId));
    };
    opener.warm = [](QWidget *context, const shell::TableHistoryTarget &target) {
        warmFloorTableHistory(platform::widgets::containerOf(context), target);
    };
    area.overrides.push_back(shell::tableHistoryOpenerProvider.overrideWithValue(opener));
    return area;
}

} // namespace velto::floor
