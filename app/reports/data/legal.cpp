#include "reports/data/legal.h"

#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/client/reports.h"

namespace velto::reports {

namespace {

QCoro::Task<api::TaxReport> loadLegalTax(platform::Ref ref, FinRangeKey key)
{
    const auto api = state::serviceRead(ref, legalTaxPath(key.id));
    return api->reports().orgTaxReport(key.id, state::periodInstant(key.from),
                                       state::periodInstant(key.to));
}

} // namespace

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
