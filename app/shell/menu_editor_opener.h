// The menu area's editors as other areas open them (set-up steps that add an organisation's first
// categories, ingredients, add-ons, option groups and items). The menu area fills the provider;
// without it the provider holds nothing and no area offers the editors.
#pragma once

#include "platform/provider.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velto::shell {

struct MenuEditorOpener
{
    // Told once when the editor closes: whether it saved.
    using Closed = std::function<void(bool saved)>;
    // Starts loading, in the container given, what an editor of `orgId` reads first.
    using Warm = std::function<void(platform::ProviderContainer &container, const QString &orgId)>;
    using Open = std::function<void(QWidget *context, platform::ProviderContainer &container,
                                    const QString &orgId, Closed closed)>;

    struct Editor
    {
        Open open;
        Warm warm;
    };
    struct AddonEditor
    {
        // `groupId`: the add-on group chosen at first (none: the user picks one).
        std::function<void(QWidget *context, platform::ProviderContainer &container,
                           const QString &orgId, std::optional<QString> groupId, Closed closed)>
            open;
        Warm warm;
    };
    struct ItemEditor
    {
        // `itemId`: the item to edit (none: a new item).
        std::function<void(QWidget *context, platform::ProviderContainer &container,
                           const QString &orgId, std::optional<QString> itemId, Closed closed)>
            open;
        // Also the item's own record when `itemId` names one.
        std::function<void(platform::ProviderContainer &container, const QString &orgId,
                           std::optional<QString> itemId)>
            warm;
    };

    Editor category;
    Editor createIngredient;
    AddonEditor addon;
    Editor optionGroup;
    ItemEditor menuItem;
};

extern const platform::Provider<std::optional<MenuEditorOpener>> menuEditorOpenerProvider;

} // namespace velto::shell
