// The navigation vocabulary: the one path comparison rule, the legacy redirects, the sidebar tree
// and the settings navigation, with the visibility rules that follow the user's authorisation and
// the organisation's modules. The two trees are made from navigation.tsv over the route table,
// the redirects from redirects.tsv.
#pragma once

#include "state/authz/authz.h"

#include <QString>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace velto::state {

// A location: path, query parameters in order (a name may repeat) and fragment.
struct DashLocation
{
    QString path;
    std::vector<std::pair<QString, QString>> query;
    QString fragment;

    [[nodiscard]] static DashLocation parse(const QString &text);
    [[nodiscard]] QString toString() const;
    bool operator==(const DashLocation &) const = default;
};

[[nodiscard]] QString normalizePath(const QString &path);

enum class RedirectQuery { None, Keys, All };
[[nodiscard]] QString redirectQueryText(RedirectQuery query);

struct LegacyRedirect
{
    QString from;
    QString to;
    RedirectQuery query = RedirectQuery::None;
    std::vector<QString> keys;

    [[nodiscard]] DashLocation apply(const DashLocation &location) const;
};

[[nodiscard]] const std::vector<LegacyRedirect> &legacyRedirects();
[[nodiscard]] std::optional<DashLocation> resolveLegacyRedirect(const DashLocation &location);

struct NavLeaf
{
    QString labelKey;
    QString label;
    QString glyph;
    QString path;
    std::optional<std::vector<QString>> needs;
    std::optional<QString> module;
    bool platformOnly = false;
    bool setupOnly = false;
};

struct NavParent
{
    QString labelKey;
    QString label;
    QString glyph;
    QString path;
    std::vector<NavLeaf> children;
};

using NavEntry = std::variant<NavLeaf, NavParent>;

struct NavGroup
{
    QString labelKey;
    QString label;
    std::vector<NavEntry> entries;
};

struct SettingsNavLeaf
{
    QString path;
    QString labelKey;
    QString label;
    QString descriptionKey;
    QString description;
    QString glyph;
    QString railGlyph;
    std::optional<std::vector<QString>> needs;
    std::optional<QString> module;
    bool platformOnly = false;
};

struct SettingsNavGroup
{
    QString labelKey;
    QString label;
    std::vector<SettingsNavLeaf> leaves;
};

[[nodiscard]] const std::vector<NavGroup> &navGroups();
[[nodiscard]] std::vector<NavLeaf> navLeaves(const std::vector<NavGroup> &groups = navGroups());
[[nodiscard]] bool leafVisible(const NavLeaf &leaf, const Authz &authz,
                               const std::vector<QString> &modules, bool setupPending);
[[nodiscard]] const std::vector<SettingsNavGroup> &settingsNavGroups();
[[nodiscard]] std::vector<SettingsNavGroup> visibleSettings(const Authz &authz,
                                                            const std::vector<QString> &modules);

} // namespace velto::state
