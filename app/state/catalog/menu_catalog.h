// The organisation's menu as every area reads it: its categories, its modifier groups, its add-on
// items, its plain item list and one item's full record; one query each, each with the service
// path it reads, so a write that marks the path (the menu's writes through menu::stale) reloads
// it wherever it is shown.
#pragma once

#include "api/client/menu_addons.h"
#include "api/client/menu_groups.h"
#include "api/client/menu_items.h"

#include "platform/provider_async.h"

#include <QList>
#include <QString>

#include <functional>

namespace velto::state {

// "/categories", "/modifier-groups", "/addon-items", "/menu-items" and "/menu-items/<id>".
[[nodiscard]] QString menuCategoriesPath();
[[nodiscard]] QString modifierGroupsPath();
[[nodiscard]] QString addonItemsPath();
[[nodiscard]] QString menuItemsPath();
[[nodiscard]] QString menuItemPath(const QString &itemId);

struct MenuGroupsKey
{
    bool includeInactive = false;
    QString orgId;
    bool operator==(const MenuGroupsKey &) const = default;
};

} // namespace velto::state

template<> struct std::hash<velto::state::MenuGroupsKey>
{
    std::size_t operator()(const velto::state::MenuGroupsKey &key) const noexcept;
};

namespace velto::state {

template<typename T, typename Key>
using MenuCatalogQuery = platform::Family<platform::FutureProvider<T>, Key>;

// Keyed by organisation, in the service's order.
extern const MenuCatalogQuery<QList<api::Category>, QString> menuCategoriesProvider;
// Inactive groups only when the key asks for them.
extern const MenuCatalogQuery<QList<api::GroupOut>, MenuGroupsKey> modifierGroupsProvider;
extern const MenuCatalogQuery<QList<api::AddonItem>, QString> addonItemsProvider;
// The plain records, without their sizes.
extern const MenuCatalogQuery<QList<api::MenuItem>, QString> orgMenuItemsProvider;
// Keyed by item: the full record (sizes, recipes, add-ons).
extern const MenuCatalogQuery<api::MenuItemFull, QString> menuItemProvider;

} // namespace velto::state
