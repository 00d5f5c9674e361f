// What the legal report reads and shows of its tax tab: the organisation's tax report of the
// period, whether it holds any tax at all, and its six figures as the tab and its sheet list them.
#pragma once

#include "reports/data/financial.h"

#include "api/client/reports_audit.h"
#include "state/exports/excel.h"
#include "state/i18n/strings.h"
#include "state/routes/route_tabs.h"

#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QString>

#include <optional>
#include <vector>

namespace velto::reports {

// The realtime path of the tax report.
[[nodiscard]] QString legalTaxPath(const QString &orgId);
// Keyed by the organisation and the period; the branch plays no part.
extern const platform::Family<FinFuture<api::TaxReport>, FinRangeKey> legalTaxProvider;

// A tab of the legal report: the tax or one of the nine audit trails.
using LegalTab = state::DashTabKey<state::tabs::ReportsLegal>;

// One audit trail of one organisation and period.
struct LegalAuditKey
{
    LegalTab tab;
    FinRangeKey range;
    bool operator==(const LegalAuditKey &) const = default;
};

} // namespace velto::reports

template<> struct std::hash<velto::reports::LegalAuditKey>
{
    std::size_t operator()(const velto::reports::LegalAuditKey &key) const noexcept;
};

namespace velto::reports {

// Whether the tab is one of the nine audit trails.
[[nodiscard]] bool legalAuditBuilt(const LegalTab &tab);
// The realtime path of a tab's report: "…/refunds-audit", "…/voids-audit", "…/price-overrides".
[[nodiscard]] QString legalAuditPath(const LegalTab &tab, const QString &orgId);
extern const platform::Family<FinFuture<api::AuditReport>, LegalAuditKey> legalAuditProvider;

// What a trail's amounts measure: money, loyalty points, or nothing (attendance corrections).
enum class LegalAmount { Money, Points, None };
[[nodiscard]] LegalAmount legalAmountOf(const LegalTab &tab);

// The heading of a tab's first breakdown.
[[nodiscard]] QString legalReasonHeadingKey(const LegalTab &tab);
// An audit trail's export file name before its date: "Velto-" and the tab's label, its spaces
// made hyphens as the date's ("Velto-Manual-deductions", not "Velto-Manual deductions").
[[nodiscard]] QString legalFilePrefix(const QString &label);
// A breakdown line's text: a known reason code or discount kind in words, else the service's
// label as it is.
[[nodiscard]] QString legalAuditLabel(const state::Translator &t, const QString &label,
                                      const std::optional<QString> &code);

// A discount's kind in words; an unknown or absent kind is a plain discount.
[[nodiscard]] QString legalDiscountKindLabel(const state::Translator &t, const QString &kind);
// 1000 is "10%", 1250 "12.5%", 1234 "12.34%", 5 "0.05%"; ASCII digits in both languages.
[[nodiscard]] QString legalBpsLabel(qint64 bps);

// A report that charges and refunds no tax and has no rate explains itself instead of zeros.
[[nodiscard]] bool legalTaxShown(const api::TaxReport &report);

struct LegalTaxFigure
{
    QString id;
    QString labelKey;
    state::Piastres value;
};
// In the tab's order; taxable sales are the subtotal less the discounts, negative or not.
[[nodiscard]] std::vector<LegalTaxFigure> legalTaxFigures(const api::TaxReport &report);

} // namespace velto::reports
