// The financial report's workbook sheets: the margin ledger's rows as filtered, the sales by
// channel with a totals row, and each stock tab's rows as it shows them.
#pragma once

#include "api/client/insights.h"
#include "api/client/reports_inventory.h"
#include "api/client/reports_sales.h"
#include "reports/data/fin_inventory.h"
#include "state/exports/excel.h"
#include "state/i18n/strings.h"

#include <QList>

namespace velto::reports {

[[nodiscard]] state::ExcelSheet finLedgerSheet(const state::Translator &t,
                                               QList<api::MarginLedgerRow> rows);
// Orders and revenue summed in the totals row; the average order value is left out of it.
[[nodiscard]] state::ExcelSheet finChannelSheet(const state::Translator &t,
                                                QList<api::ChannelBreakdownRow> rows);
// The stock tabs of the financial report, each declared once by the page.
enum class FinStock { Valuation, SupplierSpend, MaterialCostTrend };

// The sheet of a stock tab, under the scope it was read for; only that tab's list is used.
struct FinInventoryRows
{
    std::vector<FinCategoryTotal> byCategory;
    QList<api::SupplierSpendRow> spend;
    QList<api::MaterialCostTrendRow> trend;
};
[[nodiscard]] state::ExcelSheet finInventorySheet(const state::Translator &t, bool isBranch,
                                                  FinStock tab, FinInventoryRows rows);
// A cost rise as the sheet writes it: "+12%", "+12.5%".
[[nodiscard]] QString finRiseText(double pct);
// A channel's name: the core file's when it has the channel, else its code.
[[nodiscard]] QString channelLabel(const state::Translator &t, const QString &channel);
// Half away from zero, to one decimal.
[[nodiscard]] double finRoundOne(double value);

} // namespace velto::reports
