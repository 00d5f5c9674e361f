#include "shell/nav_model.h"

#include "shell/services.h"

#include "state/format/names.h"
#include "state/routes/table.h"

#include <algorithm>
#include <deque>
#include <map>

namespace velto::shell {

std::vector<VisibleNavGroup> visibleNavGroups(const state::NavLeafVisible &visible,
                                              const std::vector<state::NavGroup> &groups)
{
    std::vector<VisibleNavGroup> result;
    for (const auto &group : groups) {
        VisibleNavGroup kept{&group, {}};
        for (const auto &entry : group.entries) {
            if (const auto *leaf = std::get_if<state::NavLeaf>(&entry)) {
                if (visible(*leaf))
                    kept.entries.push_back(&entry);
            } else {
                const auto &parent = std::get<state::NavParent>(entry);
                if (std::any_of(parent.children.begin(), parent.children.end(), visible))
                    kept.entries.push_back(&entry);
            }
        }
        if (!kept.entries.empty())
            result.push_back(std::move(kept));
    }
    return result;
}

const std::vector<QString> &navTargets()
{
    static const std::vector<QString> targets = [] {
        std::vector<QString> paths;
        for (const auto &leaf : state::navLeaves())
            paths.push_back(leaf.path);
        return paths;
    }();
    return targets;
}

namespace {

bool pathUnder(const QString &current, const QString &base)
{
    return current == base || current.startsWith(base + QLatin1Char('/'));
}

} // namespace

bool navActive(const QString &entryPath, const QString &currentPath)
{
    const QString current = state::normalizePath(currentPath);
    if (entryPath == QLatin1String("/"))
        return current == QLatin1String("/");
    if (!pathUnder(current, entryPath))
        return false;
    for (const auto &target : navTargets()) {
        if (target.size() > entryPath.size() && pathUnder(current, target))
            return false;
    }
    return true;
}

std::vector<QString> entryPaths(const state::NavEntry &entry)
{
    if (const auto *leaf = std::get_if<state::NavLeaf>(&entry))
        return {leaf->path};
    const auto &parent = std::get<state::NavParent>(entry);
    std::vector<QString> paths{parent.path};
    for (const auto &child : parent.children)
        paths.push_back(child.path);
    return paths;
}

bool entryContains(const state::NavEntry &entry, const QString &currentPath)
{
    const auto paths = entryPaths(entry);
    return std::any_of(paths.begin(), paths.end(),
                       [&currentPath](const QString &p) { return pathUnder(currentPath, p); });
}

std::vector<BottomShortcut> bottomShortcuts(const state::NavLeafVisible &visible)
{
    std::vector<BottomShortcut> shortcuts;
    shortcuts.push_back({QStringLiteral("home"), QStringLiteral("/"), QStringLiteral("shell.home"),
                         QStringLiteral("Home"), QStringLiteral("house"), [](const QString &path) {
                             return state::normalizePath(path) == QLatin1String("/");
                         }});
    const auto leaves = state::navLeaves();
    const auto orders = std::find_if(leaves.begin(), leaves.end(), [](const state::NavLeaf &leaf) {
        return leaf.path == QLatin1String("/orders");
    });
    if (orders != leaves.end() && visible(*orders)) {
        shortcuts.push_back({QStringLiteral("orders"), QStringLiteral("/orders"), orders->labelKey,
                             orders->label, orders->glyph, [](const QString &path) {
                                 return navActive(QStringLiteral("/orders"), path);
                             }});
    }
    const auto &groups = state::navGroups();
    const auto reports
        = std::find_if(groups.begin(), groups.end(), [](const state::NavGroup &group) {
              return group.labelKey == QLatin1String("nav.reports");
          });
    if (reports == groups.end())
        return shortcuts;
    const auto groupLeaves = state::navLeaves({*reports});
    const auto first = std::find_if(groupLeaves.begin(), groupLeaves.end(), visible);
    if (first == groupLeaves.end())
        return shortcuts;
    std::vector<QString> paths;
    for (const auto &leaf : groupLeaves)
        paths.push_back(leaf.path);
    shortcuts.push_back({QStringLiteral("reports"), first->path, reports->labelKey, reports->label,
                         QStringLiteral("bar-chart-3"), [paths](const QString &path) {
                             return std::any_of(
                                 paths.begin(), paths.end(),
                                 [&path](const QString &p) { return navActive(p, path); });
                         }});
    return shortcuts;
}

std::optional<std::size_t> activeShortcut(const std::vector<BottomShortcut> &shortcuts,
                                          const QString &path)
{
    for (std::size_t i = 0; i < shortcuts.size(); ++i) {
        if (shortcuts[i].isActive(path))
            return i;
    }
    return std::nullopt;
}

bool isPaletteBoundary(char32_t character)
{
    return character == U' ' || character == U'-' || character == U'.' || character == U'/'
           || character == U'_';
}

namespace {

// Where each word of the text starts; after the Arabic article too, so "كومبو" finds "الكومبو".
std::vector<qsizetype> wordStarts(const QString &text)
{
    std::vector<qsizetype> starts;
    const QString article = QStringLiteral("\u0627\u0644");
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0 && !isPaletteBoundary(text.at(i - 1).unicode()))
            continue;
        if (isPaletteBoundary(text.at(i).unicode()))
            continue;
        starts.push_back(i);
        if (text.mid(i, 2) == article && i + 2 < text.size()
            && !isPaletteBoundary(text.at(i + 2).unicode()))
            starts.push_back(i + 2);
    }
    return starts;
}

} // namespace

double paletteScore(const QString &label, const QString &query)
{
    // Folded as names are compared elsewhere: "اضافات" finds "إضافات", a vowel mark typed or
    // not.
    const QString q = state::foldName(query.trimmed());
    if (q.isEmpty())
        return 1;
    const QString l = state::foldName(label);
    const std::vector<qsizetype> starts = wordStarts(l);
    // The query as typed, from the start of a word: the earlier, the better.
    for (const qsizetype start : starts) {
        if (l.mid(start, q.size()) == q)
            return 3 + 1.0 / double(start + 1);
    }
    // Else each word typed begins a word of the label, in order ("att ru" for "Attendance
    // rules"); letters scattered through the label match nothing ("ord" is not "Zone rings").
    const QStringList typed = q.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::size_t at = 0;
    int skipped = 0;
    for (const QString &word : typed) {
        while (at < starts.size() && l.mid(starts[at], word.size()) != word) {
            ++at;
            ++skipped;
        }
        if (at == starts.size())
            return 0;
        ++at;
    }
    return 1.0 / double(skipped + 1);
}

namespace {

// Above any path score (which is at most 4).
constexpr double kNameFound = 4;

// The settings pages the palette lists under "Settings": every settings leaf and the zone rings
// (shown as Delivery is), leaving out the paths the sidebar already lists.
const state::NavGroup &settingsPaletteGroup()
{
    static const state::NavGroup group = [] {
        state::NavGroup made{QStringLiteral("nav.settings"), QStringLiteral("Settings"), {}};
        std::vector<QString> listed;
        for (const auto &leaf : state::navLeaves())
            listed.push_back(leaf.path);
        const auto add = [&](const state::SettingsNavLeaf &leaf, const QString &path,
                             const QString &labelKey, const QString &label) {
            if (std::find(listed.begin(), listed.end(), path) != listed.end())
                return;
            listed.push_back(path);
            made.entries.emplace_back(state::NavLeaf{labelKey, label, leaf.glyph, path, leaf.needs,
                                                     leaf.module, leaf.platformOnly});
        };
        for (const auto &settingsGroup : state::settingsNavGroups()) {
            for (const auto &leaf : settingsGroup.leaves) {
                add(leaf, leaf.path, leaf.labelKey, leaf.label);
                if (leaf.path == QLatin1String("/settings/delivery"))
                    add(leaf, QStringLiteral("/settings/delivery-zones"),
                        QStringLiteral("nav.deliveryZones"), QStringLiteral("Zone rings"));
            }
        }
        return made;
    }();
    return group;
}

// A settings page whose path the sidebar lists under another name ("/settings" is "Settings" there
// and "Appearance" in the settings rail) is still found by its settings name.
QString settingsNameOf(const state::NavLeaf &listed, const state::Translator &t)
{
    for (const auto &settingsGroup : state::settingsNavGroups()) {
        for (const auto &leaf : settingsGroup.leaves) {
            if (leaf.path == listed.path && leaf.labelKey != listed.labelKey)
                return tx(t, leaf.labelKey, leaf.label);
        }
    }
    return {};
}

// The page's own title where the sidebar names it shorter ("Inventory reports" for the Reports
// group's "Inventory"): the palette finds a page by its title too.
QString routeTitleOf(const state::NavLeaf &listed, const state::Translator &t)
{
    for (const auto &spec : state::dashRouteSpecs()) {
        if (spec.route.path == listed.path && spec.route.titleKey != listed.labelKey)
            return tx(t, spec.route.titleKey, spec.route.title);
    }
    return {};
}

} // namespace

namespace {

// Every page the sidebar or the settings rail lists.
const std::vector<QString> &listedPaths()
{
    static const std::vector<QString> paths = [] {
        std::vector<QString> made;
        std::vector<state::NavGroup> groups = state::navGroups();
        groups.push_back(settingsPaletteGroup());
        for (const state::NavLeaf &leaf : state::navLeaves(groups))
            made.push_back(leaf.path);
        return made;
    }();
    return paths;
}

// The pages the navigation reaches through the one page it lists of their folder (the access
// pages' roles and review are tabs of Users & Permissions): the palette finds them by their own
// titles, shown to whoever sees the listed page.
std::vector<state::NavLeaf> folderPages(const state::NavLeaf &leaf)
{
    std::vector<state::NavLeaf> out;
    const qsizetype cut = leaf.path.lastIndexOf(QLatin1Char('/'));
    if (cut <= 0)
        return out;
    const QString folder = leaf.path.left(cut + 1);
    const auto &listed = listedPaths();
    const bool alone = std::none_of(listed.begin(), listed.end(), [&](const QString &path) {
        return path != leaf.path && path.startsWith(folder);
    });
    if (!alone)
        return out;
    for (const state::DashRouteSpec &spec : state::dashRouteSpecs()) {
        const state::DashRouteInfo &route = spec.route;
        if (route.path == leaf.path || !route.path.startsWith(folder)
            || route.path.contains(QLatin1Char(':'))
            || route.path.indexOf(QLatin1Char('/'), cut + 1) >= 0)
            continue;
        state::NavLeaf page = leaf;
        page.path = route.path;
        page.labelKey = route.titleKey;
        page.label = route.title;
        if (!route.needs.empty())
            page.needs = route.needs;
        if (route.module)
            page.module = route.module;
        page.platformOnly = page.platformOnly || route.platformOnly;
        page.setupOnly = page.setupOnly || route.setupOnly;
        out.push_back(std::move(page));
    }
    return out;
}

} // namespace

std::vector<PaletteGroup> paletteGroups(const std::vector<VisibleNavGroup> &navGroups,
                                        const state::Translator &t,
                                        const state::NavLeafVisible &visible, const QString &query)
{
    std::vector<VisibleNavGroup> groups = navGroups;
    VisibleNavGroup settings{&settingsPaletteGroup(), {}};
    for (const auto &entry : settings.group->entries)
        settings.entries.push_back(&entry);
    groups.push_back(std::move(settings));
    // The onboarding page stands outside the navigation: found under its route title by whoever
    // may change the organisation's settings, until the organisation goes live.
    static const state::NavGroup onboarding = [] {
        const state::DashRouteInfo &route = state::dashRouteInfo(QStringLiteral("/onboarding"));
        return state::NavGroup{
            QStringLiteral("nav.setup"),
            QStringLiteral("Setup"),
            {state::NavLeaf{route.titleKey, route.title, QStringLiteral("sparkles"), route.path,
                            std::vector<QString>{QStringLiteral("org.settings.edit")}, std::nullopt,
                            false, true}}};
    }();
    const auto setup = std::find_if(groups.begin(), groups.end(), [](const VisibleNavGroup &g) {
        return g.group && g.group->labelKey == onboarding.labelKey;
    });
    if (setup != groups.end())
        setup->entries.push_back(&onboarding.entries.front());
    else
        groups.push_back(VisibleNavGroup{&onboarding, {&onboarding.entries.front()}});
    const bool ranked = !query.trimmed().isEmpty();
    struct Scored
    {
        PaletteGroup group;
        double best = 0;
    };
    std::vector<Scored> built;
    for (const auto &visibleGroup : groups) {
        std::vector<const state::NavLeaf *> leaves;
        std::map<const state::NavLeaf *, QString> folders;
        std::deque<state::NavLeaf> reached;
        for (const auto *entry : visibleGroup.entries) {
            if (const auto *leaf = std::get_if<state::NavLeaf>(entry)) {
                if (!visible(*leaf))
                    continue;
                leaves.push_back(leaf);
                for (state::NavLeaf &page : folderPages(*leaf)) {
                    if (!visible(page))
                        continue;
                    reached.push_back(std::move(page));
                    leaves.push_back(&reached.back());
                }
            } else {
                // A folder's pages are found by the folder's name too ("Menu" for its items):
                // the English name found them through their paths, the Arabic one nothing.
                const auto &parent = std::get<state::NavParent>(*entry);
                for (const auto &child : parent.children) {
                    if (!visible(child))
                        continue;
                    leaves.push_back(&child);
                    folders.insert({&child, tx(t, parent.labelKey, parent.label)});
                }
            }
        }
        std::vector<std::pair<PaletteItem, double>> items;
        for (const auto *leaf : leaves) {
            PaletteItem item{leaf->path, tx(t, leaf->labelKey, leaf->label), leaf->glyph};
            QString names = item.label;
            for (const QString &other :
                 {settingsNameOf(*leaf, t), routeTitleOf(*leaf, t), folders[leaf]})
                if (!other.isEmpty())
                    names += QLatin1Char(' ') + other;
            // A name found beats a path found, and a path is scored from its own start: in
            // Arabic, "settings" typed found "/settings/loyalty" above "/settings" because the
            // shorter Arabic name put its path earlier in one joined text.
            const double byName = paletteScore(names, query);
            const double score = byName > 0 ? kNameFound + byName : paletteScore(item.path, query);
            if (score > 0)
                items.emplace_back(std::move(item), score);
        }
        if (items.empty())
            continue;
        if (ranked)
            std::stable_sort(items.begin(), items.end(),
                             [](const auto &a, const auto &b) { return a.second > b.second; });
        Scored scored;
        scored.group.title = tx(t, visibleGroup.group->labelKey, visibleGroup.group->label);
        for (auto &[item, score] : items) {
            scored.best = std::max(scored.best, score);
            scored.group.items.push_back(std::move(item));
        }
        built.push_back(std::move(scored));
    }
    if (ranked)
        std::stable_sort(built.begin(), built.end(),
                         [](const Scored &a, const Scored &b) { return a.best > b.best; });
    std::vector<PaletteGroup> result;
    for (auto &scored : built)
        result.push_back(std::move(scored.group));
    return result;
}

} // namespace velto::shell
