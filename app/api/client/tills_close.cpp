// The close of a till with its reconciliation, and cash movements.
#include "api/client/tills.h"

namespace velto::api {

// These tables serve both directions of the close: the preview is read, the close request is
// written, and the stored lines are read back. A line is followed through them by its "method"
// text, which is the same key in CloseTillMethod, ReconciliationInput and TillReconciliationLine.
// Other keys are shared but differ in type: "kind" is an optional CashMovementKind in the movement
// request and plain text in the stored movement, and "reconciliation" holds inputs in the request
// but stored lines in the response. Keep each string in step with its own struct, not with its
// namesake.
VELTO_API_FIELDS(LastTillWarning, field<&M::isLastOpenTill>("is_last_open_till"),
                 field<&M::openBillsAmount>("open_bills_amount"),
                 field<&M::openBillsCount>("open_bills_count"),
                 field<&M::seatedTablesCount>("seated_tables_count"))

VELTO_API_FIELDS(CloseTillMethod, field<&M::isCash>("is_cash"), field<&M::method>("method"),
                 field<&M::orderCount>("order_count"),
                 field<&M::paymentMethodId>("payment_method_id"),
                 field<&M::systemTotal>("system_total"))

VELTO_API_FIELDS(CloseTillPreview, field<&M::expectedCash>("expected_cash"),
                 field<&M::lastTillWarning>("last_till_warning"), field<&M::methods>("methods"),
                 field<&M::till>("till"))

VELTO_API_FIELDS(ReconciliationInput, field<&M::declaredAmount>("declared_amount"),
                 field<&M::method>("method"), field<&M::note>("note"), field<&M::status>("status"))

VELTO_API_FIELDS(CloseTillRequest, field<&M::cashNote>("cash_note"),
                 field<&M::closedAt>("closed_at"),
                 field<&M::closingCashDeclared>("closing_cash_declared"),
                 field<&M::deviceId>("device_id"),
                 field<&M::heldOrdersLeftOpen>("held_orders_left_open"),
                 field<&M::heldOrdersLeftOpenTotal>("held_orders_left_open_total"),
                 field<&M::reconciliation>("reconciliation"))

VELTO_API_FIELDS(TillReconciliationLine, field<&M::changedAfterClose>("changed_after_close"),
                 field<&M::currentSystemTotal>("current_system_total"),
                 field<&M::declaredAmount>("declared_amount"), field<&M::isCash>("is_cash"),
                 field<&M::method>("method"), field<&M::note>("note"),
                 field<&M::orderCount>("order_count"),
                 field<&M::paymentMethodId>("payment_method_id"),
                 field<&M::reconciledAt>("reconciled_at"), field<&M::reconciledBy>("reconciled_by"),
                 field<&M::status>("status"), field<&M::systemTotal>("system_total"))

VELTO_API_FIELDS(CloseTillResponse, field<&M::lastTillWarning>("last_till_warning"),
                 field<&M::reconciliation>("reconciliation"), field<&M::till>("till"))

VELTO_API_FIELDS(CashMovementRequest, field<&M::amount>("amount"),
                 field<&M::clientRef>("client_ref"), field<&M::correctsId>("corrects_id"),
                 field<&M::createdAt>("created_at"), field<&M::deviceId>("device_id"),
                 field<&M::expenseAdvanceTo>("expense_advance_to"), field<&M::kind>("kind"),
                 field<&M::note>("note"))

VELTO_API_FIELDS(CashMovement, field<&M::amount>("amount"), field<&M::clientRef>("client_ref"),
                 field<&M::correctsId>("corrects_id"), field<&M::createdAt>("created_at"),
                 field<&M::deviceId>("device_id"), field<&M::id>("id"), field<&M::kind>("kind"),
                 field<&M::movedBy>("moved_by"), field<&M::movedByName>("moved_by_name"),
                 field<&M::note>("note"), field<&M::shiftId>("shift_id"),
                 field<&M::tillId>("till_id"))

} // namespace velto::api
