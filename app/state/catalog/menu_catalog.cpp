/*
 * Loads the menu's categories, modifier groups, add-on items, item list and single items, each
 * through its own keyed provider. Each loader first registers the service path it reads and then
 * makes the matching menu call. Paths carry no organisation, so reads for different organisations
 * share one path, while a single item has a path of its own.
 */
#include "state/catalog/menu_catalog.h"

#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/client/menu.h"

#include <QCoroTask>

namespace velto::state {

QString menuCategoriesPath()
{
    return QStringLiteral("/categories");
}

QString modifierGroupsPath()
{
    return QStringLiteral("/modifier-groups");
}

QString addonItemsPath()
{
    return QStringLiteral("/addon-items");
}

QString menuItemsPath()
{
    return QStringLiteral("/menu-items");
}

QString menuItemPath(const QString &itemId)
{
    // Built on the list path so the two cannot drift apart: item "42" gives "/menu-items/42".
    return menuItemsPath() + QLatin1Char('/') + itemId;
}

namespace {

QCoro::Task<QList<api::Category>> loadMenuCategories(platform::Ref ref, QString orgId)
{
    const auto api = serviceRead(ref, menuCategoriesPath());
    return api->menu().listCategories(orgId);
}

QCoro::Task<QList<api::GroupOut>> loadModifierGroups(platform::Ref ref, MenuGroupsKey key)
{
    // Both forms of the key, with and without inactive groups, register this one path, so marking
    // it stale covers both lists.
    const auto api = serviceRead(ref, modifierGroupsPath());
    // Without the flag the parameter is left out, never sent as "false".
    return api->menu().listGroups(key.orgId,
                                  key.includeInactive ? std::optional<bool>(true) : std::nullopt);
}

QCoro::Task<QList<api::AddonItem>> loadAddonItems(platform::Ref ref, QString orgId)
{
    const auto api = serviceRead(ref, addonItemsPath());
    return api->menu().listAddonItems(orgId);
}

QCoro::Task<QList<api::MenuItem>> loadOrgMenuItems(platform::Ref ref, QString orgId)
{
    const auto api = serviceRead(ref, menuItemsPath());
    return api->menu().listMenuItems(orgId);
}

QCoro::Task<api::MenuItemFull> loadMenuItem(platform::Ref ref, QString itemId)
{
    // Registers the item's own path, not the list's, so a write that changes one item has to
    // consider both.
    const auto api = serviceRead(ref, menuItemPath(itemId));
    return api->menu().getMenuItem(itemId);
}

} // namespace

const MenuCatalogQuery<QList<api::Category>, QString> menuCategoriesProvider{
    "menuCategoriesProvider", loadMenuCategories, platform::kAutoDispose};
// The key holds the flag as well as the organisation, so the active-only list and the full list
// are cached as separate entries and never replace each other.
const MenuCatalogQuery<QList<api::GroupOut>, MenuGroupsKey> modifierGroupsProvider{
    "modifierGroupsProvider", loadModifierGroups, platform::kAutoDispose};
const MenuCatalogQuery<QList<api::AddonItem>, QString> addonItemsProvider{
    "addonItemsProvider", loadAddonItems, platform::kAutoDispose};
const MenuCatalogQuery<QList<api::MenuItem>, QString> orgMenuItemsProvider{
    "orgMenuItemsProvider", loadOrgMenuItems, platform::kAutoDispose};
const MenuCatalogQuery<api::MenuItemFull, QString> menuItemProvider{
    "menuItemProvider", loadMenuItem, platform::kAutoDispose};

} // namespace velto::state

// Hashes the same two fields that equality compares, so equal keys give equal hashes. A field
// added to the key belongs here as well, or keys differing only in it would all collide.
std::size_t std::hash<velto::state::MenuGroupsKey>::operator()(
    const velto::state::MenuGroupsKey &key) const noexcept
{
    return velto::state::hashKey(key.includeInactive, key.orgId);
}
