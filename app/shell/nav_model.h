// The navigation rules the sidebar, the bottom bar and the command palette share: which entries
// the user sees, which one is active for a path, the bottom shortcuts and the palette's scoring.
#pragma once

#include "state/i18n/strings.h"
#include "state/modules/state.h"
#include "state/routes/navigation.h"

#include <functional>
#include <optional>
#include <vector>

namespace velto::shell {

struct VisibleNavGroup
{
    const state::NavGroup *group = nullptr;
    std::vector<const state::NavEntry *> entries;
};

[[nodiscard]] std::vector<VisibleNavGroup>
visibleNavGroups(const state::NavLeafVisible &visible,
                 const std::vector<state::NavGroup> &groups = state::navGroups());
// The paths of every leaf of the table, in table order.
[[nodiscard]] const std::vector<QString> &navTargets();
[[nodiscard]] bool navActive(const QString &entryPath, const QString &currentPath);
[[nodiscard]] std::vector<QString> entryPaths(const state::NavEntry &entry);
// Whether the current path lies in the entry (equals one of its paths or lies under one).
[[nodiscard]] bool entryContains(const state::NavEntry &entry, const QString &currentPath);

struct BottomShortcut
{
    QString id;
    QString path;
    QString labelKey;
    QString label;
    QString glyph;
    std::function<bool(const QString &path)> isActive;
};
[[nodiscard]] std::vector<BottomShortcut> bottomShortcuts(const state::NavLeafVisible &visible);
// The index of the first shortcut whose test accepts the path, or none.
[[nodiscard]] std::optional<std::size_t>
activeShortcut(const std::vector<BottomShortcut> &shortcuts, const QString &path);

[[nodiscard]] bool isPaletteBoundary(char32_t character);
// 0 means no match; 1 for an empty query; up to 4 for a match at the start.
[[nodiscard]] double paletteScore(const QString &label, const QString &query);

struct PaletteItem
{
    QString path;
    QString label;
    QString icon;
    bool operator==(const PaletteItem &) const = default;
};
struct PaletteGroup
{
    QString title;
    std::vector<PaletteItem> items;
};
[[nodiscard]] std::vector<PaletteGroup> paletteGroups(const std::vector<VisibleNavGroup> &groups,
                                                      const state::Translator &t,
                                                      const state::NavLeafVisible &visible,
                                                      const QString &query);

} // namespace velto::shell
