// The legal report's cards: the deduction overrides' history, the discounted sales and a
// breakdown by kind or reason, built from the audit's answer.
#pragma once

#include "reports/data/legal.h"

#include "api/client/reports_audit.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <QList>
#include <QString>

class QWidget;

namespace velto::reports {

[[nodiscard]] QWidget *legalHistoryCard(const QList<api::DeductionOverrideEvent> &events,
                                        const state::Translator &t,
                                        const state::DashFormat &format);
[[nodiscard]] QWidget *legalDiscountSalesCard(const QList<api::DiscountAuditEntry> &entries,
                                              const state::Translator &t,
                                              const state::DashFormat &format);
// A tab's first breakdown as its card and workbook show it: by branch, the line of no branch is
// the organisation's own (an adjustment made for the whole organisation), not a missing reason.
[[nodiscard]] QList<api::AuditBreakdownEntry>
legalReasonLines(const state::Translator &t, const LegalTab &tab,
                 QList<api::AuditBreakdownEntry> lines);
// Points are plain counts, a loss with a true minus sign; money is in pounds.
[[nodiscard]] QWidget *
legalBreakdownCard(const QString &heading, const char *name, const char *icon,
                   const QList<api::AuditBreakdownEntry> &lines, const state::Translator &t,
                   const state::DashFormat &format, bool reasons, LegalAmount kind);

} // namespace velto::reports
