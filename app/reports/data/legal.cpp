/*
 * Reads the legal report's tax tab and audit trails, and gives each tab its path, wording and
 * unit. Two auto-disposed provider families run the loaders: the tax one keyed by organisation and
 * period, the audit one by tab as well. An audit tab is known in two places, the chain of service
 * calls in loadLegalAudit and the table of path words, and both must list it for its data and its
 * realtime path to agree. The remaining functions keep no state and turn codes, basis points and
 * tax amounts into labels and figures.
 */
#include "reports/data/legal.h"

#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/client/reports.h"

#include <stdexcept>

namespace velto::reports {

using Tabs = state::tabs::ReportsLegal;

namespace {

// Not a coroutine itself: it hands on the service's task, so an exception from reading the period
// leaves at the call, before there is a task to await.
QCoro::Task<api::TaxReport> loadLegalTax(platform::Ref ref, FinRangeKey key)
{
    const auto api = state::serviceRead(ref, legalTaxPath(key.id));
    return api->reports().orgTaxReport(key.id, state::periodInstant(key.from),
                                       state::periodInstant(key.to));
}

// The tab picks the service call, while organisation and period are passed alike to each. Like
// loadLegalTax it returns the service's own task and awaits nothing.
QCoro::Task<api::AuditReport> loadLegalAudit(platform::Ref ref, LegalAuditKey key)
{
    const auto api = state::serviceRead(ref, legalAuditPath(key.tab, key.range.id));
    const QString &org = key.range.id;
    const auto from = state::periodInstant(key.range.from);
    const auto to = state::periodInstant(key.range.to);
    if (key.tab == Tabs::refunds)
        return api->reports().refundsAudit(org, from, to);
    if (key.tab == Tabs::voids)
        return api->reports().voidsAudit(org, from, to);
    if (key.tab == Tabs::discounts)
        return api->reports().discountsAudit(org, from, to);
    if (key.tab == Tabs::waivers)
        return api->reports().waiversAudit(org, from, to);
    if (key.tab == Tabs::priceOverrides)
        return api->reports().priceOverrides(org, from, to);
    if (key.tab == Tabs::manualDeductions)
        return api->reports().manualDeductionsAudit(org, from, to);
    if (key.tab == Tabs::deductionOverrides)
        return api->reports().deductionOverridesAudit(org, from, to);
    if (key.tab == Tabs::loyaltyAdjustments)
        return api->reports().loyaltyAdjustmentsAudit(org, from, to);
    if (key.tab == Tabs::attendanceCorrections)
        return api->reports().attendanceCorrectionsAudit(org, from, to);
    // Reached by the tax tab and by a tab added without a branch above. Throwing keeps such a tab
    // from showing another trail's answer.
    throw std::invalid_argument("Tax is not an audit report");
}

} // namespace

namespace {

// The word points at a string literal, so the table can be constexpr and nothing has to be freed.
struct LegalAuditWord
{
    LegalTab tab;
    const char *word;
};

// The service's path word of each audit tab; price overrides carry no "-audit".
constexpr LegalAuditWord kLegalAuditWords[] = {
    {Tabs::refunds, "refunds-audit"},
    {Tabs::voids, "voids-audit"},
    {Tabs::discounts, "discounts-audit"},
    {Tabs::waivers, "waivers-audit"},
    {Tabs::priceOverrides, "price-overrides"},
    {Tabs::manualDeductions, "manual-deductions-audit"},
    {Tabs::deductionOverrides, "deduction-overrides-audit"},
    {Tabs::loyaltyAdjustments, "loyalty-adjustments-audit"},
    {Tabs::attendanceCorrections, "attendance-corrections-audit"},
};

// Null means the tab has no entry in the table. legalAuditBuilt reads that as false, while
// legalAuditPath replaces it, so neither passes the null on.
const char *legalAuditWord(const LegalTab &tab)
{
    for (const LegalAuditWord &each : kLegalAuditWords)
        if (tab == each.tab)
            return each.word;
    return nullptr;
}

} // namespace

bool legalAuditBuilt(const LegalTab &tab)
{
    return legalAuditWord(tab) != nullptr;
}

QString legalAuditPath(const LegalTab &tab, const QString &orgId)
{
    const char *word = legalAuditWord(tab);
    // For organisation "o1" the voids tab gives "/reports/orgs/o1/voids-audit". A tab without a
    // word gets the refunds path, so a caller that must tell the two apart asks legalAuditBuilt
    // first.
    return QStringLiteral("/reports/orgs/") + orgId + u'/'
           + QLatin1String(word ? word : "refunds-audit");
}

// Money is what remains when no case matches, so a new trail that counts something else needs its
// own line here; the sheets take their amount column and total from this choice.
LegalAmount legalAmountOf(const LegalTab &tab)
{
    if (tab == Tabs::loyaltyAdjustments)
        return LegalAmount::Points;
    if (tab == Tabs::attendanceCorrections)
        return LegalAmount::None;
    return LegalAmount::Money;
}

const platform::Family<FinFuture<api::AuditReport>, LegalAuditKey> legalAuditProvider{
    "legalAuditProvider", loadLegalAudit, platform::kAutoDispose};

// Tabs not named here fall to the heading by reason. The heading changes only the title: the audit
// sheets fill this breakdown from byReason whatever the tab.
QString legalReasonHeadingKey(const LegalTab &tab)
{
    if (tab == Tabs::discounts)
        return QStringLiteral("reports.legal.byDiscount");
    if (tab == Tabs::deductionOverrides)
        return QStringLiteral("reports.legal.byType");
    if (tab == Tabs::priceOverrides || tab == Tabs::waivers || tab == Tabs::loyaltyAdjustments)
        return QStringLiteral("reports.legal.byBranch");
    return QStringLiteral("reports.legal.byReason");
}

QString legalFilePrefix(const QString &label)
{
    // simplified() trims the ends and makes each run of whitespace one space before the
    // replacement, so " Manual  deductions " still gives "Velto-Manual-deductions" with single
    // hyphens.
    return QStringLiteral("Velto-")
           + label.simplified().replace(QLatin1Char(' '), QLatin1Char('-'));
}

// Looks for words in a fixed order: the legal reasons, the void reasons, then the discount kinds.
// The first match wins, so a code known to two of these groups takes the earlier one's words.
QString legalAuditLabel(const state::Translator &t, const QString &label,
                        const std::optional<QString> &code)
{
    static const QStringList reasons
        = {QStringLiteral("unspecified"), QStringLiteral("correction_request"),
           QStringLiteral("auto_closed"), QStringLiteral("marked_absent"),
           QStringLiteral("waived"),      QStringLiteral("overridden")};
    QString key = code.value_or(QString());
    // Without a code, the label itself may be a reason code: "waived" is then worded, while a
    // branch's name stays as it is. Only the listed reasons are tried this way, so a label
    // "preset" without a code is not translated.
    if (key.isEmpty() && reasons.contains(label))
        key = label;
    if (key.isEmpty())
        return label;
    if (reasons.contains(key))
        return t(QStringLiteral("reports.legal.reason.") + key);
    // A void's reason, in the orders page's words.
    if (const QString voidKey = QStringLiteral("orders.voidReasons.") + key; t.exists(voidKey))
        return t(voidKey);
    if (key == u"preset")
        return t(QStringLiteral("discounts.kind.preset"));
    if (key == u"manual_amount")
        return t(QStringLiteral("discounts.kind.manualAmount"));
    if (key == u"manual_percent")
        return t(QStringLiteral("discounts.kind.manualPercent"));
    if (key == u"percentage")
        return t(QStringLiteral("discounts.percentage"));
    if (key == u"fixed")
        return t(QStringLiteral("discounts.fixed"));
    // An unknown code shows the service's words.
    return label;
}

// Unlike legalAuditLabel it does not fall back to the service's text: whatever is not one of the
// three kinds, an empty string included, takes the unattributed wording.
QString legalDiscountKindLabel(const state::Translator &t, const QString &kind)
{
    if (kind == u"preset")
        return t(QStringLiteral("discounts.kind.preset"));
    if (kind == u"manual_amount")
        return t(QStringLiteral("discounts.kind.manualAmount"));
    if (kind == u"manual_percent")
        return t(QStringLiteral("discounts.kind.manualPercent"));
    return t(QStringLiteral("discounts.kind.unattributed"));
}

QString legalBpsLabel(qint64 bps)
{
    // Basis points as a percentage: whole when it is, else at most two decimals.
    QString text = QString::number(double(bps) / 100.0, 'f', bps % 100 == 0 ? 0 : 2);
    // One chop is enough, since two trailing zeros would mean a whole percentage, which was
    // written without decimals: 1250 is first "12.50", then "12.5". The remainder test keeps the 0
    // of a whole "10".
    if (bps % 100 != 0 && text.endsWith(u'0'))
        text.chop(1);
    return text + u'%';
}

QString legalTaxPath(const QString &orgId)
{
    return QStringLiteral("/reports/orgs/") + orgId + QStringLiteral("/tax");
}

const platform::Family<FinFuture<api::TaxReport>, FinRangeKey> legalTaxProvider{
    "legalTaxProvider", loadLegalTax, platform::kAutoDispose};

bool legalTaxShown(const api::TaxReport &report)
{
    // One of the three is enough. A period with only refunded tax is shown, and so is one without
    // sales as long as the organisation has a rate.
    return report.orgTaxRate > 0 || report.taxCollected.isPositive()
           || report.refundedTax.isPositive();
}

// Only the taxable sales are worked out here: a subtotal of 10000 piastres with 1500 of discounts
// gives 8500. The other five are the report's own amounts. Labels stay as keys, so the list does
// not depend on the language, and legalTaxSheetOf writes its rows in this order.
std::vector<LegalTaxFigure> legalTaxFigures(const api::TaxReport &report)
{
    return {
        {QStringLiteral("taxable_sales"), QStringLiteral("analytics.tax.taxableSales"),
         report.subtotal - report.discountAmount},
        {QStringLiteral("tax_collected"), QStringLiteral("analytics.tax.taxCollected"),
         report.taxCollected},
        {QStringLiteral("refunded_tax"), QStringLiteral("analytics.tax.refundedTax"),
         report.refundedTax},
        {QStringLiteral("net_tax_due"), QStringLiteral("analytics.tax.netTaxDue"),
         report.netTaxDue},
        {QStringLiteral("service_charge"), QStringLiteral("analytics.tax.serviceCharge"),
         report.serviceChargeAmount},
        {QStringLiteral("net_revenue"), QStringLiteral("dashboard.revenue"), report.netRevenue},
    };
}

} // namespace velto::reports

// Equal keys must hash alike, so only parts that also count in the key's equality may go in. The
// tab enters by its name, which keeps two trails of the same period apart.
std::size_t std::hash<velto::reports::LegalAuditKey>::operator()(
    const velto::reports::LegalAuditKey &key) const noexcept
{
    return velto::state::hashKey(QString(key.tab.name()), key.range.from, key.range.id,
                                 key.range.to);
}
