/*
 * Gathers the ten report pages into one dashboard area under the id `reports`, taking each route
 * from a function of the page's own header. A new report joins by including its page here and
 * adding its route to the list; each call builds the area afresh.
 */
#include "reports/area.h"

#include "reports/bundles_page.h"
#include "reports/discipline_page.h"
#include "reports/financial_page.h"
#include "reports/inventory_page.h"
#include "reports/legal_page.h"
#include "reports/loyalty_page.h"
#include "reports/operations_page.h"
#include "reports/orvika_page.h"
#include "reports/staff_pool_page.h"
#include "reports/tills_page.h"

#include "pages/placeholder_page.h"
#include "shell/area.h"

namespace velto::reports {

shell::DashArea reportsArea()
{
    shell::DashArea area;
    area.id = QStringLiteral("reports");
    area.routes = {
        operationsRoute(),    financialRoute(),     inventoryReportsRoute(), legalReportRoute(),
        loyaltyReportRoute(), bundlesReportRoute(), staffDisciplineRoute(),  staffPoolReportRoute(),
        tillsReportRoute(),   orvikaRoute(),
    };
    return area;
}

} // namespace velto::reports
