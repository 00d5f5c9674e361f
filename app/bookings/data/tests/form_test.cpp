/*
 * Follows a booking through its form: a record or the defaults seed a draft, bookingValuesOf reads
 * the draft, and the draft's body becomes a typed create or update request. The request tests
 * check the resulting JSON, where a null, an empty list and an absent key mean different things.
 * Others cover which party sizes lead to an availability query, the hint about tables and the
 * guest checks. Helpers supply one sample booking, a phone rule backed by a local till, and a
 * translator with short texts, so a test can compare messages directly.
 */
#include "bookings/data/form.h"

#include "state/forms/form_body.h"
#include "state/testing/till_port.h"
#include "state/testing/time_port.h"

#include "api/codec.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <chrono>

namespace velto::bookings {
namespace {

// 2026-05-12 17:00 UTC: 20:00 in Cairo under summer time.
const api::ApiDateTime kStart{std::chrono::milliseconds(1'778'605'200'000)};

// The sample is shaped to expose mistakes: its length has 30 spare seconds, its tables are not in
// sorted order, and its phone is in the canonical form with the country code.
api::BookingView booking()
{
    api::BookingView b;
    b.id = QStringLiteral("k1");
    b.startsAt = kStart;
    b.endsAt = kStart + std::chrono::minutes(105) + std::chrono::seconds(30);
    b.partySize = 5;
    b.sectionId = QStringLiteral("s2");
    b.guestName = QStringLiteral("Salma");
    b.guestPhone = QStringLiteral("201012345678");
    b.tableIds = {QStringLiteral("t2"), QStringLiteral("t1")};
    return b;
}

// The rule holds the till by reference, so the till must outlive any draft built with it. The
// tests declare the till first for that reason.
selling::PhoneRule phoneRule(state::testing::LocalTillPort &till)
{
    return [&till](const QString &raw) { return till.phoneCanonical(raw); };
}

// Writes the request out and parses it again, so the assertions see what JSON text can carry and
// not the in-memory value. The parsed object is returned by value, as the parse result is a
// temporary.
boost::json::object json(const auto &request)
{
    return boost::json::parse(boost::json::serialize(request.toJson())).as_object();
}

const state::Translator &translator()
{
    static const state::StringTable table{
        {QStringLiteral("bookings.chooseTablesOn"), QStringLiteral("{{seats}} for {{party}}")},
        {QStringLiteral("bookings.autoPick"), QStringLiteral("Found {{tables}}")},
        {QStringLiteral("bookings.errName"), QStringLiteral("name")},
        {QStringLiteral("bookings.errPhone"), QStringLiteral("phone")},
        {QStringLiteral("bookings.errPhoneRequired"), QStringLiteral("phone needed")},
    };
    // Static because the function hands out a reference that drafts in several tests use.
    static const state::Translator t(
        std::make_shared<const state::Strings>(state::StringTables{{QStringLiteral("en"), table}}),
        QStringLiteral("en"));
    return t;
}

TEST(BookingForm, SeedsANewBookingAndAnEdit)
{
    state::testing::TzTimePort rules;
    state::testing::LocalTillPort till;
    // No record is loaded here, so these values are the form's own defaults for a new booking.
    state::FormDraft fresh(
        bookingForm(phoneRule(till), QStringLiteral("b1"), QStringLiteral("2026-05-12"), false),
        translator());
    const BookingFormValues values = bookingValuesOf(fresh);
    EXPECT_EQ(values.day, QStringLiteral("2026-05-12"));
    EXPECT_EQ(values.party, QStringLiteral("2"));
    EXPECT_FALSE(values.picked);
    EXPECT_FALSE(values.force);
    EXPECT_FALSE(values.manualTables);
    EXPECT_TRUE(fresh.flag(QStringLiteral("confirm")));

    // The page's day is set to 1 May on purpose; the booking's 12 May has to replace it when the
    // record loads.
    state::FormDraft draft(
        bookingForm(phoneRule(till), QStringLiteral("b1"), QStringLiteral("2026-05-01"), true),
        translator());
    draft.load(bookingRecord(rules, "Africa/Cairo", booking()));
    const BookingFormValues edit = bookingValuesOf(draft);
    // The booking's own day in the zone, not the page's.
    EXPECT_EQ(edit.day, QStringLiteral("2026-05-12"));
    // kStart is 17:00 UTC, which the record turns into 20:00 for the typed time while the picked
    // instant stays as it was.
    EXPECT_EQ(edit.picked, kStart);
    EXPECT_EQ(edit.customTime, QStringLiteral("20:00"));
    // Whole minutes, cut toward zero.
    EXPECT_EQ(edit.duration, QStringLiteral("105"));
    EXPECT_EQ(edit.section, QStringLiteral("s2"));
    EXPECT_TRUE(edit.force);
    EXPECT_TRUE(edit.manualTables);
    EXPECT_EQ(edit.tableIds, QStringList({"t2", "t1"}));
    // The form shows the local spelling: canonical 201012345678 appears as 01012345678.
    EXPECT_EQ(edit.phone, QStringLiteral("01012345678"));
    // Loading sets the baseline, so a draft just loaded has no changes to save.
    EXPECT_FALSE(draft.dirty());
    // A booking that needs a table opens on the hand choice though it holds none yet.
    api::BookingView waiting = booking();
    // Emptied so that the hand choice asserted below cannot come from tables the booking holds.
    // Loading into the same draft also shows that the earlier ticks are replaced.
    waiting.tableIds.clear();
    waiting.needsTable = true;
    draft.load(bookingRecord(rules, "Africa/Cairo", waiting));
    EXPECT_TRUE(draft.flag(QStringLiteral("manualTables")));
    EXPECT_TRUE(bookingValuesOf(draft).tableIds.isEmpty());
}

TEST(BookingForm, AvailabilityIsAskedOnlyForAPartyOnADay)
{
    BookingFormValues values;
    values.day = QStringLiteral("2026-05-12");
    const struct
    {
        const char *party;
        bool asked;
    } rows[] = {{"4", true}, {"0", false},   {"", false},  {"99999999999999999999", false},
                {"٤", true}, {"4.5", false}, {"-4", false}};
    // A refused party gives no key at all, so no availability is asked for: "0", an empty text, 20
    // digits, a fraction and a negative number are all refused. The rows go through fromUtf8
    // because the Arabic-Indic four is not Latin-1.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.party);
        values.party = QString::fromUtf8(row.party);
        EXPECT_EQ(
            availabilityKeyOf(QStringLiteral("b1"), values, std::nullopt, std::nullopt).has_value(),
            row.asked);
    }
    // A party is read as a whole number: Arabic-Indic digits count, a point or a sign does not.
    EXPECT_EQ(partyOf(QStringLiteral("١٢")), 12);
    // A comma that does not group thousands makes the text unreadable, and an unreadable party
    // counts as 0, not as 1 or 12.
    EXPECT_EQ(partyOf(QStringLiteral("1,2")), 0);
    EXPECT_TRUE(isCustomTime(QStringLiteral("7:05")));
    // Hour 24 is accepted for a booking, meaning past midnight, though the opening hours'
    // readsAsClockTime stops before 24:00.
    EXPECT_TRUE(isCustomTime(QStringLiteral("24:30")));
    EXPECT_FALSE(isCustomTime(QStringLiteral("7.05")));
    // Minutes need two digits, whereas the hour may have one, as in "7:05".
    EXPECT_FALSE(isCustomTime(QStringLiteral("19:3")));
}

// The body a save sends, as the typed request carries it to the service.
template<class Request> boost::json::object sent(const state::FormDraft &draft)
{
    // Goes through the typed request instead of checking the draft's body directly, so a value the
    // request type could not take would show up here.
    return json(state::requestOf<Request>(draft.body()));
}

TEST(BookingForm, RequestsKeepNullsApart)
{
    state::testing::LocalTillPort till;
    state::FormDraft draft(
        bookingForm(phoneRule(till), QStringLiteral("b1"), QStringLiteral("2026-05-12"), false),
        translator());
    draft.setValue(QStringLiteral("party"), QStringLiteral("3"));
    draft.setValue(QStringLiteral("start"), QStringLiteral("2026-05-12T17:00:00.000Z"));
    draft.setValue(QStringLiteral("name"), QStringLiteral("  Salma "));
    draft.setValue(QStringLiteral("phone"), QStringLiteral("0101 234 5678"));
    auto create = sent<api::CreateBookingRequest>(draft);
    // Duration, notes, section and tables were left alone and go out as null with their keys
    // present. The locale is different: its key must be missing.
    EXPECT_TRUE(create.at("duration_minutes").is_null());
    EXPECT_TRUE(create.at("notes").is_null());
    EXPECT_TRUE(create.at("section_id").is_null());
    EXPECT_TRUE(create.at("table_ids").is_null());
    EXPECT_FALSE(create.contains("locale"));
    // to_number converts whichever integer kind the parser chose, so the comparison does not
    // depend on signedness.
    EXPECT_EQ(create.at("party_size").to_number<qint64>(), 3);
    // The name was typed with spaces around it and is trimmed; the phone typed as "0101 234 5678"
    // goes out in canonical form.
    EXPECT_EQ(create.at("guest_name").as_string(), "Salma");
    EXPECT_EQ(create.at("guest_phone").as_string(), "201012345678");
    EXPECT_EQ(create.at("send_confirmation").as_bool(), true);
    EXPECT_EQ(create.at("branch_id").as_string(), "b1");
    EXPECT_EQ(create.at("force").as_bool(), false);
    // Compared as an instant, so the exact spelling of the date text does not matter.
    EXPECT_EQ(api::decDateTime(create.at("starts_at"), "starts_at"), kStart);

    // Hand choice with nothing ticked is an empty list.
    draft.setValue(QStringLiteral("manualTables"), true);
    // Null leaves the choice of tables to the service, while an empty array says that the user
    // chose none. Merging the two would change what a save asks for.
    create = sent<api::CreateBookingRequest>(draft);
    ASSERT_TRUE(create.at("table_ids").is_array());
    EXPECT_TRUE(create.at("table_ids").as_array().empty());

    // An edit: the ticked order is kept, its notes go as typed, the empty text too, and neither
    // branch nor confirmation.
    state::testing::TzTimePort rules;
    state::FormDraft edit(
        bookingForm(phoneRule(till), QStringLiteral("b1"), QStringLiteral("2026-05-12"), true),
        translator());
    api::BookingView b = booking();
    b.notes = QStringLiteral("Window");
    edit.load(bookingRecord(rules, "Africa/Cairo", b));
    // Emptying the notes of an existing booking must send "", which clears them; on a new booking
    // the untouched notes went out as null.
    edit.setValue(QStringLiteral("notes"), QString());
    edit.setValue(QStringLiteral("duration"), QStringLiteral("75"));
    // Ticked tables are a list of maps with one "id" each, the draft's form of a list of texts. t3
    // stands before t1, so a sorted result would fail the comparison below.
    edit.setValue(QStringLiteral("tables"),
                  QVariantList{QVariantMap{{QStringLiteral("id"), QStringLiteral("t3")}},
                               QVariantMap{{QStringLiteral("id"), QStringLiteral("t1")}}});
    auto update = sent<api::UpdateBookingRequest>(edit);
    ASSERT_TRUE(update.at("table_ids").is_array());
    EXPECT_EQ(update.at("table_ids").as_array(), boost::json::array({"t3", "t1"}));
    // The typed 75 replaces the 105 minutes read from the booking's start and end.
    EXPECT_EQ(update.at("duration_minutes").to_number<qint64>(), 75);
    EXPECT_EQ(update.at("notes").as_string(), "");
    // Nothing in this test sets force; an edit starts with it on, a new booking with it off.
    EXPECT_EQ(update.at("force").as_bool(), true);
    EXPECT_FALSE(update.contains("branch_id"));
    EXPECT_FALSE(update.contains("send_confirmation"));
    // The service choosing again drops the ticked list for null.
    edit.setValue(QStringLiteral("manualTables"), false);
    update = sent<api::UpdateBookingRequest>(edit);
    EXPECT_TRUE(update.at("table_ids").is_null());
}

TEST(BookingForm, HintsAndGuestChecks)
{
    const state::Translator &t = translator();
    api::FloorTable four;
    four.id = QStringLiteral("t1");
    four.label = QStringLiteral("T1");
    four.seats = 4;
    // Copied from the first table, so the two differ just in id, label and seats.
    api::FloorTable two = four;
    two.id = QStringLiteral("t2");
    two.label = QStringLiteral("T2");
    two.seats = 2;
    BookingFormValues values;
    values.party = QStringLiteral("5");
    values.manualTables = true;
    values.tableIds = {QStringLiteral("t1"), QStringLiteral("t2")};
    // The chosen tables seat 4 + 2 = 6 for a party of 5, so the text gives "6 for 5".
    EXPECT_EQ(tablesHint(t, values, {four, two}, std::nullopt), QStringLiteral("6 for 5"));
    values.manualTables = false;
    api::SlotAvailability slot;
    slot.available = true;
    // The second id matches no table on the floor. The hint keeps its place with "?" instead of
    // dropping it, giving "T2 + ?".
    slot.tableIds = {QStringLiteral("t2"), QStringLiteral("gone")};
    EXPECT_EQ(tablesHint(t, values, {four, two}, slot), QStringLiteral("Found T2 + ?"));

    state::testing::LocalTillPort till;
    // An empty message means the check passes. A blank phone and a phone of ten digits fail with
    // different messages, so the guest sees whether it is missing or wrong.
    const struct
    {
        const char *key;
        const char *typed;
        std::optional<QString> message;
    } rows[] = {
        {"name", "   ", QStringLiteral("name")},
        {"name", "Salma", std::nullopt},
        {"phone", "  ", QStringLiteral("phone needed")},
        {"phone", "0101234567", QStringLiteral("phone")},
        {"phone", "01012345678", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.key) + " " + row.typed);
        // A new draft for each row keeps one row's typing out of the next. Just the named field is
        // filled, and checkMessage asks about that field alone, so the other blank one does not
        // matter.
        state::FormDraft draft(
            bookingForm(phoneRule(till), QStringLiteral("b1"), QStringLiteral("2026-05-12"), false),
            t);
        draft.setValue(QLatin1String(row.key), QLatin1String(row.typed));
        EXPECT_EQ(draft.checkMessage(QLatin1String(row.key)), row.message);
    }
}

} // namespace
} // namespace velto::bookings
