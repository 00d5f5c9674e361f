// The booking dialog apart from its widgets: the slot availability query and its key, the
// declared form and the booking as it reads it, the custom time, the guest's phone on the wire
// and the hints about tables.
#pragma once

#include "selling/data/phone.h"

#include "api/client/bookings.h"
#include "api/client/reservations.h"
#include "state/forms/form_draft.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"
#include "state/i18n/strings.h"
#include "state/ports/time.h"

#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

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

namespace bookingKeys {
inline constexpr state::FormKey<QString> date{"date"};
inline constexpr state::FormKey<QString> party{"party"};
inline constexpr state::FormKey<QString> start{"start"};
inline constexpr state::FormKey<QString> customTime{"customTime"};
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<QString> phone{"phone"};
inline constexpr state::FormKey<QString> section{"section"};
inline constexpr state::FormKey<QString> duration{"duration"};
inline constexpr state::FormKey<QString> notes{"notes"};
inline constexpr state::FormKey<QVariantList> tables{"tables"};
inline constexpr state::FormKey<bool> manualTables{"manualTables"};
inline constexpr state::FormKey<bool> force{"force"};
inline constexpr state::FormKey<bool> confirm{"confirm"};
} // namespace bookingKeys

extern const platform::Family<platform::FutureProvider<api::AvailabilityResponse>, AvailabilityKey>
    bookingAvailabilityProvider;

// "H:MM" or "HH:MM"; the hour and minute may pass the clock's range and roll over.
[[nodiscard]] bool isCustomTime(const QString &text);
// The rule's canonical digits, else the text trimmed.
[[nodiscard]] QString guestPhoneToWire(const selling::PhoneRule &rule, const QString &text);

// The availability key a dialog opens with: a new booking asks for two on the page's day in any
// section; an edit for its own party, day and section, leaving itself out.
[[nodiscard]] AvailabilityKey bookingDialogOpenKey(state::TimePort &rules, const std::string &zone,
                                                   const QString &branchId, const QString &date,
                                                   const std::optional<api::BookingView> &booking);

// The booking dialog's form: the day and party, the start (an offered slot or a typed time), the
// guest, the section, the length, the notes and the table choice, as the service reads them. A
// new booking starts on the page's day for two, with the guest told, and goes to the branch; an
// edit sends its notes as typed, the empty text too.
[[nodiscard]] state::FormSpec bookingForm(const selling::PhoneRule &phone, const QString &branchId,
                                          const QString &date, bool editing);
// The booking as the form reads it: its own members with the day, the clock time and the length
// in whole minutes in the scope's zone.
[[nodiscard]] boost::json::object bookingRecord(state::TimePort &rules, const std::string &zone,
                                                const api::BookingView &booking);

// What the form holds, read as the booking's own rules (the availability key, the table hint)
// take it.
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
};
[[nodiscard]] BookingFormValues bookingValuesOf(const state::FormDraft &draft);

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

} // namespace velto::bookings
