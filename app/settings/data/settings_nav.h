// The settings navigation as the settings frame reads it: the pages the user may open and the one
// a path lies in.
#pragma once

#include "state/modules/state.h"
#include "state/routes/navigation.h"

#include <QString>

#include <vector>

namespace velto::settings {

// Whether the path opens the leaf's page: the appearance page ("/settings") only at its own path,
// any other at its path or below it.
[[nodiscard]] bool settingsLeafActive(const QString &leafPath, const QString &path);
// The first leaf, in group then leaf order, that the path opens; none when no leaf claims it.
[[nodiscard]] const state::SettingsNavLeaf *
activeSettingsLeaf(const std::vector<state::SettingsNavGroup> &groups, const QString &path);
// The groups and leaves the user sees; while the modules load, or after they failed, no module
// counts as enabled.
[[nodiscard]] std::vector<state::SettingsNavGroup>
settingsGroupsFor(const state::Authz &authz, const state::OrgModulesState &modules);

} // namespace velto::settings
