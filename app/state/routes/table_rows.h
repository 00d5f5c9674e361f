// The route table's rows as the build makes them from routes.tsv, route_tabs.tsv, navigation.tsv
// and redirects.tsv; table.cpp and navigation.cpp turn them into the table's entries, the tree
// and the redirects.
#pragma once

#include <QString>

#include <vector>

namespace velto::state::detail {

struct DashRouteRow
{
    const char *group;
    const char *path;
    const char *titleKey;
    const char *title; // UTF-8
    std::vector<QString> needs;
    const char *module; // nullptr: every organisation
    bool prefetch;
    bool platformOnly;
    bool setupOnly;
    std::vector<QString> rememberedQueryKeys;
    std::vector<QString> scopeBoundKeys;
    const char *icon;           // "": not in the navigation
    const char *descriptionKey; // "": none
    const char *description;    // UTF-8
};

struct DashRouteTabRow
{
    const char *path;
    const char *id;
    const char *labelKey;
    std::vector<QString> needs;
    const char *module; // nullptr: none
};

// One row of navigation.tsv: a heading (group, section, settings) or an entry placing a route.
struct DashNavRow
{
    const char *kind;
    const char *labelKey; // "": the route's title
    const char *label;    // UTF-8
    const char *path;
    const char *icon; // "": the route's icon
    std::vector<QString> needs;
    bool platformOnly;
};

// One row of redirects.tsv: a legacy address and the route it goes on to.
struct DashRedirectRow
{
    const char *from;
    const char *to;
    const char *query; // "none", "keys" or "all"
    std::vector<QString> keys;
};

[[nodiscard]] const std::vector<DashRouteRow> &dashRouteRows();
[[nodiscard]] const std::vector<DashRouteTabRow> &dashRouteTabRows();
[[nodiscard]] const std::vector<DashNavRow> &dashNavRows();
[[nodiscard]] const std::vector<DashRedirectRow> &dashRedirectRows();

} // namespace velto::state::detail
