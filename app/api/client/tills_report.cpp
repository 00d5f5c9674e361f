// The till report and its rows.
#include "api/client/tills.h"

namespace velto::api {

// A new report member needs its entry in the table of TillReportResponse, in the run it belongs
// to: the second alphabetical run starts again at "as_of_seq", right after "voided_amount", so one
// sort over the whole table would mix the two. The held order, old bill and open bill keys and
// "timezone" also occur inside the nested "till"; they are separate optionals, and neither copy is
// filled from the other here. VELTO_API_MEMBERWISE at the end belongs with the out-of-line line in
// the header's struct, so the two are added or removed together.
VELTO_API_FIELDS(PaymentSummaryRow, field<&M::isCash>("is_cash"),
                 field<&M::orderCount>("order_count"), field<&M::paymentMethod>("payment_method"),
                 field<&M::total>("total"))

VELTO_API_FIELDS(CashMovementSummaryRow, field<&M::amount>("amount"),
                 field<&M::correctsId>("corrects_id"), field<&M::correctsKind>("corrects_kind"),
                 field<&M::createdAt>("created_at"), field<&M::id>("id"), field<&M::kind>("kind"),
                 field<&M::movedByName>("moved_by_name"), field<&M::note>("note"))

VELTO_API_FIELDS(TillSpotView, field<&M::approvalId>("approval_id"),
                 field<&M::approvedBy>("approved_by"),
                 field<&M::approvedByName>("approved_by_name"), field<&M::branchId>("branch_id"),
                 field<&M::createdAt>("created_at"), field<&M::deviceId>("device_id"),
                 field<&M::id>("id"), field<&M::printed>("printed"),
                 field<&M::printedAt>("printed_at"), field<&M::tillId>("till_id"),
                 field<&M::viewedAt>("viewed_at"), field<&M::viewedBy>("viewed_by"),
                 field<&M::viewedByName>("viewed_by_name"))

VELTO_API_FIELDS(OrderNumberRange, field<&M::deviceCode>("device_code"), field<&M::first>("first"),
                 field<&M::last>("last"))

VELTO_API_FIELDS(
    TillReportResponse,
    // The figures.
    field<&M::cashAdjustments>("cash_adjustments"),
    field<&M::cashInRefundedSales>("cash_in_refunded_sales"),
    field<&M::cashMovements>("cash_movements"), field<&M::cashMovementsIn>("cash_movements_in"),
    field<&M::cashMovementsNet>("cash_movements_net"),
    field<&M::cashMovementsOut>("cash_movements_out"), field<&M::cashTips>("cash_tips"),
    field<&M::expectedCash>("expected_cash"), field<&M::netPayments>("net_payments"),
    field<&M::nonCashTips>("non_cash_tips"), field<&M::paymentSummary>("payment_summary"),
    field<&M::printedAt>("printed_at"), field<&M::refundsIssuedAmount>("refunds_issued_amount"),
    field<&M::refundsIssuedCash>("refunds_issued_cash"),
    field<&M::refundsIssuedCount>("refunds_issued_count"),
    field<&M::refundsIssuedServiceCharge>("refunds_issued_service_charge"),
    field<&M::refundsIssuedTax>("refunds_issued_tax"), field<&M::safeDrops>("safe_drops"),
    field<&M::serviceChargeWaivedAmount>("service_charge_waived_amount"),
    field<&M::serviceChargeWaivedCount>("service_charge_waived_count"),
    field<&M::spotViews>("spot_views"), field<&M::staffDrinksCount>("staff_drinks_count"),
    field<&M::staffDrinksOverspentCount>("staff_drinks_overspent_count"),
    field<&M::standardFloat>("standard_float"), field<&M::suggestedSafeDrop>("suggested_safe_drop"),
    field<&M::timezone>("timezone"), field<&M::totalPayments>("total_payments"),
    field<&M::totalServiceCharge>("total_service_charge"), field<&M::totalTax>("total_tax"),
    field<&M::totalTips>("total_tips"), field<&M::voidedAmount>("voided_amount"),
    // The close.
    field<&M::asOfSeq>("as_of_seq"), field<&M::heldOrdersLeftOpen>("held_orders_left_open"),
    field<&M::heldOrdersLeftOpenTotal>("held_orders_left_open_total"),
    field<&M::oldBillsAtClose>("old_bills_at_close"),
    field<&M::openBillsAtClose>("open_bills_at_close"),
    field<&M::orderNumberRange>("order_number_range"), field<&M::reconciliation>("reconciliation"),
    field<&M::till>("till"))
VELTO_API_MEMBERWISE(TillReportResponse)

} // namespace velto::api
