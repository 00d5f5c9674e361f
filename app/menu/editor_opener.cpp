/*
 * Builds the opener through which other areas show the menu's editors and fetch their data ahead
 * of time. An open function shows its dialog and hands the route to one shared helper, which turns
 * the route's result into a yes or no for the caller. A warm function starts provider reads and
 * shows nothing. The stored functions hold no state: container and organisation come with each
 * call.
 */
#include "menu/editor_opener.h"

#include "menu/addon_dialog.h"
#include "menu/category_dialog.h"
#include "menu/create_ingredient_dialog.h"
#include "menu/data/menu_queries.h"
#include "menu/data/packaging_data.h"
#include "menu/group_editor.h"
#include "menu/item_dialog.h"

#include "kit/overlays.h"
#include "state/catalog/ingredients.h"
#include "state/catalog/menu_catalog.h"
#include "state/data/query_cache.h"
#include "state/ports/catalog.h"

namespace velto::menu {

namespace {

using Closed = shell::MenuEditorOpener::Closed;

// Tells `closed` once the route ends: saved when it answered something.
void tellWhenClosed(kit::DashOverlayRoute *route, Closed closed)
{
    // Without a listener there is nothing to hook onto the route.
    if (!closed)
        return;
    // No route means no later end to wait for, so the caller hears "not saved" at once instead of
    // never.
    if (!route) {
        closed(false);
        return;
    }
    // Both checks count: a route that ends without a result and one that ends with an invalid
    // QVariant are "not saved". A valid value, such as the id of a saved group, is "saved".
    route->onFinished([closed = std::move(closed)](const std::optional<QVariant> &result) {
        closed(result.has_value() && result->isValid());
    });
}

// The ingredient reads that the group and item editors have in common.
void warmCatalogue(platform::ProviderContainer &container, const QString &orgId)
{
    state::DashPrefetcher prefetcher(container);
    prefetcher.warm(state::inventoryCatalogProvider(orgId));
    prefetcher.warm(state::ingredientCategoriesProvider(orgId));
}

} // namespace

shell::MenuEditorOpener menuEditorOpener()
{
    shell::MenuEditorOpener opener;
    opener.category.open = [](QWidget *context, platform::ProviderContainer &container,
                              const QString &orgId, Closed closed) {
        tellWhenClosed(showCategoryDialog(context, container, orgId, std::nullopt),
                       std::move(closed));
    };
    opener.category.warm = [](platform::ProviderContainer &container, const QString &orgId) {
        state::DashPrefetcher(container).warm(menuCategoriesProvider(orgId));
    };

    opener.createIngredient.open = [](QWidget *context, platform::ProviderContainer &container,
                                      const QString &orgId, Closed closed) {
        // The route ends with the new ingredient's id once the service made it.
        tellWhenClosed(showCreateIngredientDialog(context, container, orgId,
                                                  [](const api::OrgIngredient &) {}),
                       std::move(closed));
    };
    opener.createIngredient.warm
        = [](platform::ProviderContainer &container, const QString &orgId) {
              state::DashPrefetcher(container).warm(state::ingredientCategoriesProvider(orgId));
          };

    opener.addon.open = [](QWidget *context, platform::ProviderContainer &container,
                           const QString &orgId, std::optional<QString> groupId, Closed closed) {
        kit::DashOverlayRoute *route = kit::showDashDialog(
            context, [&container, orgId, groupId](kit::DashOverlayRoute *route) {
                // This builder keeps the container by reference and the ids by value, so the
                // container has to outlive the dialog, while the caller's strings need not.
                auto *dialog = new AddonDialog(container, orgId, std::nullopt, route);
                // Done before the dialog is handed to the route, so it starts out with the group
                // already set.
                if (groupId)
                    dialog->presetGroup(*groupId);
                return dialog;
            });
        tellWhenClosed(route, std::move(closed));
    };
    opener.addon.warm = [](platform::ProviderContainer &container, const QString &orgId) {
        state::DashPrefetcher(container).warm(modifierGroupsProvider(GroupsKey{false, orgId}));
    };

    opener.optionGroup.open = [](QWidget *context, platform::ProviderContainer &container,
                                 const QString &orgId, Closed closed) {
        // The group is left unset, which makes the dialog start a new one.
        GroupEditorArgs args;
        args.orgId = orgId;
        // The port is read once and kept inside the function, so scaling a quantity later needs no
        // further read of the container.
        args.scaleQty
            = [rules = container.read(state::catalogPortProvider)](double quantity, double factor) {
                  return rules->scaleQty(quantity, factor);
              };
        tellWhenClosed(showGroupEditorDialog(context, container, std::move(args)),
                       std::move(closed));
    };
    opener.optionGroup.warm = [](platform::ProviderContainer &container, const QString &orgId) {
        // The key has to equal the one the group editor watches, or the warmed answer would go
        // unused. The editor's other list, under a true key, is read just for an existing group.
        state::DashPrefetcher(container).warm(modifierGroupsProvider(GroupsKey{false, orgId}));
        warmCatalogue(container, orgId);
    };

    opener.menuItem.open = [](QWidget *context, platform::ProviderContainer &container,
                              const QString &orgId, std::optional<QString> itemId, Closed closed) {
        tellWhenClosed(showMenuItemDialog(context, container, orgId, std::nullopt, itemId),
                       std::move(closed));
    };
    opener.menuItem.warm = [](platform::ProviderContainer &container, const QString &orgId,
                              std::optional<QString> itemId) {
        state::DashPrefetcher prefetcher(container);
        prefetcher.warm(menuCategoriesProvider(orgId));
        prefetcher.warm(addonItemsProvider(orgId));
        prefetcher.warm(modifierGroupsProvider(GroupsKey{false, orgId}));
        prefetcher.warm(packagingRulesProvider(orgId));
        warmCatalogue(container, orgId);
        // A new item has no record of its own to fetch.
        if (itemId)
            prefetcher.warm(state::menuItemProvider(*itemId));
    };
    return opener;
}

} // namespace velto::menu
