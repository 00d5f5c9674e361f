/*
 * Ties the members of the till record to their JSON keys, covering its opening, its normal or
 * forced closing, the cash counts and the device and teller it belongs to.
 */
#include "dashboard_api/generated/client_tills.h"

namespace velto::api {

// Several keys differ by one word, and a mix-up between members of the same type would still
// compile: "closing_cash_declared" and "closing_cash_system" are separate figures, and "closed_at"
// and "closed_by" are separate from "force_closed_at" and "force_closed_by". When a member is
// renamed, its quoted key must stay as it is, since that is the name used in the JSON.
VELTO_API_FIELDS(Till,
                 field<&M::branchId>("branch_id"),
                 field<&M::branchName>("branch_name"),
                 field<&M::cashDiscrepancy>("cash_discrepancy"),
                 field<&M::closedAt>("closed_at"),
                 field<&M::closedBy>("closed_by"),
                 field<&M::closingCashDeclared>("closing_cash_declared"),
                 field<&M::closingCashSystem>("closing_cash_system"),
                 field<&M::deviceCode>("device_code"),
                 field<&M::deviceId>("device_id"),
                 field<&M::deviceLabel>("device_label"),
                 field<&M::disagreementCount>("disagreement_count"),
                 field<&M::forceCloseReason>("force_close_reason"),
                 field<&M::forceClosedAt>("force_closed_at"),
                 field<&M::forceClosedBy>("force_closed_by"),
                 field<&M::id>("id"),
                 field<&M::oldBillsAtClose>("old_bills_at_close"),
                 field<&M::openBillsAtClose>("open_bills_at_close"),
                 field<&M::openedAt>("opened_at"),
                 field<&M::openedWhileAnotherOpen>("opened_while_another_open"),
                 field<&M::openingCash>("opening_cash"),
                 field<&M::openingCashWasEdited>("opening_cash_was_edited"),
                 field<&M::status>("status"),
                 field<&M::tellerId>("teller_id"),
                 field<&M::tellerName>("teller_name"),
                 field<&M::timezone>("timezone"),
                 field<&M::verification>("verification"))

} // namespace velto::api
