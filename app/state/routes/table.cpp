/*
 * Builds the app's route table from the generated rows and looks routes up in it. The routes are
 * made first and the tab rows are then attached to them by path, all on the first call; later
 * calls share the finished table. A tab without a route, or a lookup for an unknown path, raises
 * std::out_of_range.
 */
#include "state/routes/table.h"

#include "state/routes/tab_key.h"
#include "state/routes/table_rows.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

namespace velto::state {

std::ostream &operator<<(std::ostream &out, const DashTabId &tab)
{
    if (tab.isNull())
        return out << "none";
    // Both parts are written as C strings, up to their terminating null.
    return out << tab.route().data() << '#' << tab.name().data();
}

const std::vector<QString> &dashRouteGroups()
{
    static const std::vector<QString> groups
        = {"home", "selling", "menu", "offers", "reports", "inventory", "team", "setup", "admin"};
    return groups;
}

const std::vector<DashRouteSpec> &dashRouteSpecs()
{
    static const std::vector<DashRouteSpec> specs = [] {
        std::vector<DashRouteSpec> out;
        for (const detail::DashRouteRow &row : detail::dashRouteRows()) {
            DashRouteSpec spec;
            spec.group = QString::fromLatin1(row.group);
            spec.route.path = QString::fromLatin1(row.path);
            spec.route.titleKey = QString::fromLatin1(row.titleKey);
            spec.route.title = QString::fromUtf8(row.title);
            spec.route.needs = row.needs;
            // A null module leaves the optional empty, which the navigation reads as open to every
            // organisation.
            if (row.module)
                spec.route.module = QString::fromLatin1(row.module);
            spec.route.platformOnly = row.platformOnly;
            spec.route.setupOnly = row.setupOnly;
            spec.route.rememberedQueryKeys = row.rememberedQueryKeys;
            spec.route.scopeBoundKeys = row.scopeBoundKeys;
            spec.route.icon = QString::fromLatin1(row.icon);
            spec.route.descriptionKey = QString::fromLatin1(row.descriptionKey);
            spec.route.description = QString::fromUtf8(row.description);
            spec.hasPrefetch = row.prefetch;
            out.push_back(std::move(spec));
        }
        // Configure has checked that every tab's path is a route's.
        for (const detail::DashRouteTabRow &row : detail::dashRouteTabRows()) {
            const auto owner = std::find_if(out.begin(), out.end(), [&row](const auto &spec) {
                return spec.route.path == QLatin1String(row.path);
            });
            // Throwing here leaves the static uninitialised, so the next call builds the table
            // again from the start.
            if (owner == out.end())
                throw std::out_of_range(row.path);
            DashRouteTab tab{QString::fromLatin1(row.id), QString::fromLatin1(row.labelKey),
                             row.needs, std::nullopt};
            if (row.module)
                tab.module = QString::fromLatin1(row.module);
            // Tabs keep the order of their rows within each route.
            owner->route.tabs.push_back(std::move(tab));
        }
        return out;
    }();
    return specs;
}

const DashRouteInfo &dashRouteInfo(const QString &path)
{
    // The match is exact: "/menu/items/" is not found where "/menu/items" is, so callers need to
    // normalise first. The reference returned stays valid for the rest of the run.
    for (const auto &spec : dashRouteSpecs()) {
        if (spec.route.path == path)
            return spec.route;
    }
    throw std::out_of_range("Cannot find the route " + path.toStdString());
}

} // namespace velto::state
