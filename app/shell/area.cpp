/*
 * Joins the areas' routes into flat lists and lookup tables, in the order the areas are given.
 */
#include "shell/area.h"

#include "shell/strings.h"

namespace velto::shell {

std::vector<QString> DashArea::stringFiles() const
{
    if (!stringAssets.empty())
        return stringAssets;
    return {stringFilePath(id, QStringLiteral("en")), stringFilePath(id, QStringLiteral("ar"))};
}

std::vector<std::pair<QString, const DashRoute *>> flattenRoutes(const std::vector<DashArea> &areas)
{
    // The pointers lead into the caller's areas, which must outlive the result unchanged. A path
    // "orders" becomes "/orders"; one that starts with a slash stays as it is.
    std::vector<std::pair<QString, const DashRoute *>> flat;
    for (const auto &area : areas) {
        for (const auto &route : area.routes) {
            const QString full = route.path.startsWith(QLatin1Char('/'))
                                     ? route.path
                                     : QStringLiteral("/") + route.path;
            flat.emplace_back(full, &route);
        }
    }
    return flat;
}

std::map<QString, DashPrefetch> prefetchTable(const std::vector<DashArea> &areas)
{
    std::map<QString, DashPrefetch> table;
    for (const auto &[path, route] : flattenRoutes(areas)) {
        // emplace() keeps the first prefetch when two routes share a path, and copies it, so the
        // table does not depend on the areas afterwards.
        if (route->prefetch)
            table.emplace(path, route->prefetch);
    }
    return table;
}

DashRoute dashRoute(const QString &path, DashPageBuilder builder, DashPrefetch prefetch)
{
    DashRoute route{state::dashRouteInfo(path), std::move(builder), std::move(prefetch)};
    return route;
}

} // namespace velto::shell
