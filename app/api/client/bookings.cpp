/*
 * Maps the booking models to their JSON keys and turns each booking action into one request. The
 * field tables tie a C++ member to the key it has on the wire, and the methods below hand an
 * operation name, path segments, query and JSON body to call, in that order. The type given to
 * call is the model the answer is read into. No method here is itself a coroutine: arguments are
 * evaluated before it returns, and the caller awaits the task that call produced. Actions on one
 * booking put its id in the path, while branch-wide reads put the branch in the query.
 */
#include "api/client/bookings.h"

namespace velto::api {

// The quoted names are the wire contract and the member names are local, so a member can be
// renamed freely but a changed string changes the JSON. explicitNulls has no entry in any of these
// tables, because it steers how a model is written and is not a key of its own.
VELTO_API_FIELDS(BookingView, field<&M::branchId>("branch_id"),
                 field<&M::cancelReason>("cancel_reason"), field<&M::cancelledAt>("cancelled_at"),
                 field<&M::cancelledBy>("cancelled_by"), field<&M::completedAt>("completed_at"),
                 field<&M::createdAt>("created_at"), field<&M::createdBy>("created_by"),
                 field<&M::customerId>("customer_id"), field<&M::endsAt>("ends_at"),
                 field<&M::guestName>("guest_name"), field<&M::guestPhone>("guest_phone"),
                 field<&M::heldFrom>("held_from"), field<&M::id>("id"), field<&M::locale>("locale"),
                 field<&M::needsTable>("needs_table"), field<&M::noShowAt>("no_show_at"),
                 field<&M::notes>("notes"), field<&M::openTicketId>("open_ticket_id"),
                 field<&M::partySize>("party_size"), field<&M::phoneVerified>("phone_verified"),
                 field<&M::reminderSentAt>("reminder_sent_at"), field<&M::seatedAt>("seated_at"),
                 field<&M::sectionId>("section_id"), field<&M::source>("source"),
                 field<&M::startsAt>("starts_at"), field<&M::status>("status"),
                 field<&M::tableIds>("table_ids"), field<&M::tableLabels>("table_labels"),
                 field<&M::updatedAt>("updated_at"))

VELTO_API_FIELDS(HoursEntry, field<&M::close>("close"), field<&M::dow>("dow"),
                 field<&M::open>("open"))

VELTO_API_FIELDS(BookingSettings, field<&M::autoNoShowMinutes>("auto_no_show_minutes"),
                 field<&M::blackoutDates>("blackout_dates"), field<&M::branchId>("branch_id"),
                 field<&M::defaultDurationMinutes>("default_duration_minutes"),
                 field<&M::enabled>("enabled"), field<&M::holdMinutes>("hold_minutes"),
                 field<&M::horizonDays>("horizon_days"), field<&M::hours>("hours"),
                 field<&M::leadTimeMinutes>("lead_time_minutes"),
                 field<&M::maxCoversPerSlot>("max_covers_per_slot"),
                 field<&M::maxParty>("max_party"), field<&M::minParty>("min_party"),
                 field<&M::reminderLeadMinutes>("reminder_lead_minutes"),
                 field<&M::requireOtp>("require_otp"), field<&M::slotMinutes>("slot_minutes"))

VELTO_API_FIELDS(SlotAvailability, field<&M::available>("available"), field<&M::endsAt>("ends_at"),
                 field<&M::startsAt>("starts_at"), field<&M::tableIds>("table_ids"))

VELTO_API_FIELDS(AvailabilityResponse, field<&M::date>("date"), field<&M::timeSlots>("slots"),
                 field<&M::timezone>("timezone"))

VELTO_API_FIELDS(CreateBookingRequest, field<&M::branchId>("branch_id"),
                 field<&M::durationMinutes>("duration_minutes"), field<&M::force>("force"),
                 field<&M::guestName>("guest_name"), field<&M::guestPhone>("guest_phone"),
                 field<&M::locale>("locale"), field<&M::notes>("notes"),
                 field<&M::partySize>("party_size"), field<&M::sectionId>("section_id"),
                 field<&M::sendConfirmation>("send_confirmation"), field<&M::startsAt>("starts_at"),
                 field<&M::tableIds>("table_ids"))

VELTO_API_FIELDS(UpdateBookingRequest, field<&M::durationMinutes>("duration_minutes"),
                 field<&M::force>("force"), field<&M::guestName>("guest_name"),
                 field<&M::guestPhone>("guest_phone"), field<&M::notes>("notes"),
                 field<&M::partySize>("party_size"), field<&M::sectionId>("section_id"),
                 field<&M::startsAt>("starts_at"), field<&M::tableIds>("table_ids"))

VELTO_API_FIELDS(CancelBookingRequest, field<&M::notifyGuest>("notify_guest"),
                 field<&M::reason>("reason"))

VELTO_API_FIELDS(SeatBookingRequest, field<&M::tableIds>("table_ids"))

QCoro::Task<AvailabilityResponse>
BookingsApi::bookingAvailability(QString branchId, QString date, qint64 partySize,
                                 std::optional<QString> sectionId,
                                 std::optional<QString> excludeBookingId) const
{
    // The empty braces hold the place of the path segments, since the query is the third argument.
    // The slots come back under "slots" but land in timeSlots through the field table.
    return call<AvailabilityResponse>(operation("booking_availability"), {},
                                      Query()
                                          .add("branch_id", branchId)
                                          .add("date", date)
                                          .add("party_size", partySize)
                                          .add("section_id", sectionId)
                                          .add("exclude_booking_id", excludeBookingId));
}

// A caller can't give a reason or silence the notice here: the request is built from fixed values
// and only the id varies.
QCoro::Task<BookingView> BookingsApi::cancelBooking(QString id) const
{
    CancelBookingRequest request;
    // The member starts as false, so without this line the cancellation would go out asking for no
    // notice to the guest.
    request.notifyGuest = true;
    // reason is left without a value, which by itself would only leave the key out; listing it
    // here makes the key go out as null.
    request.explicitNulls = {QStringLiteral("reason")};
    return call<BookingView>(operation("cancel_booking"), {pathSegment(id)}, {}, jsonBody(request));
}

// Needs nothing but the id, so no body is passed, unlike seatBooking.
QCoro::Task<BookingView> BookingsApi::completeBooking(QString id) const
{
    return call<BookingView>(operation("complete_booking"), {pathSegment(id)});
}

QCoro::Task<BookingView> BookingsApi::getBooking(QString id) const
{
    return call<BookingView>(operation("get_booking"), {pathSegment(id)});
}

// What the caller leaves unset is left to the service. For tableIds, none and an empty list are
// different values: only none means that the service chooses.
QCoro::Task<BookingView> BookingsApi::createBooking(CreateBookingRequest request) const
{
    return call<BookingView>(operation("create_booking"), {}, {}, jsonBody(request));
}

// The branch goes in the query here, but putBookingSettings takes it from inside the settings.
QCoro::Task<BookingSettings> BookingsApi::getBookingSettings(QString branchId) const
{
    return call<BookingSettings>(operation("get_booking_settings"), {},
                                 Query().add("branch_id", branchId));
}

QCoro::Task<QList<BookingView>> BookingsApi::listBookings(QString branchId, QString date) const
{
    return call<QList<BookingView>>(operation("list_bookings"), {},
                                    Query().add("branch_id", branchId).add("date", date));
}

QCoro::Task<BookingView> BookingsApi::noShowBooking(QString id) const
{
    return call<BookingView>(operation("no_show_booking"), {pathSegment(id)});
}

// The branch to change is settings.branchId, as no path or query names it. Start from what
// getBookingSettings returned: a default-built value has enabled false and slotMinutes 0, and
// these plain members have no unset state that could mean "keep the old one".
QCoro::Task<BookingSettings> BookingsApi::putBookingSettings(BookingSettings settings) const
{
    return call<BookingSettings>(operation("put_booking_settings"), {}, {}, jsonBody(settings));
}

QCoro::Task<BookingView> BookingsApi::seatBooking(QString id) const
{
    // The default request has no tableIds, so the body is an empty object, yet it is still passed
    // as a body. The empty braces before it fill the query's place.
    return call<BookingView>(operation("seat_booking"), {pathSegment(id)}, {},
                             jsonBody(SeatBookingRequest()));
}

// The request has no id member, so the booking is named by the path alone. With just partySize set
// to 6, the body is {"party_size": 6} and the other details are not mentioned.
QCoro::Task<BookingView> BookingsApi::updateBooking(QString id, UpdateBookingRequest request) const
{
    return call<BookingView>(operation("update_booking"), {pathSegment(id)}, {}, jsonBody(request));
}

} // namespace velto::api
