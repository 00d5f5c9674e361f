/*
 * Finds the settings leaf a path opens and narrows the settings groups to those the user may see.
 */
#include "settings/data/settings_nav.h"

namespace velto::settings {

bool settingsLeafActive(const QString &leafPath, const QString &path)
{
    const QString current = state::normalizePath(path);
    if (leafPath == QLatin1String("/settings"))
        return current == leafPath;
    // The added slash keeps siblings apart: "/settings/qr" claims "/settings/qr/tables" but not
    // "/settings/qr-print".
    return current == leafPath || current.startsWith(leafPath + QLatin1Char('/'));
}

// The pointer refers into the groups passed in, so they must outlive it and stay unchanged while
// it is used.
const state::SettingsNavLeaf *activeSettingsLeaf(const std::vector<state::SettingsNavGroup> &groups,
                                                 const QString &path)
{
    for (const auto &group : groups) {
        for (const auto &leaf : group.leaves) {
            if (settingsLeafActive(leaf.path, path))
                return &leaf;
        }
    }
    return nullptr;
}

std::vector<state::SettingsNavGroup> settingsGroupsFor(const state::Authz &authz,
                                                       const state::OrgModulesState &modules)
{
    std::vector<QString> enabled;
    if (modules.loaded && !modules.error)
        enabled.assign(modules.modules.begin(), modules.modules.end());
    return state::visibleSettings(authz, enabled);
}

} // namespace velto::settings
