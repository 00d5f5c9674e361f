/*
 * Binds the wire keys of open tickets, their lines and their bills to model members, and requests
 * a branch's list of them. The request hands its operation row and query to the shared call, which
 * yields the answer as a list of tickets read through these tables.
 */
#include "api/client/open_tickets.h"

namespace velto::api {

// The tables here set no field options. An answer without a ticket's items therefore reads as an
// empty list instead of failing, and the text form masks nothing. A key must match the wire
// spelling exactly, as the compiler checks the member but not the text beside it.
VELTO_API_FIELDS(OpenTicketItemView, field<&M::id>("id"), field<&M::line>("line"),
                 field<&M::lineTotal>("line_total"), field<&M::menuItemId>("menu_item_id"),
                 field<&M::roundFiredAt>("round_fired_at"), field<&M::roundNumber>("round_number"),
                 field<&M::voided>("voided"))

VELTO_API_FIELDS(TicketBill, field<&M::discountAmount>("discount_amount"),
                 field<&M::serviceChargeAmount>("service_charge_amount"),
                 field<&M::serviceChargeRate>("service_charge_rate"),
                 field<&M::serviceChargeTaxable>("service_charge_taxable"),
                 field<&M::subtotal>("subtotal"), field<&M::taxAmount>("tax_amount"),
                 field<&M::taxInclusive>("tax_inclusive"), field<&M::taxRate>("tax_rate"),
                 field<&M::total>("total"))

VELTO_API_FIELDS(OpenTicketView, field<&M::bill>("bill"), field<&M::bookingId>("booking_id"),
                 field<&M::branchId>("branch_id"), field<&M::customerId>("customer_id"),
                 field<&M::customerName>("customer_name"), field<&M::discountId>("discount_id"),
                 field<&M::discountType>("discount_type"),
                 field<&M::discountValue>("discount_value"), field<&M::guestCount>("guest_count"),
                 field<&M::id>("id"), field<&M::items>("items"), field<&M::notes>("notes"),
                 field<&M::openedAt>("opened_at"), field<&M::openedBy>("opened_by"),
                 field<&M::openedByName>("opened_by_name"), field<&M::orderId>("order_id"),
                 field<&M::ready>("ready"), field<&M::readyAt>("ready_at"),
                 field<&M::settledAt>("settled_at"), field<&M::status>("status"),
                 field<&M::subtotal>("subtotal"), field<&M::tableId>("table_id"),
                 field<&M::ticketRef>("ticket_ref"), field<&M::timezone>("timezone"),
                 field<&M::voidNote>("void_note"), field<&M::voidReason>("void_reason"),
                 field<&M::voidedAt>("voided_at"))

QCoro::Task<QList<OpenTicketView>> OpenTicketsApi::listOpenTickets(QString branchId) const
{
    // The empty braces are the path arguments: the branch travels in the query. The operation id
    // is looked up at compile time, so a misspelt one does not build.
    return call<QList<OpenTicketView>>(operation("list_open_tickets"), {},
                                       Query().add("branch_id", branchId));
}

} // namespace velto::api
