// Areas and routes on the shell's side: what each feature area brings to the app (its pages,
// string files, and the ports and openers it provides) on top of the route table.
#pragma once

#include "platform/provider_core.h"
#include "state/routes/table.h"

#include <QMap>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace velto::state {
class DashPrefetcher;
struct Scope;
} // namespace velto::state

namespace velto::shell {

// What a page builder is given: the path parameters and the query of its location.
struct DashRouteContext
{
    QWidget *parent = nullptr;
    QString location;
    QMap<QString, QString> pathParameters;
    QMultiMap<QString, QString> query;
};

using DashPageBuilder = std::function<QWidget *(const DashRouteContext &)>;
using DashPrefetch = std::function<void(state::DashPrefetcher &, const state::Scope &)>;

// A route of the table with its page and, for some, the reads warmed before it opens.
struct DashRoute : state::DashRouteInfo
{
    DashPageBuilder builder;
    DashPrefetch prefetch;
};

struct DashArea
{
    QString id;
    std::vector<DashRoute> routes;
    std::vector<QString> stringAssets;
    // The openers the area provides to other areas (shell/*_opener.h), added to the app's
    // container after start-up's own.
    std::vector<platform::Override> overrides;

    // The string files, English first in each pair; when none are listed, the area's own pair,
    // bundled under its id by velto_area_strings ("i18n/<id>/en.json", "i18n/<id>/ar.json").
    [[nodiscard]] std::vector<QString> stringFiles() const;
};

// Every route of every area with its full path, areas and routes in order.
[[nodiscard]] std::vector<std::pair<QString, const DashRoute *>>
flattenRoutes(const std::vector<DashArea> &areas);
// Full path → prefetch of every route that has one.
[[nodiscard]] std::map<QString, DashPrefetch> prefetchTable(const std::vector<DashArea> &areas);

// The route of a path with the given builder and prefetch; raises std::out_of_range for a path
// that is not in the table.
[[nodiscard]] DashRoute dashRoute(const QString &path, DashPageBuilder builder,
                                  DashPrefetch prefetch = {});

} // namespace velto::shell
