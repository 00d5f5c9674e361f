/*
 * Sets up the mock menu area in layers: menuDemo packs an area id, a table list and a callback
 * into a registrar, the callback seeds the tables through registerCatalogMenuMocks, and that ends
 * in registerMenuAnswers, which hands the database, and the rules where needed, to the route
 * groups. With menuDemo, nothing is seeded or registered until the callback runs.
 */
#include "mock/menu/register.h"

#include "mock/menu/catalog_seed.h"
#include "mock/menu/groups_mock.h"
#include "mock/menu/handlers.h"
#include "mock/menu/shared_mock.h"
#include "mock/routes.h"
#include "mock/server.h"
#include "state/ports/catalog.h"

#include <stdexcept>
#include <utility>

namespace velto::mock::menu {

void registerCatalogMenuMocks(MockServer &server, MockDb &db, std::shared_ptr<CatalogPort> rules)
{
    // Checked here as well as in registerMenuAnswers because the seed dereferences rules first.
    if (!rules)
        throw std::invalid_argument("the menu mocks need the recipe rules");
    CatalogMenuSeed::loadInto(db, *rules);
    registerMenuAnswers(server, db, std::move(rules));
}

void registerMenuAnswers(const MockRoutes &server, MockDb &db, std::shared_ptr<CatalogPort> rules)
{
    if (!rules)
        throw std::invalid_argument("the menu mocks need the recipe rules");
    registerSharedMenuMocks(server, db, rules);
    // Items go before the studio, which leaves some item routes to the answers registered here.
    registerItemsMocks(server, db, rules);
    registerCategoriesMocks(server, db);
    registerOverridesMocks(server, db, rules);
    registerStudioMocks(server, db, rules);
    registerRecipesMocks(server, db, rules);
    registerGroupsMocks(server, db, rules);
    registerPricingMocks(server, db, rules);
    registerBasesMocks(server, db, rules);
}

MockRegistrar menuDemo(std::shared_ptr<CatalogPort> rules)
{
    if (!rules)
        throw std::invalid_argument("the menu mocks need the recipe rules");
    MockRegistrar registrar;
    registrar.areaId = QStringLiteral("menu");
    registrar.tables = {
        QStringLiteral("categories"),           QStringLiteral("item_group_links"),
        QStringLiteral("item_sizes"),           QStringLiteral("menu_items"),
        QStringLiteral("menu_price_overrides"), QStringLiteral("modifier_groups"),
        QStringLiteral("packaging_rules"),      QStringLiteral("recipe_bases"),
        QStringLiteral("recipe_step_presets"),  QStringLiteral("recipe_steps"),
        QStringLiteral("size_recipe_lines"),
    };
    registrar.answers = [rules = std::move(rules)](MockServer &server, MockDb &db) {
        // Passes a copy of the captured pointer, so the callback keeps the rules and can run
        // again.
        registerCatalogMenuMocks(server, db, rules);
    };
    return registrar;
}

} // namespace velto::mock::menu
