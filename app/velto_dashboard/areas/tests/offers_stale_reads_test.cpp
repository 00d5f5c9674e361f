// Each offers write's stale paths against the reads whose data it changes, the offers' own and the
// menu's that show combos; and the menu's writes against the combos, whose margins and
// availability the service works out from the items in their slots. A read the marks miss keeps
// showing what the write replaced.
#include "stale_table.h"

#include "inventory/data/inventory_queries.h"
#include "menu/data/menu_queries.h"
#include "menu/data/studio_meal.h"
#include "offers/data/combo_economics.h"
#include "offers/data/combo_queries.h"
#include "offers/data/combo_settings_data.h"
#include "offers/data/deal_queries.h"
#include "offers/data/discount_queries.h"
#include "settings/data/delivery.h"
#include "state/catalog/menu_items.h"

#include <gtest/gtest.h>

using namespace velto;
namespace st = velto::stale_table;

TEST(OffersStaleReads, EachWriteReloadsTheReadsItChanges)
{
    const QString org = QStringLiteral("o1");

    const st::Read combos = st::read("the combos list", "/combos",
                                     offers::combosListProvider(offers::CombosListKey{}));
    const st::Read combo
        = st::read("a combo", "/combos/c1", offers::comboProvider(QStringLiteral("c1")));
    const st::Read priceCheck = st::read("a combo draft's price check", "/combos/economics",
                                         offers::comboEconomicsProvider(QStringLiteral(
                                             R"({"name":"Lunch","price":9000,"slots":[]})")),
                                         "POST");
    const st::Read settings
        = st::read("the combo settings", "/settings/combos", offers::comboSettingsProvider(org));
    const st::Read deals = st::read("the deals", "/deals", offers::dealsProvider(org));
    const st::Read discounts
        = st::read("the discounts", "/discounts", offers::discountsProvider(org));
    const st::Read channelDiscounts
        = st::read("the discounts a delivery channel may link", "/discounts",
                   settings::deliveryDiscountsProvider(org));
    const st::Read categories
        = st::read("the deal dialog's categories", "/categories", offers::offersCategoriesProvider);
    const st::Read studioCombo = st::read("an item studio's meal combo", "/combos/c1",
                                          menu::studioComboProvider(QStringLiteral("c1")));
    const st::Read studioCombos
        = st::read("an item studio's combos", "/combos", menu::studioCombosProvider);
    menu::MenuCatalogQuery firstPage;
    firstPage.orgId = org;
    const st::Read costedMenu
        = st::read("the costed menu", "/costing/catalog", menu::menuCatalogProvider(firstPage));

    const std::vector<st::Row> rows = {
        // A combo is sold as a menu entry: the menu's lists show it.
        {"a combo saved, switched on or off, or removed",
         st::marks(offers::stale::offers()),
         {&combos, &combo, &priceCheck, &studioCombo, &studioCombos, &deals, &costedMenu},
         {&discounts, &channelDiscounts, &categories}},
        {"a deal saved or removed",
         st::marks(offers::stale::offers()),
         {&deals, &combos},
         {&discounts, &categories}},
        {"a discount saved or removed",
         st::marks(offers::discountWrites()),
         {&discounts, &channelDiscounts},
         {&combos, &deals, &settings, &costedMenu}},
        // The margin floor is in each combo's warnings.
        {"the combo settings saved",
         st::marks(offers::stale::comboSettings()),
         {&settings, &combos, &combo, &priceCheck},
         {&discounts}},
        // A combo's margin and whether it can be sold now come from its slots' items: their
        // sizes, prices and recipe costs.
        {"a menu item priced, renamed or removed",
         st::marks(menu::stale::catalog()),
         {&combos, &combo, &priceCheck},
         {&discounts, &settings}},
        {"an item's sizes or recipe edited in its studio",
         st::marks(menu::stale::studio()),
         {&combos, &combo, &priceCheck},
         {&discounts}},
        {"a recipe linked or its lines changed",
         st::marks(menu::stale::recipes()),
         {&combos, &combo, &priceCheck},
         {&discounts}},
        {"an ingredient's cost changed from the menu",
         st::marks(menu::stale::ingredientCosts(org)),
         {&combos, &combo, &priceCheck},
         {&discounts}},
        {"an ingredient saved in the inventory",
         st::marks(inventory::stale::ingredient()),
         {&combos, &combo, &priceCheck},
         {&discounts, &deals}},
    };
    st::expectRows(rows, [](pages::testing::AreaFixture &fixture) { fixture.start(); });
}
