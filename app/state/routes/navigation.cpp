/*
 * Turns the generated navigation and redirect rows into the sidebar tree, the settings groups and
 * the redirect list, and answers what a given user sees of them. Each of the three is built on
 * first use and then shared by reference for the rest of the run. Entries are filled in from the
 * route table, so building a tree builds that table first. Visibility is worked out anew on each
 * call from the authorisation and modules passed in, and nothing about the user is kept here.
 */
#include "state/routes/navigation.h"

#include "state/routes/table.h"
#include "state/routes/table_rows.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cstring>

namespace velto::state {

namespace {

bool hasModule(const std::vector<QString> &modules, const QString &module)
{
    return std::find(modules.begin(), modules.end(), module) != modules.end();
}

using Needs = std::optional<std::vector<QString>>;

// An entry's needs: none listed shows it to everyone.
Needs entryNeeds(const detail::DashNavRow &row)
{
    // No needs must become nullopt and not an empty list: the visibility checks pass a list that
    // is present to canAny, and show the entry outright only when there is none.
    if (row.needs.empty())
        return std::nullopt;
    return row.needs;
}

QString entryText(const char *own, const QString &routes)
{
    return *own ? QString::fromUtf8(own) : routes;
}

NavLeaf navLeaf(const detail::DashNavRow &row)
{
    // Raises std::out_of_range if the row's path is not in the route table, which stops the whole
    // tree from being built.
    const DashRouteInfo &route = dashRouteInfo(QString::fromLatin1(row.path));
    NavLeaf leaf;
    leaf.labelKey = entryText(row.labelKey, route.titleKey);
    // The choice hangs on the row's key, not on its label, so key and text come from the same
    // source: a row without a key takes both from the route.
    leaf.label = *row.labelKey ? QString::fromUtf8(row.label) : route.title;
    leaf.glyph = entryText(row.icon, route.icon);
    leaf.path = route.path;
    // Needs and the platform flag are the row's own, while module and set-up flag are the route's.
    // A need listed only on the route does not hide its entry.
    leaf.needs = entryNeeds(row);
    leaf.module = route.module;
    leaf.platformOnly = row.platformOnly;
    leaf.setupOnly = route.setupOnly;
    return leaf;
}

SettingsNavLeaf settingsLeaf(const detail::DashNavRow &row)
{
    const DashRouteInfo &route = dashRouteInfo(QString::fromLatin1(row.path));
    SettingsNavLeaf leaf;
    leaf.path = route.path;
    leaf.labelKey = entryText(row.labelKey, route.titleKey);
    leaf.label = *row.labelKey ? QString::fromUtf8(row.label) : route.title;
    leaf.descriptionKey = route.descriptionKey;
    leaf.description = route.description;
    leaf.glyph = entryText(row.icon, route.icon);
    leaf.railGlyph = leaf.glyph;
    leaf.needs = entryNeeds(row);
    leaf.module = route.module;
    leaf.platformOnly = row.platformOnly;
    return leaf;
}

// A section's path: the leading segments its pages' paths share ("/menu" for "/menu/items" and
// "/menu/groups"), so the sidebar marks it open on any page under it.
QString sharedPath(const std::vector<NavLeaf> &children)
{
    if (children.empty())
        return {};
    // Whole segments are compared: "/menu/items" splits into "", "menu", "items" and shares two of
    // them with "/menu/groups", giving "/menu". "/menu" and "/menus" would share only the empty
    // first one. A single child gives its own full path.
    QStringList shared = children.front().path.split(QLatin1Char('/'));
    for (const NavLeaf &child : children) {
        const QStringList segments = child.path.split(QLatin1Char('/'));
        qsizetype same = 0;
        while (same < shared.size() && same < segments.size() && shared[same] == segments[same])
            ++same;
        shared = shared.mid(0, same);
    }
    const QString path = shared.join(QLatin1Char('/'));
    // When only the empty segment before the first slash is shared, the join is empty and stands
    // for the root.
    return path.isEmpty() ? QStringLiteral("/") : path;
}

bool kindIs(const char *field, const char *kind)
{
    return std::strcmp(field, kind) == 0;
}

bool kindIs(const detail::DashNavRow &row, const char *kind)
{
    return kindIs(row.kind, kind);
}

} // namespace

DashLocation DashLocation::parse(const QString &text)
{
    const QUrl url(text);
    DashLocation location;
    location.path = url.path();
    location.fragment = url.fragment();
    const QUrlQuery query(url);
    // Names and values are held decoded, so "a%2Fb" is kept as "a/b" and comparisons elsewhere
    // work on plain text.
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded))
        location.query.emplace_back(name, value);
    return location;
}

QString DashLocation::toString() const
{
    QUrl url;
    url.setPath(path);
    if (!query.empty()) {
        QUrlQuery encoded;
        for (const auto &[name, value] : query)
            encoded.addQueryItem(name, value);
        url.setQuery(encoded);
    }
    if (!fragment.isEmpty())
        url.setFragment(fragment);
    return url.toString();
}

QString normalizePath(const QString &path)
{
    if (path.size() <= 1)
        return path;
    QString result = path;
    // Stops at one character so that the root survives: "//" becomes "/", while "/menu//" loses
    // both slashes.
    while (result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

QString redirectQueryText(RedirectQuery query)
{
    switch (query) {
    case RedirectQuery::None:
        return QStringLiteral("RedirectQuery.none");
    case RedirectQuery::Keys:
        return QStringLiteral("RedirectQuery.keys");
    case RedirectQuery::All:
        return QStringLiteral("RedirectQuery.all");
    }
    return {};
}

DashLocation LegacyRedirect::apply(const DashLocation &location) const
{
    DashLocation target;
    target.path = to;
    if (query == RedirectQuery::All) {
        target.query = location.query;
    } else if (query == RedirectQuery::Keys) {
        // Walking the keys outside and the query inside puts the result in the order of the keys;
        // a name that repeats keeps all its values in their own order. Parameters not among the
        // keys are left out.
        for (const auto &key : keys) {
            for (const auto &pair : location.query) {
                if (pair.first == key)
                    target.query.push_back(pair);
            }
        }
    }
    return target;
}

const std::vector<LegacyRedirect> &legacyRedirects()
{
    static const std::vector<LegacyRedirect> table = [] {
        std::vector<LegacyRedirect> made;
        for (const detail::DashRedirectRow &row : detail::dashRedirectRows()) {
            // Any text other than "keys" or "all" counts as None, which drops the query.
            const RedirectQuery query = kindIs(row.query, "keys")  ? RedirectQuery::Keys
                                        : kindIs(row.query, "all") ? RedirectQuery::All
                                                                   : RedirectQuery::None;
            made.push_back(
                {QString::fromLatin1(row.from), QString::fromLatin1(row.to), query, row.keys});
        }
        return made;
    }();
    return table;
}

std::optional<DashLocation> resolveLegacyRedirect(const DashLocation &location)
{
    // Only trailing slashes are evened out; case still counts. The first row whose address matches
    // decides.
    const QString path = normalizePath(location.path);
    for (const auto &row : legacyRedirects()) {
        if (row.from != path)
            continue;
        DashLocation target = row.apply(location);
        // The old recipes address named the item whose cost is missing: its studio opens on the
        // recipe, where the cost is mended, rather than the top of the items list.
        if (path == QLatin1String("/menu/recipes")) {
            // Looks in the query the row let through, not in the one that came in, so the item is
            // found only if the row carries it. The first "item" settles the matter: if its value
            // does not fit, the plain target stands.
            for (const auto &[key, value] : target.query) {
                if (key != QLatin1String("item"))
                    continue;
                // An id is one path segment; anything else stays a query the list ignores.
                const bool segment
                    = !value.isEmpty() && std::all_of(value.begin(), value.end(), [](QChar c) {
                          return c.isDigit() || (c.toLatin1() >= 'a' && c.toLatin1() <= 'z')
                                 || (c.toLatin1() >= 'A' && c.toLatin1() <= 'Z') || c == u'-'
                                 || c == u'_';
                      });
                if (!segment)
                    break;
                target.path = QStringLiteral("/menu/items/") + value;
                // Replaces the whole query, so other parameters that were carried over, such as
                // "addon", do not reach the studio.
                target.query = {{QStringLiteral("tab"), QStringLiteral("recipe")}};
                break;
            }
        }
        return target;
    }
    return std::nullopt;
}

const std::vector<NavGroup> &navGroups()
{
    // Row order is display order and also decides nesting: each row attaches to the latest group
    // or section above it, so the rows cannot be sorted or filtered before this loop.
    static const std::vector<NavGroup> groups = [] {
        std::vector<NavGroup> made;
        // Configure has checked that every entry stands under its heading.
        for (const detail::DashNavRow &row : detail::dashNavRows()) {
            if (kindIs(row, "group")) {
                made.push_back(
                    {QString::fromLatin1(row.labelKey), QString::fromUtf8(row.label), {}});
            } else if (kindIs(row, "section")) {
                // The path and the children start empty and are filled by the child rows that
                // follow.
                made.back().entries.emplace_back(NavParent{QString::fromLatin1(row.labelKey),
                                                           QString::fromUtf8(row.label),
                                                           QString::fromLatin1(row.icon),
                                                           {},
                                                           {}});
            } else if (kindIs(row, "page")) {
                made.back().entries.emplace_back(navLeaf(row));
            } else if (kindIs(row, "child")) {
                // The last entry of the last group must be a section here; if it is a page,
                // std::get raises std::bad_variant_access.
                auto &section = std::get<NavParent>(made.back().entries.back());
                section.children.push_back(navLeaf(row));
                // Worked out again after each child, so it can only get shorter as pages are added
                // and ends as what all of them share.
                section.path = sharedPath(section.children);
            }
        }
        return made;
    }();
    return groups;
}

std::vector<NavLeaf> navLeaves(const std::vector<NavGroup> &groups)
{
    // Flattens the tree into copies in display order. A section adds its children in its place but
    // no leaf of its own.
    std::vector<NavLeaf> leaves;
    for (const auto &group : groups) {
        for (const auto &entry : group.entries) {
            if (const auto *leaf = std::get_if<NavLeaf>(&entry))
                leaves.push_back(*leaf);
            else
                for (const auto &child : std::get<NavParent>(entry).children)
                    leaves.push_back(child);
        }
    }
    return leaves;
}

bool leafVisible(const NavLeaf &leaf, const Authz &authz, const std::vector<QString> &modules,
                 bool setupPending)
{
    // The module comes first and binds everyone, platform users included.
    if (leaf.module && !hasModule(modules, *leaf.module))
        return false;
    // Returns here either way, so a set-up page never reaches the platform check or the rule that
    // no needs means visible; without needs it asks canAny about an empty list.
    if (leaf.setupOnly)
        return setupPending && authz.canAny(leaf.needs.value_or(std::vector<QString>{}));
    // For a platform page the needs are not looked at.
    if (leaf.platformOnly)
        return authz.platform();
    if (!leaf.needs)
        return true;
    return authz.canAny(*leaf.needs);
}

const std::vector<SettingsNavGroup> &settingsNavGroups()
{
    static const std::vector<SettingsNavGroup> groups = [] {
        std::vector<SettingsNavGroup> made;
        // Reads the same rows as the sidebar and skips the sidebar's kinds, as navGroups skips
        // these. A "setting" row joins the latest "settings" heading, which must come before it.
        for (const detail::DashNavRow &row : detail::dashNavRows()) {
            if (kindIs(row, "settings"))
                made.push_back(
                    {QString::fromLatin1(row.labelKey), QString::fromUtf8(row.label), {}});
            else if (kindIs(row, "setting"))
                made.back().leaves.push_back(settingsLeaf(row));
        }
        return made;
    }();
    return groups;
}

std::vector<SettingsNavGroup> visibleSettings(const Authz &authz,
                                              const std::vector<QString> &modules)
{
    std::vector<SettingsNavGroup> visible;
    for (const auto &group : settingsNavGroups()) {
        SettingsNavGroup kept{group.labelKey, group.label, {}};
        for (const auto &leaf : group.leaves) {
            // The same order as for the sidebar: module, then platform, then needs. A settings
            // leaf has no set-up flag, so that rule has no part here.
            bool show = true;
            if (leaf.module && !hasModule(modules, *leaf.module))
                show = false;
            else if (leaf.platformOnly)
                show = authz.platform();
            else if (leaf.needs)
                show = authz.canAny(*leaf.needs);
            if (show)
                kept.leaves.push_back(leaf);
        }
        // A group left without pages is dropped together with its heading.
        if (!kept.leaves.empty())
            visible.push_back(std::move(kept));
    }
    return visible;
}

} // namespace velto::state
