#include "mock/menu/handlers.h"

#include "mock/menu/studio_backend.h"
#include "mock/routes.h"

namespace velto::mock::menu {

void registerStudioMocks(const MockRoutes &server, MockDb &db,
                         std::shared_ptr<state::CatalogPort> rules)
{
    auto backend = std::make_shared<StudioBackend>(db, std::move(rules));
    auto handler = [backend](MockResponse (StudioBackend::*member)(const MockRequest &)) {
        return
            [backend, member](const MockRequest &request) { return ((*backend).*member)(request); };
    };
    server.onOperation("get_studio", handler(&StudioBackend::getStudio));
    server.onOperation("put_sizes", handler(&StudioBackend::putSizes));
    server.onOperation("put_size_recipe", handler(&StudioBackend::putSizeRecipe));
    server.onOperation("put_size_base", handler(&StudioBackend::putSizeBase));
    server.onOperation("put_modifier_groups", handler(&StudioBackend::putAttachments));
    server.onOperation("put_item_options", handler(&StudioBackend::putItemOptions));
    server.onOperation("list_step_presets", handler(&StudioBackend::stepPresets));
    // Not an operation of the service's interface: the studio's own animation files.
    server.on(QStringLiteral("GET"), QStringLiteral("/recipes/step-presets/{slug}/animation"),
              handler(&StudioBackend::stepAnimation));
    server.onOperation("list_recipe_steps", handler(&StudioBackend::itemSteps));
    server.onOperation("put_recipe_steps", handler(&StudioBackend::putSteps));
    server.onOperation("preview_menu_item", handler(&StudioBackend::preview));
    server.onOperation("get_recipe_link", handler(&StudioBackend::getRecipeLink));
    server.onOperation("delete_recipe_link", handler(&StudioBackend::deleteRecipeLink));
    // The item patch, duplication and picture are the items' own answers, registered first, and
    // the ingredient patch is the inventory's: the studio keeps no second form of them.
    // Answered only where no other registrar answers them.
    const struct
    {
        std::string_view operation;
        MockResponse (StudioBackend::*member)(const MockRequest &);
    } fallbacks[] = {
        {"list_menu_items", &StudioBackend::itemList},
        {"put_meal", &StudioBackend::putMeal},
        {"list_combos", &StudioBackend::listCombos},
        {"get_combo", &StudioBackend::getCombo},
    };
    for (const auto &route : fallbacks)
        server.onOperation(route.operation, handler(route.member), MockRole::Fallback);
}

} // namespace velto::mock::menu
