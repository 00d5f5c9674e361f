/*
 * Builds the booking dialog's form and turns what it holds into availability keys, table hints and
 * the members of the request body. For an existing booking, bookingRecord() adds the derived
 * members that the fields of bookingForm() read by their wire names. From the draft,
 * bookingValuesOf() takes plain values, which availabilityKeyOf() and tablesHint() work on. The
 * key selects the answer of bookingAvailabilityProvider, so a changed day, party, section or
 * excluded booking is a different question. Clock and day texts go through the helpers of day.h,
 * in the zone the caller passes.
 */
#include "bookings/data/form.h"

#include "bookings/data/day.h"
#include "state/format/number_kinds.h"
#include "state/forms/form_spec.h"

#include "selling/data/labels.h"

#include "state/data/stale_paths.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/codec.h"

#include <QRegularExpression>

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include <algorithm>

#include <chrono>
#include <limits>

namespace velto::bookings {

namespace {

QCoro::Task<api::AvailabilityResponse> loadAvailability(platform::Ref ref, AvailabilityKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/bookings/availability"));
    // The free tables and their seats are the floor's.
    state::readsPaths(ref, {QStringLiteral("/floor/tables")});
    // The call takes the excluded booking last, while the key holds it before the party; both it
    // and the section are optional texts, so swapping them would still compile.
    return api->bookings().bookingAvailability(key.branchId, key.date, key.partySize, key.sectionId,
                                               key.excludeBookingId);
}

} // namespace

const platform::Family<platform::FutureProvider<api::AvailabilityResponse>, AvailabilityKey>
    bookingAvailabilityProvider{"bookingAvailabilityProvider", loadAvailability,
                                platform::kAutoDispose};

// Checks the shape only, so "24:30" passes here and localInstant() places it on the next day.
bool isCustomTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,2}:[0-9]{2}$"));
    return pattern.match(text).hasMatch();
}

// A number the rule cannot put in canonical form is still sent, as typed, instead of being lost.
QString guestPhoneToWire(const selling::PhoneRule &rule, const QString &text)
{
    if (const auto canonical = selling::canonicalPhone(rule, text))
        return *canonical;
    return text.trimmed();
}

AvailabilityKey bookingDialogOpenKey(state::TimePort &rules, const std::string &zone,
                                     const QString &branchId, const QString &date,
                                     const std::optional<api::BookingView> &booking)
{
    // The party of 2 matches the value bookingForm() starts with. While the new form is untouched,
    // availabilityKeyOf() without a section therefore builds an equal key, and the opening query
    // answers it too.
    if (!booking)
        return {branchId, date, std::nullopt, 2, std::nullopt};
    // An edit takes the day from the booking's own start in the zone and ignores the date passed
    // in, which may be another day.
    return {branchId, serviceToday(rules, epochMs(booking->startsAt), zone), booking->id,
            booking->partySize, booking->sectionId};
}

namespace {

// A missing member, a null and a value of another type all read as the empty text, so callers need
// only one check.
QString textOf(const boost::json::value *value)
{
    if (!value || !value->is_string())
        return {};
    return QString::fromUtf8(value->get_string().data(), qsizetype(value->get_string().size()));
}

// The returned text is a translation key, not a message; none means the name passes. A name of
// spaces alone counts as empty.
std::optional<QString> guestNameCheck(const QVariant &value, const state::FormDraft &)
{
    if (value.toString().trimmed().isEmpty())
        return QStringLiteral("bookings.errName");
    return std::nullopt;
}

} // namespace

state::FormSpec bookingForm(const selling::PhoneRule &phone, const QString &branchId,
                            const QString &date, bool editing)
{
    // The spec outlives this call, so its lambdas hold copies of the phone rule and the branch;
    // capturing the reference parameters by reference could leave them dangling.
    state::FormSpec spec;
    spec.fields = {
        // The day and the typed time shape the start; only the start is sent.
        state::dateField(bookingKeys::date, QStringLiteral("bookings.date"))
            .wireName(QStringLiteral("day"))
            .startingAt(date)
            .notSent(),
        state::numberField(bookingKeys::party, QStringLiteral("bookings.party"))
            .wireName(QStringLiteral("party_size"))
            .startingAt(QStringLiteral("2"))
            .readsAs(state::NumberKind::Whole, state::wholeRules()),
        state::textField(bookingKeys::start, QStringLiteral("bookings.time"))
            .wireName(QStringLiteral("starts_at")),
        state::textField(bookingKeys::customTime, QStringLiteral("bookings.customTime"))
            .wireName(QStringLiteral("custom_time"))
            .untrimmed()
            .notSent(),
        state::textField(bookingKeys::name, QStringLiteral("bookings.guestName"))
            .wireName(QStringLiteral("guest_name"))
            .check(guestNameCheck),
        state::textField(bookingKeys::phone, QStringLiteral("bookings.phone"))
            .wireName(QStringLiteral("guest_phone"))
            .maxLength(32)
            .readWith([phone](const boost::json::object &record) -> QVariant {
                // An empty wire text is passed on as none, so a booking without a phone and one
                // with an empty phone open the same way.
                const QString wire = textOf(record.if_contains("guest_phone"));
                return selling::formatPhoneInput(
                    phone, wire.isEmpty() ? std::nullopt : std::optional<QString>(wire));
            })
            .writeWith([phone](boost::json::object &body, const QVariant &value) {
                body["guest_phone"] = guestPhoneToWire(phone, value.toString()).toStdString();
            })
            .check(
                [phone](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                    const QString text = value.toString();
                    // Blank is tested before validity, so an untouched field asks for a number
                    // instead of calling it invalid.
                    if (text.trimmed().isEmpty())
                        return QStringLiteral("bookings.errPhoneRequired");
                    if (!selling::isValidPhone(phone, text))
                        return QStringLiteral("bookings.errPhone");
                    return std::nullopt;
                }),
        state::providerSelectField(bookingKeys::section, QStringLiteral("bookings.section"))
            .wireName(QStringLiteral("section_id"))
            .emptyAs(state::EmptyAs::Null),
        state::numberField(bookingKeys::duration, QStringLiteral("bookings.duration"))
            .wireName(QStringLiteral("duration_minutes"))
            .emptyAs(state::EmptyAs::Null)
            .readsAs(state::NumberKind::Whole, state::wholeRules()),
        state::textField(bookingKeys::notes, QStringLiteral("bookings.notes"))
            .untrimmed()
            .emptyAs(editing ? state::EmptyAs::Value : state::EmptyAs::Null),
        // The ticked tables in the order they were ticked, sent with the switch below.
        state::textListField(bookingKeys::tables, QStringLiteral("bookings.chooseTables"),
                             QStringLiteral("table_ids"))
            .notSent(),
        state::switchField(bookingKeys::manualTables, QStringLiteral("bookings.chooseTables"))
            .readWith([](const boost::json::object &record) -> QVariant {
                // Either sign turns the switch on. A booking that needs a table but has none yet
                // opens with the switch on and an empty list, which finishBody sends back as an
                // empty list and not as null.
                const auto *needs = record.if_contains("needs_table");
                const auto *ids = record.if_contains("table_ids");
                return (needs && needs->is_bool() && needs->get_bool())
                       || (ids && ids->is_array() && !ids->get_array().empty());
            })
            .notSent(),
        // An edit stands on what the service already holds, so it books even without room.
        state::switchField(bookingKeys::force, QStringLiteral("bookings.force"))
            .hint(QStringLiteral("bookings.forceHint"))
            .readWith([](const boost::json::object &) -> QVariant { return true; }),
    };
    // The field exists for a new booking only, so on an edit the form has no confirmation switch
    // to show or send.
    if (!editing)
        spec.fields.push_back(
            state::switchField(bookingKeys::confirm, QStringLiteral("bookings.sendConfirmation"))
                .wireName(QStringLiteral("send_confirmation"))
                .startingAt(true));
    // Writes what single fields cannot decide alone. The ticked tables are marked as not sent
    // because their meaning depends on the switch: with it off, table_ids is null even if ticks
    // remain in the draft.
    spec.finishBody = [branchId](boost::json::object &body, const state::FormDraft &draft) {
        // Chosen by the service the list goes as null; by hand, even an empty one as a list.
        if (draft.value(bookingKeys::manualTables)) {
            boost::json::array ids;
            // Keeps the order in which the tables were ticked.
            for (const QString &id : state::textsOf(draft.value(bookingKeys::tables)))
                ids.emplace_back(id.toStdString());
            body["table_ids"] = std::move(ids);
        } else {
            body["table_ids"] = nullptr;
        }
        // The branch goes out only on creation; an edit's body gets no branch from here.
        if (draft.isNew())
            body["branch_id"] = branchId.toStdString();
    };
    return spec;
}

// Works on a fresh JSON object, so the booking itself stays unchanged. The three added names must
// match the wire names of the date, custom time and duration fields in bookingForm(), or those
// fields would find nothing to read.
boost::json::object bookingRecord(state::TimePort &rules, const std::string &zone,
                                  const api::BookingView &booking)
{
    boost::json::object record = booking.toJson();
    const std::int64_t starts = epochMs(booking.startsAt);
    record["day"] = serviceToday(rules, starts, zone).toStdString();
    record["custom_time"] = localHHMM(rules, starts, zone).toStdString();
    // Cuts to whole minutes: 19:00:00 to 20:30:30 gives 90.
    record["duration_minutes"]
        = std::chrono::duration_cast<std::chrono::minutes>(booking.endsAt - booking.startsAt)
              .count();
    return record;
}

// Reads without judging: party, duration and phone stay as typed, and partyOf() turns the party
// into a number later.
BookingFormValues bookingValuesOf(const state::FormDraft &draft)
{
    BookingFormValues values;
    values.day = draft.value(bookingKeys::date);
    values.party = draft.value(bookingKeys::party);
    const QString start = draft.value(bookingKeys::start);
    if (!start.isEmpty()) {
        // Decoding throws on a text that is not a date and time; catching it here leaves picked
        // empty and lets the remaining values still be read.
        try {
            values.picked = api::decDateTime(boost::json::value(start.toStdString()), "starts_at");
        } catch (const std::exception &) {
            // Only slots and typed times fill the start; anything else is no start.
        }
    }
    values.customTime = draft.value(bookingKeys::customTime);
    values.duration = draft.value(bookingKeys::duration);
    // No section is held as an empty text in the draft but as none in the key, and the two would
    // not compare equal, so it is converted here.
    const QString section = draft.value(bookingKeys::section);
    if (!section.isEmpty())
        values.section = section;
    values.manualTables = draft.value(bookingKeys::manualTables);
    values.tableIds = state::textsOf(draft.value(bookingKeys::tables));
    values.force = draft.value(bookingKeys::force);
    values.name = draft.value(bookingKeys::name);
    values.phone = draft.value(bookingKeys::phone);
    values.notes = draft.value(bookingKeys::notes);
    return values;
}

qint64 partyOf(const QString &party)
{
    // Read as a whole number; anything else (or a count past the grammar's limit) is no count.
    return state::readWhole(party).value.value_or(0);
}

// The section comes from its own parameter; values.section is not read, so a caller that wants the
// form's section has to pass it.
std::optional<AvailabilityKey> availabilityKeyOf(const QString &branchId,
                                                 const BookingFormValues &values,
                                                 const std::optional<QString> &editingId,
                                                 const std::optional<QString> &section)
{
    // Party texts such as "", "abc" and "0" all end as 0 or less and give no key, so no query is
    // made for them.
    const qint64 party = partyOf(values.party);
    if (values.day.isEmpty() || party <= 0)
        return std::nullopt;
    return AvailabilityKey{branchId, values.day, editingId, party, section};
}

QString tablesHint(const state::Translator &t, const BookingFormValues &values,
                   const QList<api::FloorTable> &offered,
                   const std::optional<api::SlotAvailability> &matching)
{
    // Only ticked tables that are also in the offered list add seats. With tables of 4 and 2
    // ticked and a party of 5, the hint gets seats 6 and party 5.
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
            // A proposed table that is not in the offered list keeps its place as a question mark,
            // so the number of tables stays right: "T1 + ?".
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

} // namespace velto::bookings

// Takes in the same five fields as the defaulted equality, so equal keys hash alike. A field added
// to the key is compared at once, but counts here only when it is listed.
std::size_t std::hash<velto::bookings::AvailabilityKey>::operator()(
    const velto::bookings::AvailabilityKey &key) const noexcept
{
    return velto::state::hashKey(key.branchId, key.date, key.excludeBookingId, key.partySize,
                                 key.sectionId);
}
