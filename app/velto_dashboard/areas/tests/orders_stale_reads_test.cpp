// The orders area's write, a void, against the reads whose data it changes: the order lists and
// the order itself, and what other areas show of a sale; and a customer's erasure against the
// orders that carry the customer's name. A read the marks miss keeps showing what was replaced.
#include "stale_read_table.h"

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
using velto::staletable::TableRead;
using velto::staletable::tableRead;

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
    const TableRead list
        = tableRead("the first page of orders", "/orders", orders::ordersListProvider(firstPage));
    const TableRead filteredList = tableRead("a later page of completed orders", "/orders",
                                             orders::ordersListProvider(completedOnPage2));
    const TableRead orderSheet = tableRead("an order's sheet", "/orders/o1",
                                           orders::orderDetailProvider(QStringLiteral("o1")));
    const TableRead otherOrder = tableRead("another order's sheet", "/orders/o2",
                                           orders::orderDetailProvider(QStringLiteral("o2")));
    const TableRead delivery = tableRead("the order's delivery", "/delivery-orders/d1",
                                         orders::orderDeliveryProvider(QStringLiteral("d1")));
    const TableRead branchRecord = tableRead("the export's branch", "/branches/b1",
                                             orders::ordersExportBranchProvider(branch));
    const TableRead ingredients
        = tableRead("the order sheet's ingredients", "/inventory/orgs/o1/catalog",
                    orders::orderCatalogProvider(org));
    const TableRead menuItems = tableRead("the excluded items' menu", "/menu-items",
                                          orders::ordersMenuItemsProvider(org));
    const TableRead tillReport = tableRead("its till's report", "/tills/t1/report",
                                           tills::tillReportProvider(QStringLiteral("t1")));
    const TableRead tillSummary = tableRead("its till's shift summary", "/reports/tills/t1/summary",
                                            tills::tillSummaryProvider(QStringLiteral("t1")));
    const TableRead closePreview = tableRead("its till's close preview", "/tills/t1/close-preview",
                                             tills::closePreviewProvider(QStringLiteral("t1")));
    const TableRead spotViews = tableRead("its till's spot checks", "/tills/t1/spot-views",
                                          tills::tillSpotViewsProvider(QStringLiteral("t1")));

    const home::HomeRangeKey week{QStringLiteral("2026-05-01"), branch,
                                  QStringLiteral("2026-05-07")};
    const TableRead branchSales = tableRead("the branch's sales", "/reports/branches/b1/sales",
                                            home::homeBranchSalesProvider(week));
    const TableRead salesSeries = tableRead(
        "the branch's sales by day", "/reports/branches/b1/sales/timeseries",
        home::homeTimeseriesProvider({week.from, QStringLiteral("day"), branch, week.to}));
    const TableRead comparison = tableRead("the branches compared", "/reports/orgs/o1/comparison",
                                           home::homeComparisonProvider({week.from, org, week.to}));

    const TableRead labour = tableRead("labour against sales", "/staff/reports/labour-vs-sales",
                                       team::labourVsSalesProvider({branch, week.from, week.to}));
    const TableRead openTills = tableRead("the branch's open tills", "/tills/branches/b1/open",
                                          home::homeOpenTillsProvider(branch));

    const TableRead deductions
        = tableRead("its till's stock deductions", "/reports/tills/t1/deductions",
                    tills::tillDeductionsProvider(QStringLiteral("t1")));
    const TableRead stock = tableRead("the branch's stock", "/inventory/branches/b1/stock",
                                      inventory::branchStockProvider(branch));
    const TableRead movements
        = tableRead("an ingredient's movements", "/inventory/branches/b1/movements",
                    inventory::ingredientMovementsProvider({branch, QStringLiteral("i1")}));
    const TableRead valuation
        = tableRead("the day's stock value", "/reports/branches/b1/inventory-valuation",
                    inventory::todayValuationProvider({org, branch}));
    const TableRead lowStock = tableRead("the day's low stock", "/reports/branches/b1/low-stock",
                                         inventory::todayLowStockProvider({org, branch}));
    const TableRead waste = tableRead("the day's waste", "/inventory/branches/b1/waste",
                                      inventory::todayWasteProvider(branch));

    const TableRead customer = tableRead("its customer's sheet", "/customers/c1",
                                         customers::customerDetailProvider(QStringLiteral("c1")));
    const TableRead addresses
        = tableRead("its customer's addresses", "/customers/c1/addresses",
                    customers::customerAddressesProvider(QStringLiteral("c1")));
    const TableRead owner = tableRead("the order sheet's customer name", "/customers/c1",
                                      orders::orderOwnerProvider(QStringLiteral("c1")));

    const TableRead marginWatch
        = tableRead("the branch's margin watch", "/insights/branches/b1/margin-watch",
                    home::homeMarginWatchProvider(week));
    const TableRead homeDelivery
        = tableRead("the home page's delivery sales", "/reports/branches/b1/delivery-sales",
                    home::homeDeliveryProvider(week));
    const TableRead ordersDelivery
        = tableRead("the orders page's delivery sales", "/reports/branches/b1/delivery-sales",
                    orders::ordersDeliveryProvider({week.from, branch, week.to}));

    const TableRead tableHistory
        = tableRead("its table's sittings", "/floor/tables/tb1/history",
                    floor::floorTableHistoryProvider({QStringLiteral("tb1"), week.from, week.to}));

    const velto::staletable::WriteRow rows[] = {
        // Every list and sheet of an order lies under "/orders".
        {"an order voided: its sheet and the order lists",
         orders::stale::orderVoided(QStringLiteral("o1")),
         {&list, &filteredList, &orderSheet, &otherOrder},
         {&delivery, &branchRecord, &ingredients, &menuItems}},
        // A voided sale leaves its till's takings and the cash expected at its close.
        {"an order voided: its till's takings",
         orders::stale::orderVoided(QStringLiteral("o1")),
         {&tillReport, &tillSummary, &closePreview},
         {&spotViews, &delivery}},
        {"an order voided: the sales figures",
         orders::stale::orderVoided(QStringLiteral("o1")),
         {&branchSales, &salesSeries, &comparison, &labour},
         {&openTills, &branchRecord}},
        // What sold, at what margin and through which channel, is counted from the orders.
        {"an order voided: the margin watch and the delivery sales",
         orders::stale::orderVoided(QStringLiteral("o1")),
         {&marginWatch, &homeDelivery, &ordersDelivery},
         {&openTills}},
        // A table's history shows each sitting's order as settled or voided, with its total.
        {"an order voided: its table's sittings",
         orders::stale::orderVoided(QStringLiteral("o1")),
         {&tableHistory},
         {&branchRecord}},
        // A void puts the order's stock deductions back unless the user keeps them.
        {"an order voided with its stock put back",
         orders::stale::orderVoided(QStringLiteral("o1")),
         {&stock, &movements, &valuation, &lowStock, &deductions},
         {&waste, &ingredients}},
        // The customer's sheet lists their recent orders with each one's status; the order sheet
        // shows only the customer's name.
        {"an order voided: its customer's recent orders",
         orders::stale::orderVoided(QStringLiteral("o1")),
         {&customer},
         {&addresses, &owner}},
        // An erased customer's name is taken off every order they placed.
        {"a customer erased",
         customers::stale::erasure(),
         {&list, &filteredList, &orderSheet},
         {&ingredients, &menuItems}},
    };
    for (const velto::staletable::WriteRow &row : rows)
        velto::staletable::checkWriteRow(row);
}
