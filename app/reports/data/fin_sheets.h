// The financial report's workbook sheets: the margin ledger's rows as filtered, and the sales
// by channel with a totals row.
#pragma once

#include "api/client/insights.h"
#include "api/client/reports_sales.h"
#include "state/exports/excel.h"
#include "state/i18n/strings.h"

#include <QList>

namespace velto::reports {

[[nodiscard]] state::ExcelSheet finLedgerSheet(const state::Translator &t,
                                               QList<api::MarginLedgerRow> rows);
// Orders and revenue summed in the totals row; the average order value is left out of it.
[[nodiscard]] state::ExcelSheet finChannelSheet(const state::Translator &t,
                                                QList<api::ChannelBreakdownRow> rows);
// A channel's name: the core file's when it has the channel, else its code.
[[nodiscard]] QString channelLabel(const state::Translator &t, const QString &channel);
// Half away from zero, to one decimal.
[[nodiscard]] double finRoundOne(double value);

} // namespace velto::reports
