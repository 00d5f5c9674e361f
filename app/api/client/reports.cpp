/*
 * Fetches the sales, stock, purchasing, audit, tax and till reports, one request per method, and
 * works out no figures itself. The id of the branch, organisation, combo or till goes into the
 * path, the period and other filters go into the query, and the type given to call<T> is what the
 * reply is read into. No method depends on an earlier one, so callers may ask for reports in
 * whatever order they need. Ids are plain strings throughout: an organisation id given to a branch
 * report compiles, and nothing here would notice.
 */
#include "api/client/reports.h"

namespace velto::api {

// Both ends of the period have the same type, so a swap compiles as well; no check here puts from
// before to.
QCoro::Task<BranchSalesReport> ReportsApi::branchSales(QString branchId, ApiDateTime from,
                                                       ApiDateTime to,
                                                       std::optional<QString> excludeItems) const
{
    // excludeItems is one optional string under one key, not a list. Left empty, the key is not
    // sent and nothing is excluded by it.
    return call<BranchSalesReport>(
        operation("branch_sales"), {pathSegment(branchId)},
        Query().add("from", from).add("to", to).add("exclude_items", excludeItems));
}

// granularity is required and goes out as given. There is no enum behind it, so a misspelt value
// shows up only once the request is made.
QCoro::Task<QList<TimeseriesPoint>> ReportsApi::branchSalesTimeseries(QString branchId,
                                                                      ApiDateTime from,
                                                                      ApiDateTime to,
                                                                      QString granularity) const
{
    return call<QList<TimeseriesPoint>>(
        operation("branch_sales_timeseries"), {pathSegment(branchId)},
        Query().add("from", from).add("to", to).add("granularity", granularity));
}

// Has its own point type, apart from that of branchSalesPeakHours, so the compiler catches a chart
// that is fed the wrong one of the two.
QCoro::Task<QList<PeakDayPoint>> ReportsApi::branchSalesPeakDays(QString branchId, ApiDateTime from,
                                                                 ApiDateTime to) const
{
    return call<QList<PeakDayPoint>>(operation("branch_sales_peak_days"), {pathSegment(branchId)},
                                     Query().add("from", from).add("to", to));
}

QCoro::Task<QList<PeakHourPoint>>
ReportsApi::branchSalesPeakHours(QString branchId, ApiDateTime from, ApiDateTime to) const
{
    return call<QList<PeakHourPoint>>(operation("branch_sales_peak_hours"), {pathSegment(branchId)},
                                      Query().add("from", from).add("to", to));
}

// Gives one row per list entry, with no total beside them; a caller that wants a sum over the
// channels has to add the rows up.
QCoro::Task<QList<ChannelBreakdownRow>>
ReportsApi::branchChannelBreakdown(QString branchId, ApiDateTime from, ApiDateTime to) const
{
    return call<QList<ChannelBreakdownRow>>(operation("branch_channel_breakdown"),
                                            {pathSegment(branchId)},
                                            Query().add("from", from).add("to", to));
}

// Replies with a single report object, where the channel breakdown for the same branch and period
// replies with a list.
QCoro::Task<DeliverySalesReport> ReportsApi::branchDeliverySales(QString branchId, ApiDateTime from,
                                                                 ApiDateTime to) const
{
    return call<DeliverySalesReport>(operation("branch_delivery_sales"), {pathSegment(branchId)},
                                     Query().add("from", from).add("to", to));
}

// The only sales comparison asked for by organisation, so the path takes orgId. limit may be left
// empty, and then no limit key is sent.
QCoro::Task<OrgComparisonReport> ReportsApi::orgBranchComparison(QString orgId, ApiDateTime from,
                                                                 ApiDateTime to,
                                                                 std::optional<qint64> limit) const
{
    return call<OrgComparisonReport>(operation("org_branch_comparison"), {pathSegment(orgId)},
                                     Query().add("from", from).add("to", to).add("limit", limit));
}

// limit is a plain number here, so a caller has to choose one: 10 sends limit 10, and there is no
// way to leave the key out.
QCoro::Task<QList<TellerStats>> ReportsApi::branchTellerStats(QString branchId, ApiDateTime from,
                                                              ApiDateTime to, qint64 limit) const
{
    return call<QList<TellerStats>>(operation("branch_teller_stats"), {pathSegment(branchId)},
                                    Query().add("from", from).add("to", to).add("limit", limit));
}

// Differs from the teller version in two ways: limit is optional, and the reply is one report
// object rather than a bare list. Code written for one does not carry over to the other unchanged.
QCoro::Task<WaiterStatsReport> ReportsApi::branchWaiterStats(QString branchId, ApiDateTime from,
                                                             ApiDateTime to,
                                                             std::optional<qint64> limit) const
{
    return call<WaiterStatsReport>(operation("branch_waiter_stats"), {pathSegment(branchId)},
                                   Query().add("from", from).add("to", to).add("limit", limit));
}

// Takes a required limit like branchTellerStats. A full list of exactly that length may have been
// cut, so do not treat its sum as the branch's total.
QCoro::Task<QList<AddonSalesRow>> ReportsApi::branchAddonSales(QString branchId, ApiDateTime from,
                                                               ApiDateTime to, qint64 limit) const
{
    return call<QList<AddonSalesRow>>(operation("branch_addon_sales"), {pathSegment(branchId)},
                                      Query().add("from", from).add("to", to).add("limit", limit));
}

// Same arguments as branchAddonSales but a different row type, so the two lists cannot be mixed up
// in a caller's model.
QCoro::Task<QList<CombinedItemSalesRow>> ReportsApi::branchCombinedItemSales(QString branchId,
                                                                             ApiDateTime from,
                                                                             ApiDateTime to,
                                                                             qint64 limit) const
{
    return call<QList<CombinedItemSalesRow>>(
        operation("branch_combined_item_sales"), {pathSegment(branchId)},
        Query().add("from", from).add("to", to).add("limit", limit));
}

// from and to are QString here, not ApiDateTime, so the caller supplies them as finished text.
// With kind that makes three strings in a row, and a wrong order still compiles.
QCoro::Task<BundlesReport> ReportsApi::bundlesReport(QString from, QString to, QString kind,
                                                     std::optional<QString> branchId) const
{
    // The empty braces mean there are no path segments: the branch is a query filter, and leaving
    // it empty asks without one. The keys are added by name, so branch_id may come before kind
    // although the parameters run the other way.
    return call<BundlesReport>(
        operation("bundles_report"), {},
        Query().add("from", from).add("to", to).add("branch_id", branchId).add("kind", kind));
}

// id names the combo and goes into the path; it comes before the dates, while bundlesReport starts
// with them. The dates are text here too, and an empty branchId drops that filter.
QCoro::Task<ComboMix> ReportsApi::comboMix(QString id, QString from, QString to,
                                           std::optional<QString> branchId) const
{
    return call<ComboMix>(operation("combo_mix"), {pathSegment(id)},
                          Query().add("from", from).add("to", to).add("branch_id", branchId));
}

// Lists the sessions of a period, while tillSummary and tillDeductions each take a single till's
// id and no period.
QCoro::Task<QList<TillSessionRow>>
ReportsApi::branchTillSessions(QString branchId, ApiDateTime from, ApiDateTime to) const
{
    return call<QList<TillSessionRow>>(operation("branch_till_sessions"), {pathSegment(branchId)},
                                       Query().add("from", from).add("to", to));
}

// Uses the same row type and the same query keys as branchMaterialCostTrend; only the operation
// and the id differ. Keep the two in step when a filter is added.
QCoro::Task<QList<MaterialCostTrendRow>>
ReportsApi::orgMaterialCostTrend(QString orgId, ApiDateTime from, ApiDateTime to) const
{
    return call<QList<MaterialCostTrendRow>>(operation("org_material_cost_trend"),
                                             {pathSegment(orgId)},
                                             Query().add("from", from).add("to", to));
}

// The result can feed the same chart as the organisation's trend, since MaterialCostTrendRow is
// common to both.
QCoro::Task<QList<MaterialCostTrendRow>>
ReportsApi::branchMaterialCostTrend(QString branchId, ApiDateTime from, ApiDateTime to) const
{
    return call<QList<MaterialCostTrendRow>>(operation("branch_material_cost_trend"),
                                             {pathSegment(branchId)},
                                             Query().add("from", from).add("to", to));
}

// Needs a period, unlike the stock valuation and low-stock reports further down, because it sums
// up spending over time.
QCoro::Task<QList<SupplierSpendRow>> ReportsApi::orgSupplierSpend(QString orgId, ApiDateTime from,
                                                                  ApiDateTime to) const
{
    return call<QList<SupplierSpendRow>>(operation("org_supplier_spend"), {pathSegment(orgId)},
                                         Query().add("from", from).add("to", to));
}

// Narrows the supplier spending to one branch through its path id; no organisation id is passed
// along with it.
QCoro::Task<QList<SupplierSpendRow>>
ReportsApi::branchSupplierSpend(QString branchId, ApiDateTime from, ApiDateTime to) const
{
    return call<QList<SupplierSpendRow>>(operation("branch_supplier_spend"),
                                         {pathSegment(branchId)},
                                         Query().add("from", from).add("to", to));
}

// Takes no dates, so a caller cannot ask for the value at an earlier time through this method.
QCoro::Task<InventoryValuationReport> ReportsApi::orgInventoryValuation(QString orgId) const
{
    return call<InventoryValuationReport>(operation("org_inventory_valuation"),
                                          {pathSegment(orgId)});
}

// Shares its type with the organisation's valuation, so a view has to remember for itself which
// scope it asked for.
QCoro::Task<InventoryValuationReport> ReportsApi::branchInventoryValuation(QString branchId) const
{
    return call<InventoryValuationReport>(operation("branch_inventory_valuation"),
                                          {pathSegment(branchId)});
}

// Again without a period or a limit: the request carries the organisation id and nothing else, so
// the caller has no means here to shorten the list.
QCoro::Task<QList<LowStockRow>> ReportsApi::orgLowStock(QString orgId) const
{
    return call<QList<LowStockRow>>(operation("org_low_stock"), {pathSegment(orgId)});
}

// Suits a view of one branch better than filtering the organisation's rows, as the scope is set by
// the request itself.
QCoro::Task<QList<LowStockRow>> ReportsApi::branchLowStock(QString branchId) const
{
    return call<QList<LowStockRow>>(operation("branch_low_stock"), {pathSegment(branchId)});
}

// Gives one report object for the whole period, not a list of rows, and the organisation and
// branch versions share that type.
QCoro::Task<PoLeadTimeReport> ReportsApi::orgPoLeadTime(QString orgId, ApiDateTime from,
                                                        ApiDateTime to) const
{
    return call<PoLeadTimeReport>(operation("org_po_lead_time"), {pathSegment(orgId)},
                                  Query().add("from", from).add("to", to));
}

QCoro::Task<PoLeadTimeReport> ReportsApi::branchPoLeadTime(QString branchId, ApiDateTime from,
                                                           ApiDateTime to) const
{
    return call<PoLeadTimeReport>(operation("branch_po_lead_time"), {pathSegment(branchId)},
                                  Query().add("from", from).add("to", to));
}

// Rows come as a plain list without a heading object, so the caller has to keep the period it
// asked for if it wants to show it.
QCoro::Task<QList<WasteReportRow>> ReportsApi::orgWasteReport(QString orgId, ApiDateTime from,
                                                              ApiDateTime to) const
{
    return call<QList<WasteReportRow>>(operation("org_waste_report"), {pathSegment(orgId)},
                                       Query().add("from", from).add("to", to));
}

QCoro::Task<QList<WasteReportRow>> ReportsApi::branchWasteReport(QString branchId, ApiDateTime from,
                                                                 ApiDateTime to) const
{
    return call<QList<WasteReportRow>>(operation("branch_waste_report"), {pathSegment(branchId)},
                                       Query().add("from", from).add("to", to));
}

// Kept apart from waste by its own operation and row type, so a screen that shows both makes two
// requests with the same from and to.
QCoro::Task<QList<ShrinkageRow>> ReportsApi::orgShrinkage(QString orgId, ApiDateTime from,
                                                          ApiDateTime to) const
{
    return call<QList<ShrinkageRow>>(operation("org_shrinkage"), {pathSegment(orgId)},
                                     Query().add("from", from).add("to", to));
}

QCoro::Task<QList<ShrinkageRow>> ReportsApi::branchShrinkage(QString branchId, ApiDateTime from,
                                                             ApiDateTime to) const
{
    return call<QList<ShrinkageRow>>(operation("branch_shrinkage"), {pathSegment(branchId)},
                                     Query().add("from", from).add("to", to));
}

// Third of the stock movement reports beside waste and shrinkage. To compare them, pass all three
// the same period, since each request carries its own.
QCoro::Task<QList<ConsumptionRow>> ReportsApi::orgConsumption(QString orgId, ApiDateTime from,
                                                              ApiDateTime to) const
{
    return call<QList<ConsumptionRow>>(operation("org_consumption"), {pathSegment(orgId)},
                                       Query().add("from", from).add("to", to));
}

QCoro::Task<QList<ConsumptionRow>> ReportsApi::branchConsumption(QString branchId, ApiDateTime from,
                                                                 ApiDateTime to) const
{
    return call<QList<ConsumptionRow>>(operation("branch_consumption"), {pathSegment(branchId)},
                                       Query().add("from", from).add("to", to));
}

// First of nine audits that share AuditReport, these arguments and this query. As the type is the
// same for all, only the operation name decides which audit comes back, so check that name when
// copying one.
QCoro::Task<AuditReport> ReportsApi::refundsAudit(QString orgId, ApiDateTime from,
                                                  ApiDateTime to) const
{
    return call<AuditReport>(operation("refunds_audit"), {pathSegment(orgId)},
                             Query().add("from", from).add("to", to));
}

QCoro::Task<AuditReport> ReportsApi::voidsAudit(QString orgId, ApiDateTime from,
                                                ApiDateTime to) const
{
    return call<AuditReport>(operation("voids_audit"), {pathSegment(orgId)},
                             Query().add("from", from).add("to", to));
}

QCoro::Task<AuditReport> ReportsApi::discountsAudit(QString orgId, ApiDateTime from,
                                                    ApiDateTime to) const
{
    return call<AuditReport>(operation("discounts_audit"), {pathSegment(orgId)},
                             Query().add("from", from).add("to", to));
}

QCoro::Task<AuditReport> ReportsApi::waiversAudit(QString orgId, ApiDateTime from,
                                                  ApiDateTime to) const
{
    return call<AuditReport>(operation("waivers_audit"), {pathSegment(orgId)},
                             Query().add("from", from).add("to", to));
}

// Neither the method nor its operation name ends in audit, yet it returns an AuditReport and
// belongs to the same group.
QCoro::Task<AuditReport> ReportsApi::priceOverrides(QString orgId, ApiDateTime from,
                                                    ApiDateTime to) const
{
    return call<AuditReport>(operation("price_overrides"), {pathSegment(orgId)},
                             Query().add("from", from).add("to", to));
}

// Easily confused with deductionOverridesAudit, which has the same signature and result; a wrong
// choice would compile and show the other audit's entries.
QCoro::Task<AuditReport> ReportsApi::manualDeductionsAudit(QString orgId, ApiDateTime from,
                                                           ApiDateTime to) const
{
    return call<AuditReport>(operation("manual_deductions_audit"), {pathSegment(orgId)},
                             Query().add("from", from).add("to", to));
}

QCoro::Task<AuditReport> ReportsApi::deductionOverridesAudit(QString orgId, ApiDateTime from,
                                                             ApiDateTime to) const
{
    return call<AuditReport>(operation("deduction_overrides_audit"), {pathSegment(orgId)},
                             Query().add("from", from).add("to", to));
}

// Like the other audits this exists for the organisation only; there is no version that takes a
// branch id.
QCoro::Task<AuditReport> ReportsApi::loyaltyAdjustmentsAudit(QString orgId, ApiDateTime from,
                                                             ApiDateTime to) const
{
    return call<AuditReport>(operation("loyalty_adjustments_audit"), {pathSegment(orgId)},
                             Query().add("from", from).add("to", to));
}

// Closes the group of audits. A further one needs just a new operation name, as the path and the
// two date keys stay the same.
QCoro::Task<AuditReport> ReportsApi::attendanceCorrectionsAudit(QString orgId, ApiDateTime from,
                                                                ApiDateTime to) const
{
    return call<AuditReport>(operation("attendance_corrections_audit"), {pathSegment(orgId)},
                             Query().add("from", from).add("to", to));
}

// Has the audits' arguments but its own TaxReport type, so it cannot be passed to a view written
// for AuditReport.
QCoro::Task<TaxReport> ReportsApi::orgTaxReport(QString orgId, ApiDateTime from,
                                                ApiDateTime to) const
{
    return call<TaxReport>(operation("org_tax_report"), {pathSegment(orgId)},
                           Query().add("from", from).add("to", to));
}

// The till id alone sets the scope, so no dates are sent; the reply is a ShiftSummary, not one of
// the TillSessionRow entries that branchTillSessions lists.
QCoro::Task<ShiftSummary> ReportsApi::tillSummary(QString tillId) const
{
    return call<ShiftSummary>(operation("till_summary"), {pathSegment(tillId)});
}

// Loads the deduction rows apart from the summary of the same till, so a caller that shows only
// the summary need not fetch them.
QCoro::Task<QList<DeductionLogRow>> ReportsApi::tillDeductions(QString tillId) const
{
    return call<QList<DeductionLogRow>>(operation("till_deductions"), {pathSegment(tillId)});
}

} // namespace velto::api
