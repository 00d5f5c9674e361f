// The items page's intents: what resting on a tab, a filter's option, a page number, a card, a
// create button or a row action starts loading before the press.
#include "menu/items_page.h"

#include "menu/data/addon_recipe.h"
#include "menu/data/studio_queries.h"

#include "shell/services.h"
#include "state/catalog/ingredients.h"
#include "state/catalog/menu_catalog.h"
#include "state/data/query_cache.h"

namespace velto::menu {

// The keys come from the page as it stands: the catalogue goes by the current query(), the other
// lists by m_orgId. Overrides are warmed only while a branch is set, because their key
// dereferences m_branchId.
void MenuItemsPage::warmTab(MenuTab tab)
{
    state::DashPrefetcher prefetch(m_container);
    switch (tab) {
    case MenuTab::Items:
        prefetch.warm(menuCatalogProvider(query()));
        if (m_branchId)
            prefetch.warm(branchMenuOverridesProvider(*m_branchId));
        break;
    case MenuTab::Addons:
        prefetch.warm(addonItemsProvider(m_orgId));
        prefetch.warm(addonCostsProvider(m_orgId));
        if (m_branchId)
            prefetch.warm(branchAddonOverridesProvider(*m_branchId));
        break;
    case MenuTab::Categories:
        prefetch.warm(menuCategoriesProvider(m_orgId));
        break;
    }
}

void MenuItemsPage::warmItemsPage(int page)
{
    // Only a page the catalogue has: a number past the last would ask for an empty page.
    if (page < 0 || !m_lastPage || page >= m_lastPage->totalPages)
        return;
    MenuCatalogQuery key = query();
    // The argument counts pages from 0 and the query counts them from 1. With totalPages 3, page 2
    // warms key.page 3, while page 3 has already been turned away; until m_lastPage is set nothing
    // is warmed.
    key.page = page + 1;
    state::DashPrefetcher(m_container).warm(menuCatalogProvider(key));
}

void MenuItemsPage::warmCategoryFilter(const std::optional<QString> &categoryId)
{
    MenuCatalogQuery key = query();
    key.categoryId = categoryId;
    // Back to the first page: another category gives another list, and the page number the user
    // stands on may not exist in it.
    key.page = 1;
    state::DashPrefetcher(m_container).warm(menuCatalogProvider(key));
}

void MenuItemsPage::warmRecipeFilter(RecipeFilter filter)
{
    MenuCatalogQuery key = query();
    // Without the right to read recipes the condition stays empty whatever option is rested on, so
    // the key carries no recipe filter.
    key.hasRecipe = m_canReadRecipes ? recipeCondition(filter) : std::nullopt;
    key.page = 1;
    state::DashPrefetcher(m_container).warm(menuCatalogProvider(key));
}

void MenuItemsPage::warmItem(const QString &itemId)
{
    state::DashPrefetcher prefetch(m_container);
    prefetch.warm(state::menuItemProvider(itemId));
    prefetch.warm(menuStudioProvider(itemId));
}

void MenuItemsPage::warmCombo(const QString &itemId)
{
    shell::prefetchRoute(m_container, QStringLiteral("/menu/combos/") + itemId);
}

void MenuItemsPage::warmNewItem()
{
    state::DashPrefetcher prefetch(m_container);
    prefetch.warm(menuCategoriesProvider(m_orgId));
    prefetch.warm(state::inventoryCatalogProvider(m_orgId));
    prefetch.warm(addonItemsProvider(m_orgId));
    // Goes through warmGroups, so that both intents ask for the groups under one and the same
    // GroupsKey.
    warmGroups();
}

void MenuItemsPage::warmGroups()
{
    state::DashPrefetcher(m_container).warm(modifierGroupsProvider(GroupsKey{false, m_orgId}));
}

void MenuItemsPage::warmAddonRecipe(const QString &addonId)
{
    state::DashPrefetcher prefetch(m_container);
    prefetch.warm(addonIngredientsProvider(addonId));
    prefetch.warm(state::inventoryCatalogProvider(m_orgId));
}

} // namespace velto::menu
