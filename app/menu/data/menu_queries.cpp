/*
 * Loads the menu area's cached reads and lists the path prefixes its writes make stale. Each
 * loader names a service path to state::serviceRead, then makes its request through the client it
 * gets back; the providers at the end tie each loader to its key type. A write reaches a cached
 * read only when one of its prefixes covers the path that loader named, so a path changed on one
 * side must be changed on the other.
 */
#include "menu/data/menu_queries.h"

#include "state/data/core_providers.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include <QHashFunctions>

namespace velto::menu {

namespace MenuPaths {

// The studio and recipe link paths are built on this one, which keeps them under the "/menu-items"
// prefix that several of the stale lists carry.
QString menuItem(const QString &id)
{
    return QStringLiteral("/menu-items/") + id;
}
QString studio(const QString &id)
{
    return menuItem(id) + QStringLiteral("/studio");
}
QString recipeLink(const QString &id)
{
    return menuItem(id) + QStringLiteral("/recipe-link");
}
QString addonIngredients(const QString &id)
{
    return QStringLiteral("/recipes/addons/") + id;
}
QString baseUsage(const QString &id)
{
    return QStringLiteral("/recipe-bases/") + id + QStringLiteral("/usage");
}
QString groupUsage(const QString &id)
{
    return QStringLiteral("/modifier-groups/") + id + QStringLiteral("/usage");
}

} // namespace MenuPaths

// With "/modifier-groups" beyond the catalogue's own list: an add-on or an option group saved
// changes the groups' options, which the group lists and the add-on dialog's select show.
state::StalePaths stale::catalog()
{
    // "/costing" covers both "/costing/catalog" and "/costing/addon-items", so the costed pages
    // and the add-on costs reload with the rest.
    return {QStringLiteral("/menu-items"),
            QStringLiteral("/categories"),
            QStringLiteral("/addon-items"),
            QStringLiteral("/branch-menu-overrides"),
            QStringLiteral("/branch-addon-overrides"),
            QStringLiteral("/catalog"),
            QStringLiteral("/costing"),
            QStringLiteral("/modifier-groups")};
}

// Narrower than catalog(): add-ons and branch overrides keep their cached reads.
state::StalePaths stale::studio()
{
    return {QStringLiteral("/menu-items"), QStringLiteral("/categories"),
            QStringLiteral("/catalog"), QStringLiteral("/costing"),
            QStringLiteral("/modifier-groups")};
}

// "/recipes" takes in the paths of addonIngredients but not "/recipe-bases", which differs after
// "/recipe", so the list of bases is not marked by this.
state::StalePaths stale::recipes()
{
    return {QStringLiteral("/recipes"), QStringLiteral("/menu-items"),
            QStringLiteral("/addon-items"), QStringLiteral("/costing"),
            QStringLiteral("/inventory")};
}

// The studio pattern marks studio reads without the wider "/menu-items", so an override write
// leaves item lists and the costed catalogue as they are.
state::StalePaths stale::pricingOverrides()
{
    return {QStringLiteral("/branch-menu-overrides"), QStringLiteral("/branch-addon-overrides"),
            QStringLiteral("/delivery/channel-overrides"),
            QStringLiteral("/delivery/channel-addon-overrides"),
            QString::fromLatin1(MenuPaths::kAnyStudio)};
}

state::StalePaths stale::ingredientCosts(const QString &orgId)
{
    // The two lists are simply joined; a prefix found in both stays twice.
    state::StalePaths paths = state::ingredientsStale(orgId);
    const state::StalePaths studioPaths = studio();
    paths.insert(paths.end(), studioPaths.begin(), studioPaths.end());
    return paths;
}

QList<std::pair<QString, api::OrgIngredient>>
ingredientsById(const QList<api::OrgIngredient> &ingredients)
{
    QList<std::pair<QString, api::OrgIngredient>> out;
    for (const api::OrgIngredient &ingredient : ingredients) {
        // The scan replaces an entry in place, so ids a, b, a give the second a followed by b. Its
        // cost grows with the square of the list's length.
        const auto found = std::find_if(out.begin(), out.end(), [&](const auto &entry) {
            return entry.first == ingredient.id;
        });
        if (found == out.end())
            out.append({ingredient.id, ingredient});
        else
            found->second = ingredient;
    }
    return out;
}

std::optional<bool> recipeCondition(RecipeFilter filter)
{
    // No default branch, so a compiler can warn when a filter is added without a case. All leaves
    // the switch for the shared return: no value means no condition, which is not the same as
    // false, "without a recipe".
    switch (filter) {
    case RecipeFilter::Missing:
        return false;
    case RecipeFilter::Has:
        return true;
    case RecipeFilter::All:
        break;
    }
    return std::nullopt;
}

namespace {

QCoro::Task<QList<api::RecipeBaseOut>> loadBases(platform::Ref ref, QString)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/recipe-bases"));
    return api->menu().listBases();
}

// Every mix of filters and page number is a cache entry of its own, holding at most
// kCatalogPageSize rows.
QCoro::Task<api::PaginatedMenuItems> loadCatalog(platform::Ref ref, MenuCatalogQuery key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/costing/catalog"));
    return api->menu().listMenuCatalog(key.orgId, kCatalogPageSize, key.categoryId, key.search,
                                       key.hasRecipe, key.page);
}

QCoro::Task<QList<api::BranchMenuOverride>> loadBranchOverrides(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/branch-menu-overrides"));
    return api->menu().listBranchMenuOverrides(branchId);
}

QCoro::Task<QList<api::BranchAddonOverride>> loadBranchAddonOverrides(platform::Ref ref,
                                                                      QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/branch-addon-overrides"));
    return api->menu().listBranchAddonOverrides(branchId);
}

QCoro::Task<QList<api::AddonCost>> loadAddonCosts(platform::Ref ref, QString orgId)
{
    // The one loader here that gives serviceRead a duration, 60 seconds; the others take its
    // default.
    const auto api
        = state::serviceRead(ref, QStringLiteral("/costing/addon-items"), std::chrono::seconds(60));
    return api->costing().listAddonCosts(orgId);
}

} // namespace

// The loaders above are private to this file, so callers reach them only through these providers.
const MenuQuery<QList<api::RecipeBaseOut>, QString> recipeBasesProvider{
    "recipeBasesProvider", loadBases, platform::kAutoDispose};
const MenuQuery<api::PaginatedMenuItems, MenuCatalogQuery> menuCatalogProvider{
    "menuCatalogProvider", loadCatalog, platform::kAutoDispose};
const MenuQuery<QList<api::BranchMenuOverride>, QString> branchMenuOverridesProvider{
    "branchMenuOverridesProvider", loadBranchOverrides, platform::kAutoDispose};
const MenuQuery<QList<api::BranchAddonOverride>, QString> branchAddonOverridesProvider{
    "branchAddonOverridesProvider", loadBranchAddonOverrides, platform::kAutoDispose};
const MenuQuery<QList<api::AddonCost>, QString> addonCostsProvider{
    "addonCostsProvider", loadAddonCosts, platform::kAutoDispose};

} // namespace velto::menu

std::size_t std::hash<velto::menu::MenuCatalogQuery>::operator()(
    const velto::menu::MenuCatalogQuery &key) const noexcept
{
    // Takes in the same five fields that operator== compares. A field added to the key belongs
    // here too, or keys differing only in it would all collide. An absent search and an empty one
    // are unequal keys, hence the rule that an empty search is stored as none.
    return velto::state::hashKey(key.categoryId, key.hasRecipe, key.orgId, key.page, key.search);
}
