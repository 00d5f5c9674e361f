/*
 * Ties the members of the audit, tax and till structs to the snake_case keys the API uses for
 * them. Each table pairs a pointer to member with its key, so the structs in the header stay plain
 * data and the naming lives here. The tables cover every member of their structs, and types nested
 * in AuditReport have their own tables ahead of it. ShiftSummary also needs VELTO_API_MEMBERWISE
 * after its table, the counterpart of the VELTO_API_OUT_OF_LINE_MEMBERWISE line in its
 * declaration, so the two are to be added or removed together.
 */
#include "api/client/reports_audit.h"

namespace velto::api {

// The two halves of an entry are checked differently. A renamed member stops the build, because
// the member pointer no longer resolves, but a mistyped key is just another string and compiles.
// Swapping the keys of two members of one type, such as amount_after_piastres and
// amount_before_piastres below, also compiles and would exchange the values. When a member is
// added to a struct, add its entry here too: nothing in the declaration supplies the key, for
// example amountMinor goes with amount_minor.
VELTO_API_FIELDS(AuditBreakdownEntry, field<&M::amountMinor>("amount_minor"),
                 field<&M::code>("code"), field<&M::count>("count"), field<&M::label>("label"))

VELTO_API_FIELDS(DeductionOverrideEvent, field<&M::action>("action"),
                 field<&M::actorId>("actor_id"), field<&M::actorName>("actor_name"),
                 field<&M::amountAfterPiastres>("amount_after_piastres"),
                 field<&M::amountBeforePiastres>("amount_before_piastres"), field<&M::at>("at"),
                 field<&M::deductionId>("deduction_id"), field<&M::effectiveDate>("effective_date"),
                 field<&M::employeeId>("employee_id"), field<&M::employeeName>("employee_name"),
                 field<&M::reason>("reason"), field<&M::reasonCode>("reason_code"),
                 field<&M::source>("source"))

VELTO_API_FIELDS(DiscountAuditEntry, field<&M::amountMinor>("amount_minor"),
                 field<&M::appliedByName>("applied_by_name"), field<&M::approvalId>("approval_id"),
                 field<&M::approvedByName>("approved_by_name"),
                 field<&M::branchName>("branch_name"), field<&M::createdAt>("created_at"),
                 field<&M::flagged>("flagged"), field<&M::kind>("kind"),
                 field<&M::orderId>("order_id"), field<&M::orderRef>("order_ref"),
                 field<&M::percentBps>("percent_bps"), field<&M::presetId>("preset_id"),
                 field<&M::presetName>("preset_name"))

VELTO_API_FIELDS(AuditReport, field<&M::byIssuer>("by_issuer"), field<&M::byKind>("by_kind"),
                 field<&M::byReason>("by_reason"), field<&M::entries>("entries"),
                 field<&M::from>("from"), field<&M::history>("history"), field<&M::to>("to"),
                 field<&M::totalAmountMinor>("total_amount_minor"),
                 field<&M::totalCount>("total_count"))

VELTO_API_FIELDS(TaxReport, field<&M::discountAmount>("discount_amount"), field<&M::from>("from"),
                 field<&M::netRevenue>("net_revenue"), field<&M::netTaxDue>("net_tax_due"),
                 field<&M::orderCount>("order_count"), field<&M::orgTaxRate>("org_tax_rate"),
                 field<&M::refundedTax>("refunded_tax"),
                 field<&M::serviceChargeAmount>("service_charge_amount"),
                 field<&M::subtotal>("subtotal"), field<&M::taxCollected>("tax_collected"),
                 field<&M::to>("to"), field<&M::voidedOrders>("voided_orders"))

VELTO_API_FIELDS(
    ShiftSummary, field<&M::branchId>("branch_id"), field<&M::branchName>("branch_name"),
    field<&M::cashDiscrepancy>("cash_discrepancy"), field<&M::cashTips>("cash_tips"),
    field<&M::closedAt>("closed_at"), field<&M::closingCashDeclared>("closing_cash_declared"),
    field<&M::closingCashSystem>("closing_cash_system"), field<&M::deviceCode>("device_code"),
    field<&M::grossSales>("gross_sales"), field<&M::openedAt>("opened_at"),
    field<&M::openedWhileAnotherOpen>("opened_while_another_open"),
    field<&M::openingCash>("opening_cash"),
    field<&M::reconciliationStatus>("reconciliation_status"),
    field<&M::refundedAmount>("refunded_amount"),
    field<&M::refundsIssuedAmount>("refunds_issued_amount"),
    field<&M::refundsIssuedCash>("refunds_issued_cash"),
    field<&M::refundsIssuedCount>("refunds_issued_count"),
    field<&M::revenueByMethod>("revenue_by_method"),
    field<&M::serviceChargeWaivedAmount>("service_charge_waived_amount"),
    field<&M::serviceChargeWaivedCount>("service_charge_waived_count"),
    field<&M::shiftId>("shift_id"), field<&M::status>("status"), field<&M::tellerId>("teller_id"),
    field<&M::tellerName>("teller_name"), field<&M::tillId>("till_id"),
    field<&M::totalDeliveryFees>("total_delivery_fees"), field<&M::totalDiscount>("total_discount"),
    field<&M::totalOrders>("total_orders"), field<&M::totalRevenue>("total_revenue"),
    field<&M::totalServiceCharge>("total_service_charge"), field<&M::totalTax>("total_tax"),
    field<&M::totalTips>("total_tips"), field<&M::voidedOrders>("voided_orders"))
VELTO_API_MEMBERWISE(ShiftSummary)

VELTO_API_FIELDS(DeductionLogRow, field<&M::createdAt>("created_at"), field<&M::id>("id"),
                 field<&M::inventoryItemId>("inventory_item_id"), field<&M::itemName>("item_name"),
                 field<&M::orderId>("order_id"), field<&M::orderItemId>("order_item_id"),
                 field<&M::quantityDeducted>("quantity_deducted"), field<&M::source>("source"),
                 field<&M::unit>("unit"))

} // namespace velto::api
