// Table bookings and a branch's booking rules. A day travels as "YYYY-MM-DD" in the branch's
// time zone and a time of day as "HH:MM"; neither is ever a date-time.
#pragma once

#include "api/client/call.h"

namespace velto::api {

struct BookingView
{
    QString branchId;
    std::optional<QString> cancelReason;
    std::optional<ApiDateTime> cancelledAt;
    std::optional<QString> cancelledBy; // "host" for a cancellation by staff
    std::optional<ApiDateTime> completedAt;
    ApiDateTime createdAt;
    std::optional<QString> createdBy;
    std::optional<QString> customerId;
    ApiDateTime endsAt;
    QString guestName;
    QString guestPhone;
    ApiDateTime heldFrom; // the start less the branch's hold time
    QString id;
    QString locale;          // "ar" or "en"
    bool needsTable = false; // as the service sent it
    std::optional<ApiDateTime> noShowAt;
    std::optional<QString> notes;
    std::optional<QString> openTicketId;
    qint64 partySize = 0;
    bool phoneVerified = false;
    std::optional<ApiDateTime> reminderSentAt;
    std::optional<ApiDateTime> seatedAt;
    std::optional<QString> sectionId;
    QString source; // "host" or "public"
    ApiDateTime startsAt;
    QString status; // "confirmed", "seated", "completed", "cancelled" or "no_show"
    QList<QString> tableIds;
    QList<QString> tableLabels; // in the order of the ids
    ApiDateTime updatedAt;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(BookingView)
};

// One weekday's booking hours; a close at or before the open falls on the next day.
struct HoursEntry
{
    QString close;
    qint64 dow = 0; // 0 Sunday to 6 Saturday
    QString open;
    VELTO_API_MODEL(HoursEntry)
};

// Read and sent back whole; a cleared limit goes as null through the explicit nulls.
struct BookingSettings
{
    std::optional<qint64> autoNoShowMinutes; // none: never
    QList<QString> blackoutDates;
    QString branchId;
    qint64 defaultDurationMinutes = 0;
    bool enabled = false;
    qint64 holdMinutes = 0;
    qint64 horizonDays = 0;
    QList<HoursEntry> hours;
    qint64 leadTimeMinutes = 0;
    std::optional<qint64> maxCoversPerSlot; // none: no limit
    qint64 maxParty = 0;
    qint64 minParty = 0;
    std::optional<qint64> reminderLeadMinutes; // none: no reminder
    bool requireOtp = false;
    qint64 slotMinutes = 0;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(BookingSettings)
};

struct SlotAvailability
{
    bool available = false;
    ApiDateTime endsAt;
    ApiDateTime startsAt;
    QList<QString> tableIds; // empty when not available
    VELTO_API_MODEL(SlotAvailability)
};

struct AvailabilityResponse
{
    QString date;
    QList<SlotAvailability> timeSlots; // "slots" (a Qt keyword), in time order
    QString timezone;
    VELTO_API_MODEL(AvailabilityResponse)
};

struct CreateBookingRequest
{
    QString branchId;
    std::optional<qint64> durationMinutes; // none: the branch's default
    std::optional<bool> force;
    QString guestName;
    QString guestPhone;
    std::optional<QString> locale;
    std::optional<QString> notes;
    qint64 partySize = 0;
    std::optional<QString> sectionId;
    std::optional<bool> sendConfirmation;
    ApiDateTime startsAt;
    std::optional<QList<QString>> tableIds; // none: the service chooses
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateBookingRequest)
};

// Only the keys given are sent.
struct UpdateBookingRequest
{
    std::optional<qint64> durationMinutes;
    std::optional<bool> force;
    std::optional<QString> guestName;
    std::optional<QString> guestPhone;
    std::optional<QString> notes;
    std::optional<qint64> partySize;
    std::optional<QString> sectionId;
    std::optional<ApiDateTime> startsAt;
    std::optional<QList<QString>> tableIds;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(UpdateBookingRequest)
};

struct CancelBookingRequest
{
    bool notifyGuest = false;
    std::optional<QString> reason;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CancelBookingRequest)
};

struct SeatBookingRequest
{
    std::optional<QList<QString>> tableIds; // in place of the booking's own tables
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(SeatBookingRequest)
};

class BookingsApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    // excludeBookingId: a booking being edited, whose own tables and covers are not counted.
    [[nodiscard]] QCoro::Task<AvailabilityResponse>
    bookingAvailability(QString branchId, QString date, qint64 partySize,
                        std::optional<QString> sectionId = std::nullopt,
                        std::optional<QString> excludeBookingId = std::nullopt) const;
    // Sends {"notify_guest": true, "reason": null}.
    [[nodiscard]] QCoro::Task<BookingView> cancelBooking(QString id) const;
    [[nodiscard]] QCoro::Task<BookingView> completeBooking(QString id) const;
    [[nodiscard]] QCoro::Task<BookingView> createBooking(CreateBookingRequest request) const;
    [[nodiscard]] QCoro::Task<BookingView> getBooking(QString id) const;
    [[nodiscard]] QCoro::Task<BookingSettings> getBookingSettings(QString branchId) const;
    [[nodiscard]] QCoro::Task<QList<BookingView>> listBookings(QString branchId,
                                                               QString date) const;
    [[nodiscard]] QCoro::Task<BookingView> noShowBooking(QString id) const;
    [[nodiscard]] QCoro::Task<BookingSettings> putBookingSettings(BookingSettings settings) const;
    // Seats the party at the booking's own tables: sends {}.
    [[nodiscard]] QCoro::Task<BookingView> seatBooking(QString id) const;
    [[nodiscard]] QCoro::Task<BookingView> updateBooking(QString id,
                                                         UpdateBookingRequest request) const;
};

} // namespace velto::api
