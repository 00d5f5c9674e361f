// The legal report's workbooks: an audit trail as its breakdown by reason, by who did it and,
// when there is one, its history of changes; the tax tab as its six figures.
#pragma once

#include "reports/data/legal.h"

#include "api/client/reports_audit.h"
#include "state/exports/excel.h"
#include "state/i18n/strings.h"

#include <QList>
#include <QString>

namespace velto::reports {

// A deduction history's change in words: waived, waiver undone, overridden; others as they came.
[[nodiscard]] QString legalHistoryActionText(const state::Translator &t, const QString &action);

// A sheet's tab name: spreadsheets take 31 characters at most.
[[nodiscard]] QString legalSheetName(const QString &name);

// `title` is the tab's label, `heading` its first breakdown's. The discount kinds and entries of
// the discounts trail are not written.
[[nodiscard]] QList<state::ExcelSheet> legalAuditSheets(const state::Translator &t,
                                                        LegalAmount amount, const QString &title,
                                                        const QString &heading,
                                                        const api::AuditReport &report);

// The tax figures under the rate note.
[[nodiscard]] state::ExcelSheet legalTaxSheetOf(const state::Translator &t, const QString &rateNote,
                                                const api::TaxReport &report);

} // namespace velto::reports
