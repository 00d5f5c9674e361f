#include "bookings/data/form.h"

#include "state/testing/till_port.h"
#include "state/testing/time_port.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <chrono>

namespace velto::bookings {
namespace {

// 2026-05-12 17:00 UTC: 20:00 in Cairo under summer time.
const api::ApiDateTime kStart{std::chrono::milliseconds(1'778'605'200'000)};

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

selling::PhoneRule phoneRule(state::testing::LocalTillPort &till)
{
    return [&till](const QString &raw) { return till.phoneCanonical(raw); };
}

boost::json::object json(const auto &request)
{
    return boost::json::parse(boost::json::serialize(request.toJson())).as_object();
}

TEST(BookingForm, SeedsANewBookingAndAnEdit)
{
    state::testing::TzTimePort rules;
    state::testing::LocalTillPort till;
    const BookingFormValues fresh
        = seedBookingForm(rules, "Africa/Cairo", phoneRule(till), QStringLiteral("b1"),
                          QStringLiteral("2026-05-12"), std::nullopt);
    EXPECT_EQ(fresh.day, QStringLiteral("2026-05-12"));
    EXPECT_EQ(fresh.party, QStringLiteral("2"));
    EXPECT_FALSE(fresh.picked);
    EXPECT_FALSE(fresh.force);
    EXPECT_FALSE(fresh.manualTables);

    const BookingFormValues edit
        = seedBookingForm(rules, "Africa/Cairo", phoneRule(till), QStringLiteral("b1"),
                          QStringLiteral("2026-05-01"), booking());
    // The booking's own day in the zone, not the page's.
    EXPECT_EQ(edit.day, QStringLiteral("2026-05-12"));
    EXPECT_EQ(edit.customTime, QStringLiteral("20:00"));
    // Whole minutes, cut toward zero.
    EXPECT_EQ(edit.duration, QStringLiteral("105"));
    EXPECT_EQ(edit.section, QStringLiteral("s2"));
    EXPECT_TRUE(edit.force);
    EXPECT_TRUE(edit.manualTables);
    EXPECT_EQ(edit.tableIds, QStringList({"t2", "t1"}));
    EXPECT_EQ(edit.phone, QStringLiteral("01012345678"));
}

TEST(BookingForm, AvailabilityIsAskedOnlyForAPartyOnADay)
{
    BookingFormValues values;
    values.day = QStringLiteral("2026-05-12");
    const struct
    {
        const char *party;
        bool asked;
    } rows[] = {{"4", true}, {"0", false}, {"", false}, {"99999999999999999999", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.party);
        values.party = QString::fromLatin1(row.party);
        EXPECT_EQ(
            availabilityKeyOf(QStringLiteral("b1"), values, std::nullopt, std::nullopt).has_value(),
            row.asked);
    }
    EXPECT_TRUE(isCustomTime(QStringLiteral("7:05")));
    EXPECT_TRUE(isCustomTime(QStringLiteral("24:30")));
    EXPECT_FALSE(isCustomTime(QStringLiteral("7.05")));
    EXPECT_FALSE(isCustomTime(QStringLiteral("19:3")));
}

TEST(BookingForm, RequestsKeepNullsApart)
{
    state::testing::LocalTillPort till;
    BookingFormValues values;
    values.party = QStringLiteral("3");
    values.picked = kStart;
    values.name = QStringLiteral("  Salma ");
    values.phone = QStringLiteral("0101 234 5678");
    auto create = json(createRequestOf(phoneRule(till), QStringLiteral("b1"), values, true));
    EXPECT_TRUE(create.at("duration_minutes").is_null());
    EXPECT_TRUE(create.at("notes").is_null());
    EXPECT_TRUE(create.at("section_id").is_null());
    EXPECT_TRUE(create.at("table_ids").is_null());
    EXPECT_FALSE(create.contains("locale"));
    EXPECT_EQ(create.at("guest_name").as_string(), "Salma");
    EXPECT_EQ(create.at("guest_phone").as_string(), "201012345678");
    EXPECT_EQ(create.at("send_confirmation").as_bool(), true);

    // Hand choice with nothing ticked is an empty list; the ticked order is kept.
    values.manualTables = true;
    create = json(createRequestOf(phoneRule(till), QStringLiteral("b1"), values, true));
    ASSERT_TRUE(create.at("table_ids").is_array());
    EXPECT_TRUE(create.at("table_ids").as_array().empty());
    values.tableIds = {QStringLiteral("t3"), QStringLiteral("t1")};
    values.duration = QStringLiteral("75");
    const auto update = json(updateRequestOf(phoneRule(till), values));
    EXPECT_EQ(update.at("table_ids").as_array().at(0).as_string(), "t3");
    EXPECT_EQ(update.at("duration_minutes").to_number<qint64>(), 75);
    // An edit sends its notes as typed, the empty text too, and neither branch nor confirmation.
    EXPECT_EQ(update.at("notes").as_string(), "");
    EXPECT_FALSE(update.contains("branch_id"));
    EXPECT_FALSE(update.contains("send_confirmation"));
}

TEST(BookingForm, HintsAndGuestChecks)
{
    const state::StringTable table{
        {QStringLiteral("bookings.chooseTablesOn"), QStringLiteral("{{seats}} for {{party}}")},
        {QStringLiteral("bookings.autoPick"), QStringLiteral("Found {{tables}}")},
        {QStringLiteral("bookings.errName"), QStringLiteral("name")},
        {QStringLiteral("bookings.errPhone"), QStringLiteral("phone")},
        {QStringLiteral("bookings.errPhoneRequired"), QStringLiteral("phone needed")},
    };
    const state::Translator t(
        std::make_shared<const state::Strings>(state::StringTables{{QStringLiteral("en"), table}}),
        QStringLiteral("en"));
    api::FloorTable four;
    four.id = QStringLiteral("t1");
    four.label = QStringLiteral("T1");
    four.seats = 4;
    api::FloorTable two = four;
    two.id = QStringLiteral("t2");
    two.label = QStringLiteral("T2");
    two.seats = 2;
    BookingFormValues values;
    values.party = QStringLiteral("5");
    values.manualTables = true;
    values.tableIds = {QStringLiteral("t1"), QStringLiteral("t2")};
    EXPECT_EQ(tablesHint(t, values, {four, two}, std::nullopt), QStringLiteral("6 for 5"));
    values.manualTables = false;
    api::SlotAvailability slot;
    slot.available = true;
    slot.tableIds = {QStringLiteral("t2"), QStringLiteral("gone")};
    EXPECT_EQ(tablesHint(t, values, {four, two}, slot), QStringLiteral("Found T2 + ?"));

    state::testing::LocalTillPort till;
    EXPECT_TRUE(nameError(t, QStringLiteral("   ")));
    EXPECT_EQ(phoneError(t, phoneRule(till), QStringLiteral("  ")),
              t(QStringLiteral("bookings.errPhoneRequired")));
    EXPECT_EQ(phoneError(t, phoneRule(till), QStringLiteral("0101234567")),
              t(QStringLiteral("bookings.errPhone")));
    EXPECT_FALSE(phoneError(t, phoneRule(till), QStringLiteral("01012345678")));
}

} // namespace
} // namespace velto::bookings
