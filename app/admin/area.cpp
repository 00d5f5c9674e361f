#include "admin/area.h"

#include "admin/data/roles_queries.h"
#include "admin/roles_page.h"

#include "pages/placeholder_page.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"
#include "shell/area.h"
#include "shell/router.h"
#include "state/data/query_cache.h"
#include "state/scope/state.h"

namespace velto::admin {

namespace {

shell::DashRoute accessPlaceholderRoute(const char *path, const char *titleKey,
                                        const char *fallback)
{
    return pages::placeholderRoute(QString::fromLatin1(path), QString::fromLatin1(titleKey),
                                   QString::fromLatin1(fallback),
                                   QStringLiteral("access.placeholderBody"));
}

void prefetchRoles(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    if (!scope.orgId)
        return;
    prefetcher.warm(accessRolesProvider);
    prefetcher.warm(rolesPolicyProvider);
}

shell::DashRoute rolesRoute()
{
    return shell::dashRoute(
        QStringLiteral("/access/roles"),
        [](const shell::DashRouteContext &context) -> QWidget * {
            auto &container = platform::widgets::containerOf(context.parent);
            auto navigator = std::make_shared<platform::widgets::RouterNavigator>(
                container.read(shell::dashRouterProvider));
            return new RolesPage(container, navigator, context.parent);
        },
        prefetchRoles);
}

} // namespace

shell::DashArea adminArea()
{
    shell::DashArea area;
    area.id = QStringLiteral("admin");
    area.routes = {
        accessPlaceholderRoute("/access/review", "access.review.title", "Review"),
        rolesRoute(),
        accessPlaceholderRoute("/access/users", "nav.users", "Users"),
    };
    return area;
}

} // namespace velto::admin
