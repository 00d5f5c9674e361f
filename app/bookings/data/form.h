// The booking dialog apart from its widgets: the slot availability query and its key, the form's
// values seeded from a booking, the custom time, the guest's wire and form shapes, the hints
// about tables and the create and update requests.
#pragma once

#include "selling/data/phone.h"

#include "api/client/bookings.h"
#include "api/client/reservations.h"
#include "state/i18n/strings.h"
#include "state/ports/time.h"

#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>

namespace velto::bookings {

struct AvailabilityKey
{
    QString branchId;
    QString date;
    std::optional<QString> excludeBookingId;
    qint64 partySize = 0;
    std::optional<QString> sectionId;
    bool operator==(const AvailabilityKey &) const = default;
};

} // namespace velto::bookings

template<> struct std::hash<velto::bookings::AvailabilityKey>
{
    std::size_t operator()(const velto::bookings::AvailabilityKey &key) const noexcept;
};

namespace velto::bookings {

extern const platform::Family<platform::FutureProvider<api::AvailabilityResponse>, AvailabilityKey>
    bookingAvailabilityProvider;

// "H:MM" or "HH:MM"; the hour and minute may pass the clock's range and roll over.
[[nodiscard]] bool isCustomTime(const QString &text);
// The rule's canonical digits, else the text trimmed.
[[nodiscard]] QString guestPhoneToWire(const selling::PhoneRule &rule, const QString &text);

struct GuestValues
{
    QString name;
    QString notes;
    QString phone;
};
[[nodiscard]] GuestValues guestValuesOf(const selling::PhoneRule &rule,
                                        const std::optional<api::BookingView> &booking);

// The availability key a dialog opens with: a new booking asks for two on the page's day in any
// section; an edit for its own party, day and section, leaving itself out.
[[nodiscard]] AvailabilityKey bookingDialogOpenKey(state::TimePort &rules, const std::string &zone,
                                                   const QString &branchId, const QString &date,
                                                   const std::optional<api::BookingView> &booking);

// What the form holds; two are equal when every field is.
struct BookingFormValues
{
    QString day;
    QString party;
    std::optional<api::ApiDateTime> picked;
    QString customTime;
    QString duration;
    std::optional<QString> section;
    bool manualTables = false;
    QStringList tableIds; // in the order they were ticked
    bool force = false;
    QString name;
    QString phone;
    QString notes;
    bool operator==(const BookingFormValues &) const = default;
};

[[nodiscard]] BookingFormValues seedBookingForm(state::TimePort &rules, const std::string &zone,
                                                const selling::PhoneRule &phone,
                                                const QString &branchId, const QString &date,
                                                const std::optional<api::BookingView> &booking);
// The party as a whole number, 0 when it does not read as one.
[[nodiscard]] qint64 partyOf(const QString &party);
// None without a day or a party above 0.
[[nodiscard]] std::optional<AvailabilityKey>
availabilityKeyOf(const QString &branchId, const BookingFormValues &values,
                  const std::optional<QString> &editingId, const std::optional<QString> &section);

// The table hint under "choose tables": the seats ticked against the party, the tables the
// matching slot proposes, or the service choosing.
[[nodiscard]] QString tablesHint(const state::Translator &t, const BookingFormValues &values,
                                 const QList<api::FloorTable> &offered,
                                 const std::optional<api::SlotAvailability> &matching);

[[nodiscard]] std::optional<QString> nameError(const state::Translator &t, const QString &text);
[[nodiscard]] std::optional<QString>
phoneError(const state::Translator &t, const selling::PhoneRule &rule, const QString &text);

[[nodiscard]] api::CreateBookingRequest createRequestOf(const selling::PhoneRule &rule,
                                                        const QString &branchId,
                                                        const BookingFormValues &values,
                                                        bool sendConfirmation);
[[nodiscard]] api::UpdateBookingRequest updateRequestOf(const selling::PhoneRule &rule,
                                                        const BookingFormValues &values);

} // namespace velto::bookings
