// The orders area's write, a void, against the reads whose data it changes: the order lists and
// the order itself, and what other areas show of a sale; and a customer's merge and erasure
// against the orders that carry the customer's name. A read the marks miss keeps showing what was
// replaced.
#include "stale_table.h"

#include "customers/data/people_queries.h"
#include "floor/data/forms.h"
#include "home/data/home_queries.h"
#include "inventory/data/inventory_queries.h"
#include "inventory/data/today_data.h"
#include "orders/data/orders_queries.h"
#include "team/data/staff_reports.h"
#include "tills/data/tills_queries.h"

#include <gtest/gtest.h>

using namespace velto;
namespace st = velto::stale_table;

TEST(OrdersStaleReads, EachWriteReloadsTheReadsItChanges)
{
    const QString org = QStringLiteral("o1");
    const QString branch = QStringLiteral("b1");

    orders::OrdersListKey firstPage;
    firstPage.branchId = branch;
    firstPage.from = QStringLiteral("2026-05-01");
    firstPage.to = QStringLiteral("2026-05-07");
    orders::OrdersListKey completedOnPage2 = firstPage;
    completedOnPage2.status = QStringLiteral("completed");
    completedOnPage2.page = 2;
    const st::Read list
        = st::read("the first page of orders", "/orders", orders::ordersListProvider(firstPage));
    const st::Read filteredList = st::read("a later page of completed orders", "/orders",
                                           orders::ordersListProvider(completedOnPage2));
    const st::Read orderSheet = st::read("an order's sheet", "/orders/o1",
                                         orders::orderDetailProvider(QStringLiteral("o1")));
    const st::Read otherOrder = st::read("another order's sheet", "/orders/o2",
                                         orders::orderDetailProvider(QStringLiteral("o2")));
    const st::Read delivery = st::read("the order's delivery", "/delivery-orders/d1",
                                       orders::orderDeliveryProvider(QStringLiteral("d1")));
    const st::Read branchRecord = st::read("the export's branch", "/branches/b1",
                                           orders::ordersExportBranchProvider(branch));
    const st::Read ingredients
        = st::read("the order sheet's ingredients", "/inventory/orgs/o1/catalog",
                   orders::orderCatalogProvider(org));
    const st::Read menuItems
        = st::read("the excluded items' menu", "/menu-items", orders::ordersMenuItemsProvider(org));
    const st::Read tillReport = st::read("its till's report", "/tills/t1/report",
                                         tills::tillReportProvider(QStringLiteral("t1")));
    const st::Read tillSummary = st::read("its till's shift summary", "/reports/tills/t1/summary",
                                          tills::tillSummaryProvider(QStringLiteral("t1")));
    const st::Read closePreview = st::read("its till's close preview", "/tills/t1/close-preview",
                                           tills::closePreviewProvider(QStringLiteral("t1")));
    const st::Read spotViews = st::read("its till's spot checks", "/tills/t1/spot-views",
                                        tills::tillSpotViewsProvider(QStringLiteral("t1")));

    const home::HomeRangeKey week{QStringLiteral("2026-05-01"), branch,
                                  QStringLiteral("2026-05-07")};
    const st::Read branchSales = st::read("the branch's sales", "/reports/branches/b1/sales",
                                          home::homeBranchSalesProvider(week));
    const st::Read salesSeries = st::read(
        "the branch's sales by day", "/reports/branches/b1/sales/timeseries",
        home::homeTimeseriesProvider({week.from, QStringLiteral("day"), branch, week.to}));
    const st::Read comparison = st::read("the branches compared", "/reports/orgs/o1/comparison",
                                         home::homeComparisonProvider({week.from, org, week.to}));

    const st::Read labour = st::read("labour against sales", "/staff/reports/labour-vs-sales",
                                     team::labourVsSalesProvider({branch, week.from, week.to}));
    const st::Read openTills = st::read("the branch's open tills", "/tills/branches/b1/open",
                                        home::homeOpenTillsProvider(branch));

    const st::Read deductions
        = st::read("its till's stock deductions", "/reports/tills/t1/deductions",
                   tills::tillDeductionsProvider(QStringLiteral("t1")));
    const st::Read stock = st::read("the branch's stock", "/inventory/branches/b1/stock",
                                    inventory::branchStockProvider(branch));
    const st::Read movements
        = st::read("an ingredient's movements", "/inventory/branches/b1/movements",
                   inventory::ingredientMovementsProvider({branch, QStringLiteral("i1")}));
    const st::Read valuation
        = st::read("the day's stock value", "/reports/branches/b1/inventory-valuation",
                   inventory::todayValuationProvider({org, branch}));
    const st::Read lowStock = st::read("the day's low stock", "/reports/branches/b1/low-stock",
                                       inventory::todayLowStockProvider({org, branch}));
    const st::Read waste = st::read("the day's waste", "/inventory/branches/b1/waste",
                                    inventory::todayWasteProvider(branch));

    const st::Read customer = st::read("its customer's sheet", "/customers/c1",
                                       customers::customerDetailProvider(QStringLiteral("c1")));
    const st::Read addresses = st::read("its customer's addresses", "/customers/c1/addresses",
                                        customers::customerAddressesProvider(QStringLiteral("c1")));
    const st::Read owner = st::read("the order sheet's customer name", "/customers/c1",
                                    orders::orderOwnerProvider(QStringLiteral("c1")));

    const st::Read marginWatch
        = st::read("the branch's margin watch", "/insights/branches/b1/margin-watch",
                   home::homeMarginWatchProvider(week));
    const st::Read homeDelivery
        = st::read("the home page's delivery sales", "/reports/branches/b1/delivery-sales",
                   home::homeDeliveryProvider(week));
    const st::Read ordersDelivery
        = st::read("the orders page's delivery sales", "/reports/branches/b1/delivery-sales",
                   orders::ordersDeliveryProvider({week.from, branch, week.to}));

    const st::Read tableHistory
        = st::read("its table's sittings", "/floor/tables/tb1/history",
                   floor::floorTableHistoryProvider({QStringLiteral("tb1"), week.from, week.to}));

    const std::vector<st::Row> rows = {
        // Every list and sheet of an order lies under "/orders".
        {"an order voided: its sheet and the order lists",
         st::marks(orders::stale::orderVoided(QStringLiteral("o1"))),
         {&list, &filteredList, &orderSheet, &otherOrder},
         {&delivery, &branchRecord, &ingredients, &menuItems}},
        // A voided sale leaves its till's takings and the cash expected at its close.
        {"an order voided: its till's takings",
         st::marks(orders::stale::orderVoided(QStringLiteral("o1"))),
         {&tillReport, &tillSummary, &closePreview},
         {&spotViews, &delivery}},
        {"an order voided: the sales figures",
         st::marks(orders::stale::orderVoided(QStringLiteral("o1"))),
         {&branchSales, &salesSeries, &comparison, &labour},
         {&openTills, &branchRecord}},
        // What sold, at what margin and through which channel, is counted from the orders.
        {"an order voided: the margin watch and the delivery sales",
         st::marks(orders::stale::orderVoided(QStringLiteral("o1"))),
         {&marginWatch, &homeDelivery, &ordersDelivery},
         {&openTills}},
        // A table's history shows each sitting's order as settled or voided, with its total.
        {"an order voided: its table's sittings",
         st::marks(orders::stale::orderVoided(QStringLiteral("o1"))),
         {&tableHistory},
         {&branchRecord}},
        // A void puts the order's stock deductions back unless the user keeps them.
        {"an order voided with its stock put back",
         st::marks(orders::stale::orderVoided(QStringLiteral("o1"))),
         {&stock, &movements, &valuation, &lowStock, &deductions},
         {&waste, &ingredients}},
        // The customer's sheet lists their recent orders with each one's status; the order sheet
        // shows only the customer's name.
        {"an order voided: its customer's recent orders",
         st::marks(orders::stale::orderVoided(QStringLiteral("o1"))),
         {&customer},
         {&addresses, &owner}},
        // A merge moves the orders of the customer that goes, with their name, to the one kept:
        // the list kept the merged-away name while its link opened the other.
        {"a customer merged",
         st::marks(customers::stale::merge()),
         {&list, &filteredList, &orderSheet},
         {&ingredients, &menuItems}},
        // An erased customer's name is taken off every order they placed.
        {"a customer erased",
         st::marks(customers::stale::erasure()),
         {&list, &filteredList, &orderSheet},
         {&ingredients, &menuItems}},
    };
    st::expectRows(rows, [](pages::testing::AreaFixture &fixture) { fixture.start(); });
}
