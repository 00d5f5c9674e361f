// The route table of the app: every route in its route group with what the app knows of it
// before any page exists (path, title, access needs, module, tabs, remembered filters). The
// shell pairs each route with its page (shell/area.h).
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace velto::state {

struct DashRouteTab
{
    QString id;
    QString labelKey;
    std::vector<QString> needs;
    std::optional<QString> module;
};

// What the table fixes for one route: everything but its page and prefetch.
struct DashRouteInfo
{
    QString path;
    QString titleKey;
    QString title;
    std::vector<QString> needs;
    std::optional<QString> module;
    bool platformOnly = false;
    bool setupOnly = false;
    std::vector<DashRouteTab> tabs;
    std::vector<QString> rememberedQueryKeys;
    std::vector<QString> scopeBoundKeys;
    // The navigation's icon of the page (empty: the navigation does not list it) and what the
    // settings rail says under its title.
    QString icon;
    QString descriptionKey;
    QString description;

    // Gated pages wait for the authorisation answer before they show.
    [[nodiscard]] bool gated() const { return platformOnly || !needs.empty(); }
};

struct DashRouteSpec
{
    // The route group the route is listed under (the selling group holds the routes of the five
    // selling areas); not an area's id.
    QString group;
    DashRouteInfo route;
    bool hasPrefetch = false;
};

// The nine route groups in boot order.
[[nodiscard]] const std::vector<QString> &dashRouteGroups();
// The 67 routes in boot order.
[[nodiscard]] const std::vector<DashRouteSpec> &dashRouteSpecs();
// The table's entry for a path; raises std::out_of_range for a path that is not in the table.
[[nodiscard]] const DashRouteInfo &dashRouteInfo(const QString &path);

} // namespace velto::state
