// The menu area's reads and their freshness: the service paths its queries read, the groups of
// path prefixes a write makes stale, the shared catalogue queries (recipe bases; the groups,
// add-ons, categories, ingredients and their categories are state/catalog's) and the items area's
// queries (the costed catalogue page, branch overrides, add-on costs). Each query reloads when a
// mark covers its path.
#pragma once

#include "api/client/costing.h"
#include "api/client/inventory.h"
#include "api/client/inventory_catalog.h"
#include "api/client/menu.h"
#include "api/client/menu_addons.h"
#include "api/client/menu_bases.h"
#include "api/client/menu_groups.h"
#include "api/client/menu_items.h"
#include "api/client/menu_overrides.h"
#include "state/catalog/ingredients.h"
#include "state/catalog/menu_catalog.h"
#include "state/data/stale_paths.h"

#include "platform/provider_async.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velto::menu {

namespace MenuPaths {
[[nodiscard]] QString menuItem(const QString &id);
[[nodiscard]] QString studio(const QString &id);
[[nodiscard]] QString recipeLink(const QString &id);
[[nodiscard]] QString addonIngredients(const QString &id);
[[nodiscard]] QString baseUsage(const QString &id);
[[nodiscard]] QString groupUsage(const QString &id);
// Watched by every studio read; item-specific studio paths are reached through "/menu-items".
inline constexpr const char *kAnyStudio = "/menu-items/*/studio";
} // namespace MenuPaths

// What the menu area's writes make stale (state::markStale, state::StaleMarker).
namespace stale {
[[nodiscard]] state::StalePaths catalog();
[[nodiscard]] state::StalePaths studio();
[[nodiscard]] state::StalePaths recipes();
[[nodiscard]] state::StalePaths pricingOverrides();
// The organisation's ingredient catalogue and categories and everything studio() reaches.
[[nodiscard]] state::StalePaths ingredientCosts(const QString &orgId);
} // namespace stale

// By id in the order first met; a later ingredient of the same id replaces the earlier.
[[nodiscard]] QList<std::pair<QString, api::OrgIngredient>>
ingredientsById(const QList<api::OrgIngredient> &ingredients);

// The organisation's groups, add-ons and categories are state/catalog's reads.
using GroupsKey = state::MenuGroupsKey;
using state::addonItemsProvider;
using state::menuCategoriesProvider;
using state::modifierGroupsProvider;

enum class RecipeFilter { All, Missing, Has };
[[nodiscard]] std::optional<bool> recipeCondition(RecipeFilter filter);

struct MenuCatalogQuery
{
    std::optional<QString> categoryId;
    std::optional<bool> hasRecipe;
    QString orgId;
    qint64 page = 1;
    std::optional<QString> search; // none rather than empty
    bool operator==(const MenuCatalogQuery &) const = default;
};

inline constexpr qint64 kCatalogPageSize = 24;

} // namespace velto::menu

template<> struct std::hash<velto::menu::MenuCatalogQuery>
{
    std::size_t operator()(const velto::menu::MenuCatalogQuery &key) const noexcept;
};

namespace velto::menu {

template<typename T, typename Key>
using MenuQuery = platform::Family<platform::FutureProvider<T>, Key>;

// Keyed by organisation for the cache only: the request names none.
extern const MenuQuery<QList<api::RecipeBaseOut>, QString> recipeBasesProvider;

extern const MenuQuery<api::PaginatedMenuItems, MenuCatalogQuery> menuCatalogProvider;
extern const MenuQuery<QList<api::BranchMenuOverride>, QString> branchMenuOverridesProvider;
extern const MenuQuery<QList<api::BranchAddonOverride>, QString> branchAddonOverridesProvider;
extern const MenuQuery<QList<api::AddonCost>, QString> addonCostsProvider;

} // namespace velto::menu
