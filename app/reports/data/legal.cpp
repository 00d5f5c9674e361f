#include "reports/data/legal.h"

#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/client/reports.h"

#include <stdexcept>

namespace velto::reports {

namespace {

QCoro::Task<api::TaxReport> loadLegalTax(platform::Ref ref, FinRangeKey key)
{
    const auto api = state::serviceRead(ref, legalTaxPath(key.id));
    return api->reports().orgTaxReport(key.id, state::periodInstant(key.from),
                                       state::periodInstant(key.to));
}

QCoro::Task<api::AuditReport> loadLegalAudit(platform::Ref ref, LegalAuditKey key)
{
    const auto api = state::serviceRead(ref, legalAuditPath(key.tab, key.range.id));
    const QString &org = key.range.id;
    const auto from = state::periodInstant(key.range.from);
    const auto to = state::periodInstant(key.range.to);
    if (key.tab == u"refunds")
        return api->reports().refundsAudit(org, from, to);
    if (key.tab == u"voids")
        return api->reports().voidsAudit(org, from, to);
    if (key.tab == u"priceOverrides")
        return api->reports().priceOverrides(org, from, to);
    throw std::invalid_argument("Not an audit report the page reads");
}

} // namespace

bool legalAuditBuilt(const QString &tab)
{
    return tab == u"refunds" || tab == u"voids" || tab == u"priceOverrides";
}

QString legalAuditPath(const QString &tab, const QString &orgId)
{
    const QString word = tab == u"priceOverrides" ? QStringLiteral("price-overrides")
                         : tab == u"voids"        ? QStringLiteral("voids-audit")
                                                  : QStringLiteral("refunds-audit");
    return QStringLiteral("/reports/orgs/") + orgId + u'/' + word;
}

const platform::Family<FinFuture<api::AuditReport>, LegalAuditKey> legalAuditProvider{
    "legalAuditProvider", loadLegalAudit, platform::kAutoDispose};

QString legalReasonHeadingKey(const QString &tab)
{
    if (tab == u"priceOverrides" || tab == u"waivers" || tab == u"loyaltyAdjustments")
        return QStringLiteral("reports.legal.byBranch");
    return QStringLiteral("reports.legal.byReason");
}

QString legalAuditLabel(const state::Translator &t, const QString &label,
                        const std::optional<QString> &code)
{
    static const QStringList reasons
        = {QStringLiteral("unspecified"), QStringLiteral("correction_request"),
           QStringLiteral("auto_closed"), QStringLiteral("marked_absent"),
           QStringLiteral("waived"),      QStringLiteral("overridden")};
    QString key = code.value_or(QString());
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
    // An unknown code shows the service's words.
    return label;
}

QString legalTaxPath(const QString &orgId)
{
    return QStringLiteral("/reports/orgs/") + orgId + QStringLiteral("/tax");
}

const platform::Family<FinFuture<api::TaxReport>, FinRangeKey> legalTaxProvider{
    "legalTaxProvider", loadLegalTax, platform::kAutoDispose};

bool legalTaxShown(const api::TaxReport &report)
{
    return report.orgTaxRate > 0 || report.taxCollected > 0 || report.refundedTax > 0;
}

std::vector<LegalTaxFigure> legalTaxFigures(const api::TaxReport &report)
{
    const auto key = [](const char *name) {
        return QStringLiteral("reports.legal.tax.") + QLatin1String(name);
    };
    return {
        {QStringLiteral("taxable_sales"), key("taxableSales"),
         report.subtotal - report.discountAmount},
        {QStringLiteral("tax_collected"), key("taxCollected"), report.taxCollected},
        {QStringLiteral("refunded_tax"), key("refundedTax"), report.refundedTax},
        {QStringLiteral("net_tax_due"), key("netTaxDue"), report.netTaxDue},
        {QStringLiteral("service_charge"), key("serviceCharge"), report.serviceChargeAmount},
        {QStringLiteral("net_revenue"), key("netRevenue"), report.netRevenue},
    };
}

state::ExcelSheet legalTaxSheet(const state::Translator &t, const api::TaxReport &report)
{
    using state::ExcelColumnType;
    using state::ExportValue;
    state::ExcelSheetData<LegalTaxFigure> data;
    data.name = t(QStringLiteral("reports.legal.tabs.tax"));
    data.title = t(QStringLiteral("reports.legal.title"));
    data.columns = {
        {t(QStringLiteral("reports.legal.tax.figure")),
         [t](const LegalTaxFigure &f) -> ExportValue { return t(f.labelKey); },
         ExcelColumnType::Text},
        {t(QStringLiteral("reports.legal.tax.amount")),
         [](const LegalTaxFigure &f) -> ExportValue { return std::int64_t(f.value); },
         ExcelColumnType::Money},
    };
    const std::vector<LegalTaxFigure> figures = legalTaxFigures(report);
    data.rows = QList<LegalTaxFigure>(figures.begin(), figures.end());
    return state::ExcelSheet(std::move(data));
}

} // namespace velto::reports

std::size_t std::hash<velto::reports::LegalAuditKey>::operator()(
    const velto::reports::LegalAuditKey &key) const noexcept
{
    return velto::state::hashKey(key.tab, key.range.from, key.range.id, key.range.to);
}
