// Must not compile: the financial report's entries leave its channel tab out.
#include "pages/report_page.h"

#include <QLabel>

namespace velto::pages {

ReportSpec forgetfulSpec()
{
    using Tabs = state::tabs::ReportsFinancial;
    const auto label = [] { return static_cast<QWidget *>(new QLabel); };
    return reportSpec<Tabs>({
        .profitability = {.view = label},
        .revenue = {.view = label},
        .valuation = {.view = label},
        .supplierSpend = {.view = label},
        .materialCostTrend = {.view = label},
    });
}

} // namespace velto::pages
