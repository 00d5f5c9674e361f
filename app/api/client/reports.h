// Branch and organisation reports and audits.
#pragma once

#include "api/client/call.h"
#include "api/client/reports_audit.h"
#include "api/client/reports_inventory.h"
#include "api/client/reports_sales.h"
#include "api/client/reports_staff.h"

namespace velto::api {

// Declares the calls that fetch a branch's or an organisation's sales, staff, inventory, audit,
// tax and till reports. A call names its scope by an id and, for the period reports, a from/to
// pair, and hands back a QCoro task that yields a typed report or a list of rows. The row and
// report types come from the included reports headers, where their members are tied to API keys.
// The class adds no data members and takes its constructors from ClientApi, and its methods are
// const, so calls share nothing beyond what the base holds and need no set order among themselves.
class ReportsApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    // Arguments are taken by value because a coroutine copies its parameters into its frame: a
    // reference could dangle once the body suspends and the caller's temporaries are gone. The
    // object itself is not copied that way, so it has to outlive a task whose body still uses it.
    // Leaving out excludeItems passes nullopt, which is distinct from passing an empty string.
    [[nodiscard]] QCoro::Task<BranchSalesReport>
    branchSales(QString branchId, ApiDateTime from, ApiDateTime to,
                std::optional<QString> excludeItems = std::nullopt) const;
    // The granularity is a plain string, so the compiler accepts whatever text is given. It sits
    // last, after the typed dates, which keeps it from being swapped with them by mistake.
    [[nodiscard]] QCoro::Task<QList<TimeseriesPoint>>
    branchSalesTimeseries(QString branchId, ApiDateTime from, ApiDateTime to,
                          QString granularity) const;
    [[nodiscard]] QCoro::Task<QList<PeakDayPoint>>
    branchSalesPeakDays(QString branchId, ApiDateTime from, ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<QList<PeakHourPoint>>
    branchSalesPeakHours(QString branchId, ApiDateTime from, ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<QList<ChannelBreakdownRow>>
    branchChannelBreakdown(QString branchId, ApiDateTime from, ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<DeliverySalesReport>
    branchDeliverySales(QString branchId, ApiDateTime from, ApiDateTime to) const;
    // Takes an organisation id where the calls above take a branch id. Both are QString, so
    // passing the wrong kind of id still compiles. With limit left out the method receives
    // nullopt, not 0.
    [[nodiscard]] QCoro::Task<OrgComparisonReport>
    orgBranchComparison(QString orgId, ApiDateTime from, ApiDateTime to,
                        std::optional<qint64> limit = std::nullopt) const;
    // The limit is mandatory here and in the addon and combined item calls, while the waiter
    // statistics and the branch comparison let it default to nullopt. Code that treats these calls
    // alike has to supply a number for this group.
    [[nodiscard]] QCoro::Task<QList<TellerStats>>
    branchTellerStats(QString branchId, ApiDateTime from, ApiDateTime to, qint64 limit) const;
    [[nodiscard]] QCoro::Task<WaiterStatsReport>
    branchWaiterStats(QString branchId, ApiDateTime from, ApiDateTime to,
                      std::optional<qint64> limit = std::nullopt) const;
    [[nodiscard]] QCoro::Task<QList<AddonSalesRow>>
    branchAddonSales(QString branchId, ApiDateTime from, ApiDateTime to, qint64 limit) const;
    [[nodiscard]] QCoro::Task<QList<CombinedItemSalesRow>>
    branchCombinedItemSales(QString branchId, ApiDateTime from, ApiDateTime to, qint64 limit) const;
    // The dates are QString here, not ApiDateTime as in the branch reports, so the caller does the
    // formatting. Since from, to and kind share one type, a swapped order compiles without
    // complaint. The branch is the optional last argument, so a call without it names no branch at
    // all.
    [[nodiscard]] QCoro::Task<BundlesReport> bundlesReport(QString from, QString to, QString kind,
                                                           std::optional<QString> branchId
                                                           = std::nullopt) const;
    // Four string parameters in a row, with id first and the optional branch last: the order of
    // the arguments is the one thing that tells them apart.
    [[nodiscard]] QCoro::Task<ComboMix> comboMix(QString id, QString from, QString to,
                                                 std::optional<QString> branchId
                                                 = std::nullopt) const;
    [[nodiscard]] QCoro::Task<QList<TillSessionRow>>
    branchTillSessions(QString branchId, ApiDateTime from, ApiDateTime to) const;
    // The organisation and branch forms yield the same row type, here and in the paired inventory
    // calls below, so one table or view can show either. A change to a row type therefore reaches
    // both scopes.
    [[nodiscard]] QCoro::Task<QList<MaterialCostTrendRow>>
    orgMaterialCostTrend(QString orgId, ApiDateTime from, ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<QList<MaterialCostTrendRow>>
    branchMaterialCostTrend(QString branchId, ApiDateTime from, ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<QList<SupplierSpendRow>>
    orgSupplierSpend(QString orgId, ApiDateTime from, ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<QList<SupplierSpendRow>>
    branchSupplierSpend(QString branchId, ApiDateTime from, ApiDateTime to) const;
    // Valuation and low stock take no dates, unlike the spend, waste and consumption calls, and
    // their result types carry no from or to either. A caller that shows a period beside them has
    // to leave these two out.
    [[nodiscard]] QCoro::Task<InventoryValuationReport> orgInventoryValuation(QString orgId) const;
    [[nodiscard]] QCoro::Task<InventoryValuationReport>
    branchInventoryValuation(QString branchId) const;
    // Rows carry branchId and branchName, so in an organisation-wide list the ingredient id alone
    // need not identify a row. Key on branch and ingredient together: the same ingredient low in
    // two branches is two different rows.
    [[nodiscard]] QCoro::Task<QList<LowStockRow>> orgLowStock(QString orgId) const;
    [[nodiscard]] QCoro::Task<QList<LowStockRow>> branchLowStock(QString branchId) const;
    // The result echoes the range as optional from and to, so a caller that needs the dates for a
    // heading should be ready to fall back on the ones it passed in.
    [[nodiscard]] QCoro::Task<PoLeadTimeReport> orgPoLeadTime(QString orgId, ApiDateTime from,
                                                              ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<PoLeadTimeReport> branchPoLeadTime(QString branchId, ApiDateTime from,
                                                                 ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<QList<WasteReportRow>> orgWasteReport(QString orgId, ApiDateTime from,
                                                                    ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<QList<WasteReportRow>>
    branchWasteReport(QString branchId, ApiDateTime from, ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<QList<ShrinkageRow>> orgShrinkage(QString orgId, ApiDateTime from,
                                                                ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<QList<ShrinkageRow>>
    branchShrinkage(QString branchId, ApiDateTime from, ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<QList<ConsumptionRow>> orgConsumption(QString orgId, ApiDateTime from,
                                                                    ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<QList<ConsumptionRow>>
    branchConsumption(QString branchId, ApiDateTime from, ApiDateTime to) const;
    // This and the audit calls that follow, priceOverrides included, share the AuditReport type,
    // so the result does not say which trail it belongs to. The caller has to remember which
    // method it called, above all to know the unit of the amounts. They take an organisation id
    // and have no branch counterpart.
    [[nodiscard]] QCoro::Task<AuditReport> refundsAudit(QString orgId, ApiDateTime from,
                                                        ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<AuditReport> voidsAudit(QString orgId, ApiDateTime from,
                                                      ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<AuditReport> discountsAudit(QString orgId, ApiDateTime from,
                                                          ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<AuditReport> waiversAudit(QString orgId, ApiDateTime from,
                                                        ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<AuditReport> priceOverrides(QString orgId, ApiDateTime from,
                                                          ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<AuditReport> manualDeductionsAudit(QString orgId, ApiDateTime from,
                                                                 ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<AuditReport> deductionOverridesAudit(QString orgId, ApiDateTime from,
                                                                   ApiDateTime to) const;
    // Amounts in this report are to be read as loyalty points, not money, although the type is the
    // same as for the refund and void audits. Currency formatting that suits those would mislabel
    // these figures.
    [[nodiscard]] QCoro::Task<AuditReport> loyaltyAdjustmentsAudit(QString orgId, ApiDateTime from,
                                                                   ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<AuditReport>
    attendanceCorrectionsAudit(QString orgId, ApiDateTime from, ApiDateTime to) const;
    // Returns its own TaxReport instead of the shared audit type, as it holds single totals with
    // no breakdown lists or entries.
    [[nodiscard]] QCoro::Task<TaxReport> orgTaxReport(QString orgId, ApiDateTime from,
                                                      ApiDateTime to) const;
    // Looked up by till id, although the result is a ShiftSummary that holds both a shiftId and a
    // tillId. The two are separate strings, and it is the till id that belongs here and in
    // tillDeductions.
    [[nodiscard]] QCoro::Task<ShiftSummary> tillSummary(QString tillId) const;
    [[nodiscard]] QCoro::Task<QList<DeductionLogRow>> tillDeductions(QString tillId) const;
};

} // namespace velto::api
