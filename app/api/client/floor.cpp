/*
 * Maps a table's sittings and their summary to JSON keys and fetches both in one call for a time
 * window. The summary arrives ready-made and nothing is recomputed here, so scaled values must be
 * scaled back by the reader: 45 settled sittings in 30 days are 1.5 a day, held in turnsPerDayX100
 * as 150.
 */
#include "api/client/floor.h"

namespace velto::api {

// total_amount is Piastres just like average_bill_minor and total_minor in TableHistory, although
// its key lacks the suffix.
VELTO_API_FIELDS(TableSitting, field<&M::closedAt>("closed_at"),
                 field<&M::customerId>("customer_id"), field<&M::customerName>("customer_name"),
                 field<&M::guestCount>("guest_count"), field<&M::minutes>("minutes"),
                 field<&M::openTicketId>("open_ticket_id"), field<&M::openedAt>("opened_at"),
                 field<&M::orderId>("order_id"), field<&M::orderNumber>("order_number"),
                 field<&M::seatedAt>("seated_at"), field<&M::status>("status"),
                 field<&M::ticketRef>("ticket_ref"), field<&M::totalAmount>("total_amount"))

VELTO_API_FIELDS(TableHistory, field<&M::averageBillMinor>("average_bill_minor"),
                 field<&M::averageMinutes>("average_minutes"), field<&M::covers>("covers"),
                 field<&M::from>("from"), field<&M::label>("label"),
                 field<&M::settledCount>("settled_count"), field<&M::sittings>("sittings"),
                 field<&M::tableId>("table_id"), field<&M::to>("to"),
                 field<&M::totalMinor>("total_minor"),
                 field<&M::turnsPerDayX100>("turns_per_day_x100"))

QCoro::Task<TableHistory> FloorApi::tableHistory(QString id, std::optional<ApiDateTime> from,
                                                 std::optional<ApiDateTime> to) const
{
    // Both bounds are handed on as given, empty or not; no default window is filled in on this
    // side.
    return call<TableHistory>(operation("table_history"), {pathSegment(id)},
                              Query().add("from", from).add("to", to));
}

} // namespace velto::api
