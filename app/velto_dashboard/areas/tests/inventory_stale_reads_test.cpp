// Each inventory write's stale paths against the reads whose data it changes, the inventory's own
// and those of the menu and the orders that show ingredients: a read the marks miss keeps showing
// what the write replaced.
#include "stale_table.h"

#include "inventory/data/count_queries.h"
#include "inventory/data/inventory_queries.h"
#include "inventory/data/purchasing_data.h"
#include "inventory/data/today_data.h"
#include "inventory/data/transfers_data.h"
#include "inventory/data/waste_log.h"
#include "menu/data/addon_recipe.h"
#include "menu/data/menu_queries.h"
#include "menu/data/studio_preview.h"
#include "menu/data/studio_queries.h"
#include "orders/data/orders_queries.h"
#include "state/catalog/ingredients.h"

#include <gtest/gtest.h>

using namespace velto;
namespace st = velto::stale_table;

// Sets up one read for each view of the data that an inventory write may touch, then lists the
// writes as rows and hands them to the shared stale table check. A row joins the marks a write
// leaves with the reads that must reload and those it is to leave alone. The marks come from the
// inventory's own stale functions, so a change to one of these is tested against each row that
// uses it. The reads are shared by the rows and must outlive the check.
TEST(InventoryStaleReads, EachWriteReloadsTheReadsItChanges)
{
    // These ids are also written out in the paths below, so changing one here means changing the
    // paths with it.
    const QString org = QStringLiteral("o1");
    const QString branch = QStringLiteral("b1");
    // The two ends of one UTC day. They go to the providers only; the paths below carry no dates.
    const QString day = QStringLiteral("2026-05-12T00:00:00Z");
    const QString dayEnd = QStringLiteral("2026-05-12T23:59:59Z");

    // A read takes a label, the path it asks for and the provider behind it. The path and the
    // provider's arguments must speak of the same record, here o1.
    const st::Read suppliers = st::read("suppliers", "/purchasing/orgs/o1/suppliers",
                                        inventory::inventorySuppliersProvider(org));
    const st::Read settings = st::read("inventory settings", "/inventory/orgs/o1/settings",
                                       inventory::inventorySettingsProvider(org));
    // The list lies under the branch and not under a single count, so a mark on /stocktakes/s1
    // does not name it.
    const st::Read counts = st::read("a branch's counts", "/stocktakes/branches/b1",
                                     inventory::stocktakesProvider(branch));
    const st::Read oneCount = st::read("a count's lines", "/stocktakes/s1",
                                       inventory::stocktakeProvider(QStringLiteral("s1")));
    // A second count, there to show that saving the lines of s1 does not reload the others.
    const st::Read otherCount = st::read("another count's lines", "/stocktakes/s2",
                                         inventory::stocktakeProvider(QStringLiteral("s2")));
    const st::Read variance = st::read("a count's variance", "/stocktakes/s1/variance-report",
                                       inventory::varianceReportProvider(QStringLiteral("s1")));
    const st::Read stock = st::read("a branch's stock", "/inventory/branches/b1/stock",
                                    inventory::branchStockProvider(branch));
    const st::Read todayWaste = st::read("the day's waste", "/inventory/branches/b1/waste",
                                         inventory::todayWasteProvider(branch));
    // The provider is keyed by branch and ingredient, but the path names the branch alone.
    const st::Read movements
        = st::read("an ingredient's movements", "/inventory/branches/b1/movements",
                   inventory::ingredientMovementsProvider({branch, QStringLiteral("i1")}));
    // The second part of the key is left unset, so this is the branch's list without that choice
    // made.
    const st::Read purchaseOrders
        = st::read("a branch's purchase orders", "/purchasing/branches/b1/orders",
                   inventory::purchaseOrdersProvider({branch, std::nullopt}));
    const st::Read purchaseOrder = st::read("a purchase order", "/purchasing/orders/p1",
                                            inventory::purchaseOrderProvider(QStringLiteral("p1")));
    const st::Read receipts
        = st::read("a purchase order's receipts", "/purchasing/orders/p1/receipts",
                   inventory::poReceiptsProvider(QStringLiteral("p1")));
    const st::Read reorder
        = st::read("reorder suggestions", "/purchasing/branches/b1/reorder-suggestions",
                   inventory::reorderSuggestionsProvider(branch));
    const st::Read transfers = st::read("a branch's transfers", "/inventory/branches/b1/transfers",
                                        inventory::transfersProvider({branch, {}, {}}));
    const st::Read locations
        = st::read("transfer locations", "/inventory/orgs/o1/transfer-locations",
                   inventory::transferLocationsProvider(org));
    // The path names the warehouse and not the branch, though the provider is given both.
    const st::Read replenishment
        = st::read("a warehouse's replenishment", "/inventory/warehouses/w1/replenishment",
                   inventory::replenishmentProvider({branch, QStringLiteral("w1")}));
    // This figure and the low stock below come from report paths, outside /inventory, so marks on
    // inventory paths alone would not name them.
    const st::Read valuation
        = st::read("the day's stock value", "/reports/branches/b1/inventory-valuation",
                   inventory::todayValuationProvider({org, branch}));
    const st::Read lowStock = st::read("the day's low stock", "/reports/branches/b1/low-stock",
                                       inventory::todayLowStockProvider({org, branch}));
    // Asked by organisation, unlike the branch's purchase orders above, so it is a separate read
    // to reload. Both parts of the key are texts: swapped, they would still compile.
    const st::Read arriving = st::read("orders arriving today", "/purchasing/orgs/o1/orders",
                                       inventory::todayOrdersProvider({dayEnd, org}));
    // The key is filled by position with three texts, start, branch, end, so the compiler would
    // not notice a wrong order.
    const st::Read wasteLog = st::read("the waste log", "/reports/branches/b1/waste-report",
                                       inventory::wasteReportProvider({day, branch, dayEnd}));
    const st::Read ingredients = st::read("the ingredient catalogue", "/inventory/orgs/o1/catalog",
                                          state::inventoryCatalogProvider(org));
    const st::Read categories
        = st::read("the ingredient categories", "/inventory/orgs/o1/categories",
                   state::ingredientCategoriesProvider(org));
    // Same path as the ingredient catalogue above but another provider, so both are listed and
    // both must reload.
    const st::Read orderSheetIngredients
        = st::read("the order sheet's ingredients", "/inventory/orgs/o1/catalog",
                   orders::orderCatalogProvider(org));
    // Only the organisation is set; the rest of the query keeps its defaults.
    menu::MenuCatalogQuery firstPage;
    firstPage.orgId = org;
    const st::Read costedMenu
        = st::read("the costed menu", "/costing/catalog", menu::menuCatalogProvider(firstPage));
    const st::Read studio = st::read("an item's studio", "/menu-items/m1/studio",
                                     menu::menuStudioProvider(QStringLiteral("m1")));
    const st::Read addonRecipe = st::read("an add-on's recipe", "/recipes/addons/a1",
                                          menu::addonIngredientsProvider(QStringLiteral("a1")));
    // The organisation goes to the provider and does not show in the path.
    const st::Read bases
        = st::read("the recipe bases", "/recipe-bases", menu::recipeBasesProvider(org));
    // A read although it is sent as a POST, so the method is given here; the other reads leave it
    // out. The key holds an empty JSON object and the item's id.
    const st::Read preview = st::read(
        "an item's order preview", "/menu-items/m1/preview",
        menu::studioPreviewProvider({QStringLiteral("{}"), QStringLiteral("m1")}), "POST");

    // Rows hold the addresses of the reads above. The first and third use the same stock marks for
    // different writes, so widening or narrowing those marks affects both: the order preview must
    // reload by them, the costed menu must not. The ingredient row has an empty last list, as it
    // names no read to leave alone. The last row gives its marks the id s1, so s1 must reload
    // while s2 and the branch's stock stay.
    const std::vector<st::Row> rows = {
        {"a count, waste entry, transfer, purchase order, receipt, supplier, par level or "
         "threshold saved",
         st::marks(inventory::stale::stock()),
         {&suppliers,      &settings,
          &counts,         &oneCount,
          &variance,       &stock,
          &todayWaste,     &movements,
          &purchaseOrders, &purchaseOrder,
          &receipts,       &reorder,
          &transfers,      &locations,
          &replenishment,  &valuation,
          &lowStock,       &arriving,
          &wasteLog,       &ingredients,
          &categories,     &orderSheetIngredients},
         {&costedMenu, &studio, &addonRecipe, &bases}},
        // An ingredient's cost is in every recipe's cost and the item's margin; its name and
        // yield are on every recipe line that uses it.
        {"an ingredient saved",
         st::marks(inventory::stale::ingredient()),
         {&ingredients, &categories, &orderSheetIngredients, &stock, &costedMenu, &studio, &preview,
          &addonRecipe, &bases},
         {}},
        // A packaging line is left out of a dine-in order's deductions.
        {"a category made packaging or not, or removed with its ingredients moved",
         st::marks(inventory::stale::stock()),
         {&categories, &ingredients, &preview},
         {&costedMenu}},
        // The counts list shows how many lines of each count are counted.
        {"a count's lines saved",
         st::marks(inventory::stale::countLines(QStringLiteral("s1"))),
         {&oneCount, &variance, &counts},
         {&otherCount, &stock}},
    };
    // The fixture is only started, with nothing else prepared for these reads.
    st::expectRows(rows, [](pages::testing::AreaFixture &fixture) { fixture.start(); });
}
