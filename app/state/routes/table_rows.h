// The route table's rows as the build makes them from routes.tsv and route_tabs.tsv; table.cpp
// turns them into the table's entries.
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
};

struct DashRouteTabRow
{
    const char *path;
    const char *id;
    const char *labelKey;
    std::vector<QString> needs;
    const char *module; // nullptr: none
};

[[nodiscard]] const std::vector<DashRouteRow> &dashRouteRows();
[[nodiscard]] const std::vector<DashRouteTabRow> &dashRouteTabRows();

} // namespace velto::state::detail
