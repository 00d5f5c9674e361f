#include "bookings/data/form.h"

#include "bookings/data/day.h"

#include "selling/data/labels.h"

#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include <QRegularExpression>

#include <chrono>
#include <limits>

namespace velto::bookings {

namespace {

QCoro::Task<api::AvailabilityResponse> loadAvailability(platform::Ref ref, AvailabilityKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/bookings/availability"));
    return api->bookings().bookingAvailability(key.branchId, key.date, key.partySize, key.sectionId,
                                               key.excludeBookingId);
}

} // namespace

const platform::Family<platform::FutureProvider<api::AvailabilityResponse>, AvailabilityKey>
    bookingAvailabilityProvider{"bookingAvailabilityProvider", loadAvailability,
                                platform::kAutoDispose};

bool isCustomTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,2}:[0-9]{2}$"));
    return pattern.match(text).hasMatch();
}

QString guestPhoneToWire(const selling::PhoneRule &rule, const QString &text)
{
    if (const auto canonical = selling::canonicalPhone(rule, text))
        return *canonical;
    return text.trimmed();
}

GuestValues guestValuesOf(const selling::PhoneRule &rule,
                          const std::optional<api::BookingView> &booking)
{
    if (!booking)
        return {};
    return {booking->guestName, booking->notes.value_or(QString()),
            selling::formatPhoneInput(rule, booking->guestPhone)};
}

AvailabilityKey bookingDialogOpenKey(state::TimePort &rules, const std::string &zone,
                                     const QString &branchId, const QString &date,
                                     const std::optional<api::BookingView> &booking)
{
    if (!booking)
        return {branchId, date, std::nullopt, 2, std::nullopt};
    return {branchId, serviceToday(rules, epochMs(booking->startsAt), zone), booking->id,
            booking->partySize, booking->sectionId};
}

BookingFormValues seedBookingForm(state::TimePort &rules, const std::string &zone,
                                  const selling::PhoneRule &phone, const QString &branchId,
                                  const QString &date,
                                  const std::optional<api::BookingView> &booking)
{
    const AvailabilityKey key = bookingDialogOpenKey(rules, zone, branchId, date, booking);
    const GuestValues guest = guestValuesOf(phone, booking);
    BookingFormValues values;
    values.day = key.date;
    values.party = QString::number(key.partySize);
    values.section = key.sectionId;
    values.name = guest.name;
    values.phone = guest.phone;
    values.notes = guest.notes;
    if (!booking)
        return values;
    values.picked = booking->startsAt;
    values.customTime = localHHMM(rules, epochMs(booking->startsAt), zone);
    values.duration = QString::number(
        std::chrono::duration_cast<std::chrono::minutes>(booking->endsAt - booking->startsAt)
            .count());
    values.manualTables = booking->needsTable || !booking->tableIds.isEmpty();
    values.tableIds = booking->tableIds;
    values.force = true;
    return values;
}

qint64 partyOf(const QString &party)
{
    bool ok = false;
    // A count past 64 bits reads as no count rather than wrapping.
    const qint64 n = party.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

std::optional<AvailabilityKey> availabilityKeyOf(const QString &branchId,
                                                 const BookingFormValues &values,
                                                 const std::optional<QString> &editingId,
                                                 const std::optional<QString> &section)
{
    const qint64 party = partyOf(values.party);
    if (values.day.isEmpty() || party <= 0)
        return std::nullopt;
    return AvailabilityKey{branchId, values.day, editingId, party, section};
}

QString tablesHint(const state::Translator &t, const BookingFormValues &values,
                   const QList<api::FloorTable> &offered,
                   const std::optional<api::SlotAvailability> &matching)
{
    if (values.manualTables) {
        qint64 seats = 0;
        for (const api::FloorTable &table : offered)
            if (values.tableIds.contains(table.id))
                seats += table.seats;
        return selling::translateWith(
            t, QStringLiteral("bookings.chooseTablesOn"),
            {{"seats", QString::number(seats)}, {"party", QString::number(partyOf(values.party))}});
    }
    if (matching && matching->available) {
        QStringList labels;
        for (const QString &id : matching->tableIds) {
            QString label = QStringLiteral("?");
            for (const api::FloorTable &table : offered)
                if (table.id == id) {
                    label = table.label;
                    break;
                }
            labels << label;
        }
        return selling::translateWith(t, QStringLiteral("bookings.autoPick"),
                                      {{"tables", labels.join(QStringLiteral(" + "))}});
    }
    return t(QStringLiteral("bookings.autoHint"));
}

std::optional<QString> nameError(const state::Translator &t, const QString &text)
{
    if (text.trimmed().isEmpty())
        return t(QStringLiteral("bookings.errName"));
    return std::nullopt;
}

std::optional<QString> phoneError(const state::Translator &t, const selling::PhoneRule &rule,
                                  const QString &text)
{
    if (text.trimmed().isEmpty())
        return t(QStringLiteral("bookings.errPhoneRequired"));
    if (!selling::isValidPhone(rule, text))
        return t(QStringLiteral("bookings.errPhone"));
    return std::nullopt;
}

namespace {

std::optional<qint64> durationOf(const QString &duration)
{
    if (duration.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 minutes = duration.toLongLong(&ok);
    return ok ? std::optional<qint64>(minutes) : std::nullopt;
}

} // namespace

api::CreateBookingRequest createRequestOf(const selling::PhoneRule &rule, const QString &branchId,
                                          const BookingFormValues &values, bool sendConfirmation)
{
    api::CreateBookingRequest request;
    request.branchId = branchId;
    request.durationMinutes = durationOf(values.duration);
    if (!request.durationMinutes)
        request.explicitNulls.append(QStringLiteral("duration_minutes"));
    request.force = values.force;
    request.guestName = values.name.trimmed();
    request.guestPhone = guestPhoneToWire(rule, values.phone);
    if (values.notes.isEmpty())
        request.explicitNulls.append(QStringLiteral("notes"));
    else
        request.notes = values.notes;
    request.partySize = partyOf(values.party);
    request.sectionId = values.section;
    if (!values.section)
        request.explicitNulls.append(QStringLiteral("section_id"));
    request.sendConfirmation = sendConfirmation;
    request.startsAt = values.picked.value_or(api::ApiDateTime());
    if (values.manualTables)
        request.tableIds = values.tableIds;
    else
        request.explicitNulls.append(QStringLiteral("table_ids"));
    return request;
}

api::UpdateBookingRequest updateRequestOf(const selling::PhoneRule &rule,
                                          const BookingFormValues &values)
{
    api::UpdateBookingRequest request;
    request.durationMinutes = durationOf(values.duration);
    if (!request.durationMinutes)
        request.explicitNulls.append(QStringLiteral("duration_minutes"));
    request.force = values.force;
    request.guestName = values.name.trimmed();
    request.guestPhone = guestPhoneToWire(rule, values.phone);
    request.notes = values.notes;
    request.partySize = partyOf(values.party);
    request.sectionId = values.section;
    if (!values.section)
        request.explicitNulls.append(QStringLiteral("section_id"));
    request.startsAt = values.picked;
    if (values.manualTables)
        request.tableIds = values.tableIds;
    else
        request.explicitNulls.append(QStringLiteral("table_ids"));
    return request;
}

} // namespace velto::bookings

std::size_t std::hash<velto::bookings::AvailabilityKey>::operator()(
    const velto::bookings::AvailabilityKey &key) const noexcept
{
    return velto::state::hashKey(key.branchId, key.date, key.excludeBookingId, key.partySize,
                                 key.sectionId);
}
