// The bookings mock: slot and table-fit rules on small fixtures, then the booking routes through
// the real bookings client over the demo service (list, create, edit, the status moves, the
// availability grid and the settings) with their refusals.
#include "mock/seed.h"
#include "mock/selling/bookings_rules.h"
#include "mock/selling/seed.h"
#include "mock/selling/support.h"
#include "mock/selling/tests/test_support.h"
#include "mock/tests/test_support.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>

namespace velto::mock::selling::bookings_tests {
namespace {

namespace json = boost::json;
using namespace velto::mock::selling::testing;
using velto::mock::testing::get;
using velto::mock::testing::jsonOf;
using velto::mock::testing::respondNow;

api::ApiDateTime instant(qint64 ms)
{
    return api::ApiDateTime(std::chrono::milliseconds(ms));
}
// A wall-clock time at Cairo, always in 2026, as epoch milliseconds. The demo clock starts at
// 10:00 on 8 October, so the dates in these tests are past or future relative to that.
qint64 cairo(int month, int day, int hour, int minute = 0)
{
    return MockClock::fromCairoMs(2026, month, day, hour, minute);
}

const QString kHelio = QStringLiteral("heliopolis");
QString helioId()
{
    return MockSeed::branchIdOf(u"heliopolis");
}
// Goes from the label to the id through SellIds, so a test can name a seeded Heliopolis table as
// staff see it.
QString helioTable(const char *label)
{
    return SellIds::table(kHelio, QString::fromLatin1(label));
}

// A request that is valid as it stands, for a test to break in one place. The name carries spaces
// on purpose, since the create test expects them trimmed. Tables, duration and force stay unset,
// so the service chooses the tables itself.
api::CreateBookingRequest newBooking(qint64 startMs, qint64 party,
                                     QString phone = QStringLiteral("01001234567"))
{
    api::CreateBookingRequest request;
    request.branchId = helioId();
    request.guestName = QStringLiteral("  Nour Hassan ");
    request.guestPhone = std::move(phone);
    request.partySize = party;
    request.startsAt = instant(startMs);
    return request;
}

// Skips the typed client and returns the raw status and body, where the client's calls give a
// decoded view or an exception. The status test uses it to send a cancel reason and a list of
// tables to seat at.
MockResponse post(SellingService &service, const QString &path, json::object body)
{
    api::ApiRequest request;
    request.method = QStringLiteral("POST");
    request.path = path;
    request.body = json::value(std::move(body));
    return respondNow(*service.server, std::move(request));
}

TEST(SellingBookingRulesTest, SlotStartsOfADay)
{
    api::BookingSettings settings = mockDefaultBookingSettings(QStringLiteral("b"));
    const std::vector<qint64> plain = mockSlotStarts(settings, QStringLiteral("2026-10-12"));
    // Starts every 30 minutes from 12:00 to 21:30: 9.5 hours are 19 steps, and the first start
    // makes 20.
    ASSERT_EQ(plain.size(), 20u);
    EXPECT_EQ(plain.front(), cairo(10, 12, 12));
    EXPECT_EQ(plain.back(), cairo(10, 12, 21, 30));

    // Hours past midnight close on the next date.
    for (api::HoursEntry &hours : settings.hours) {
        hours.open = QStringLiteral("18:00");
        hours.close = QStringLiteral("02:00");
    }
    const std::vector<qint64> late = mockSlotStarts(settings, QStringLiteral("2026-10-12"));
    ASSERT_FALSE(late.empty());
    // The last start must leave room for a whole sitting: from 00:30 there are 90 minutes to the
    // 02:00 close, and a start at 01:00 would run past it.
    EXPECT_EQ(late.back(), cairo(10, 13, 0, 30));

    struct Case
    {
        const char *name;
        std::function<void(api::BookingSettings &)> change;
    };
    // The hours list begins with Sunday, so index 1 is the Monday that 2026-10-12 falls on. Four
    // of the cases change that entry alone and leave the other weekdays open, so an empty answer
    // shows that the date's own weekday was looked up.
    const std::vector<Case> none{
        {"blackout date",
         [](api::BookingSettings &s) { s.blackoutDates = {QStringLiteral("2026-10-12")}; }},
        {"weekday without hours",
         [](api::BookingSettings &s) { s.hours.removeAt(1); }}, // 2026-10-12 is a Monday
        {"minutes of one digit",
         [](api::BookingSettings &s) { s.hours[1].open = QStringLiteral("9:5"); }},
        {"hour 24", [](api::BookingSettings &s) { s.hours[1].close = QStringLiteral("24:00"); }},
        {"duration longer than the day",
         [](api::BookingSettings &s) {
             // One hour of opening is shorter than the default sitting, so not even the slot at
             // opening time fits.
             s.hours[1].open = QStringLiteral("12:00");
             s.hours[1].close = QStringLiteral("13:00");
         }},
    };
    for (const Case &c : none) {
        // Fresh defaults for each case, so that one change cannot be the cause of the next case's
        // empty list.
        api::BookingSettings s = mockDefaultBookingSettings(QStringLiteral("b"));
        c.change(s);
        EXPECT_TRUE(mockSlotStarts(s, QStringLiteral("2026-10-12")).empty()) << c.name;
    }

    // The hour may have one digit and spaces around the time are ignored, but the minutes need two
    // digits (the "9:5" case above) and must stay below 60. An absent time gives no value rather
    // than midnight.
    EXPECT_EQ(bookingHhmm(QStringLiteral("9:05")), (std::pair{9, 5}));
    EXPECT_EQ(bookingHhmm(QStringLiteral("  07:30 ")), (std::pair{7, 30}));
    EXPECT_FALSE(bookingHhmm(QStringLiteral("12:60")));
    EXPECT_FALSE(bookingHhmm(std::nullopt));
}

TEST(SellingBookingRulesTest, BestFitOfTablesAndPairs)
{
    const std::optional<QString> main = QStringLiteral("main");
    const std::optional<QString> garden = QStringLiteral("garden");
    // Each table is its id, label, seats and section. Together the three seat 12, so a party of 13
    // below cannot be seated by any combination of them.
    const std::vector<BookTable> mixed{{QStringLiteral("a"), QStringLiteral("T1"), 2, main},
                                       {QStringLiteral("b"), QStringLiteral("T2"), 4, main},
                                       {QStringLiteral("c"), QStringLiteral("T3"), 6, garden}};
    struct Case
    {
        const char *name;
        std::vector<BookTable> tables;
        qint64 party;
        std::optional<QString> section;
        std::optional<QStringList> expected;
    };
    // A single table is preferred, then a pair within one section. For the party of 5, x with y
    // seats only 4, while x with z and y with z both seat exactly 5, so the earlier pair wins. In
    // the garden case T3 is taken with two seats to spare although T2 in the main section fits
    // exactly. Labels compare as text, not as numbers: "T10" comes before "T2" because '1' sorts
    // before '2'.
    const std::vector<Case> cases{
        {"fewest seats that fit", mixed, 4, std::nullopt, QStringList{QStringLiteral("b")}},
        {"the wanted section first", mixed, 4, garden, QStringList{QStringLiteral("c")}},
        {"equal seats by label code units",
         {{QStringLiteral("t2"), QStringLiteral("T2"), 4, main},
          {QStringLiteral("t10"), QStringLiteral("T10"), 4, main}},
         4,
         std::nullopt,
         QStringList{QStringLiteral("t10")}},
        {"first pair of the fewest spare seats",
         {{QStringLiteral("x"), QStringLiteral("T1"), 2, main},
          {QStringLiteral("y"), QStringLiteral("T2"), 2, main},
          {QStringLiteral("z"), QStringLiteral("T3"), 3, main}},
         5,
         std::nullopt,
         QStringList{QStringLiteral("x"), QStringLiteral("z")}},
        {"no pair across sections",
         {{QStringLiteral("x"), QStringLiteral("T1"), 2, main},
          {QStringLiteral("y"), QStringLiteral("T2"), 2, garden}},
         4,
         std::nullopt,
         std::nullopt},
        {"nothing large enough", mixed, 13, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mockBestFit(c.tables, c.party, c.section), c.expected) << c.name;
}

TEST(SellingBookingsMockTest, DayListAndOneBooking)
{
    SellingService service;
    const QList<api::BookingView> today
        = answerOf(service.api.bookings().listBookings(helioId(), QStringLiteral("2026-10-08")));
    ASSERT_EQ(today.size(), 7);
    // Compared with "less or equal", since two bookings may start at the same time.
    for (qsizetype i = 1; i < today.size(); ++i)
        EXPECT_LE(today[i - 1].startsAt, today[i].startsAt);
    // The fifth booking of the seeded day has no table, and the view has to flag that for the
    // staff.
    EXPECT_EQ(today[4].tableIds.size(), 0);
    EXPECT_TRUE(today[4].needsTable);

    const api::BookingView one = answerOf(service.api.bookings().getBooking(today[1].id));
    EXPECT_EQ(one.tableLabels, QList<QString>{QStringLiteral("T1")});
    EXPECT_EQ(failureOf(service.api.bookings().getBooking(QStringLiteral("nope"))).status(), 404);

    // Only "from" is ignored: the listed day is the query's date.
    api::ApiQuery query;
    query.add(QStringLiteral("branch_id"), helioId());
    query.add(QStringLiteral("date"), QStringLiteral("2026-10-08"));
    query.add(QStringLiteral("from"), QStringLiteral("2026-10-01T00:00:00Z"));
    query.add(QStringLiteral("status"), QStringLiteral("confirmed"));
    const MockResponse confirmed
        = respondNow(*service.server, get(QStringLiteral("/bookings"), query));
    ASSERT_EQ(confirmed.status, 200);
    // Four of the seven bookings listed above are confirmed, so the status filter works together
    // with the date.
    EXPECT_EQ(jsonOf(confirmed.body).as_array().size(), 4u);

    // The branch is what is missing here: the export test at the end lists with a branch alone and
    // gets 200.
    EXPECT_EQ(respondNow(*service.server, get(QStringLiteral("/bookings"))).status, 400);
}

TEST(SellingBookingsMockTest, CreatePicksTablesLinksCustomersAndRefuses)
{
    SellingService service;
    const api::BookingsApi &api = service.api.bookings();
    const qint64 tomorrowNoon = cairo(10, 9, 12);

    const api::BookingView made = answerOf(api.createBooking(newBooking(tomorrowNoon, 4)));
    EXPECT_EQ(made.status, QStringLiteral("confirmed"));
    EXPECT_EQ(made.guestName, QStringLiteral("Nour Hassan"));
    EXPECT_EQ(made.guestPhone, QStringLiteral("201001234567"));
    EXPECT_EQ(made.tableIds.size(), 1);
    // Heliopolis holds a table for 30 minutes before the start, so a booking at 12:00 is held from
    // 11:30.
    EXPECT_EQ(made.heldFrom, instant(tomorrowNoon - 30 * kMillisPerMinute));
    EXPECT_EQ(answerOf(api.getBooking(made.id)).id, made.id);

    // A phone written another way links the seeded customer that has it.
    const json::object customer = service.db().seed().customers().at(0).as_object();
    // Reduced to digits first, so that the other form can be built whichever way the seed writes
    // the number.
    QString digits = textAt(customer, "phone");
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    // Swaps the country code for the leading zero or the other way round: 20100... becomes
    // 0100..., and 0100... becomes +20 100.... Both stand for the same phone, so a match shows
    // that numbers are compared after normalising and not as typed.
    const QString otherForm = digits.startsWith(QLatin1String("20"))
                                  ? QLatin1Char('0') + digits.mid(2)
                                  : QStringLiteral("+20 ") + digits.mid(1);
    api::CreateBookingRequest linked = newBooking(tomorrowNoon + 4 * kMillisPerHour, 2, otherForm);
    EXPECT_EQ(answerOf(api.createBooking(linked)).customerId, textAt(customer, "id"));

    // Started an hour ago, ends in the future: accepted, the branch's notice notwithstanding.
    EXPECT_EQ(answerOf(api.createBooking(newBooking(cairo(10, 8, 9), 2))).status,
              QStringLiteral("confirmed"));

    struct Refusal
    {
        const char *name;
        std::function<void(api::CreateBookingRequest &)> change;
        int status;
        const char *message;
    };
    // Each case breaks one thing in a request that is otherwise valid. A malformed request answers
    // 400, one that clashes with the tables' seats or with other bookings answers 409. The
    // inactive T9 counts as a table the branch does not have, hence 400. The last case reuses the
    // table that the first booking of this test holds at the same noon.
    const std::vector<Refusal> refusals{
        {"no party", [](auto &r) { r.partySize = 0; }, 400,
         "Bad request: party_size must be at least 1"},
        {"blank name", [](auto &r) { r.guestName = QStringLiteral("  "); }, 400,
         "Bad request: guest_name is required"},
        {"bad phone", [](auto &r) { r.guestPhone = QStringLiteral("12"); }, 400,
         "Bad request: phone number looks invalid"},
        {"too short", [](auto &r) { r.durationMinutes = 10; }, 400,
         "Bad request: duration_minutes must be 15..600"},
        {"passed", [](auto &r) { r.startsAt = instant(cairo(10, 8, 7)); }, 400,
         "Bad request: That time has already passed"},
        {"no table large enough", [](auto &r) { r.partySize = 40; }, 409,
         "Conflict: No table seats 40 at that time"},
        {"tables too small", [](auto &r) { r.tableIds = QList<QString>{helioTable("T3")}; }, 409,
         "Conflict: Those tables seat 2, the party is 4"},
        {"inactive table", [](auto &r) { r.tableIds = QList<QString>{helioTable("T9")}; }, 400,
         "Bad request: One or more tables are not on this branch"},
        {"held table", [&](auto &r) { r.tableIds = made.tableIds; }, 409,
         "Conflict: That table is already booked for this time"},
    };
    // Counted before the refusals and again after them: a refused request must not leave a row
    // behind.
    const qsizetype before = service.db().table(QStringLiteral("bookings")).length();
    for (const Refusal &refusal : refusals) {
        api::CreateBookingRequest request = newBooking(tomorrowNoon, 4);
        refusal.change(request);
        const api::ApiException e = failureOf(api.createBooking(request));
        EXPECT_EQ(e.status(), refusal.status) << refusal.name;
        EXPECT_EQ(e.message(), QString::fromUtf8(refusal.message)) << refusal.name;
    }
    EXPECT_EQ(service.db().table(QStringLiteral("bookings")).length(),
              static_cast<std::size_t>(before));

    // Forced, or with an empty list, a booking without a table is taken.
    api::CreateBookingRequest forced = newBooking(tomorrowNoon, 40);
    // The same party of 40 was refused above. With force the service takes the booking and marks
    // it as needing a table instead of answering 409.
    forced.force = true;
    const api::BookingView loose = answerOf(api.createBooking(forced));
    EXPECT_TRUE(loose.needsTable);
    EXPECT_TRUE(loose.tableIds.isEmpty());
    api::CreateBookingRequest empty = newBooking(tomorrowNoon, 40);
    // An empty list is not the same as an unset one: unset asks the service to find tables, which
    // fails for 40, while empty says outright that no table is wanted yet.
    empty.tableIds = QList<QString>{};
    EXPECT_TRUE(answerOf(api.createBooking(empty)).needsTable);
}

TEST(SellingBookingsMockTest, StatusMovesAndTheirRefusals)
{
    SellingService service;
    const api::BookingsApi &api = service.api.bookings();
    MockDb &db = service.db();
    // The last argument is the booking's number within the seeded day, so these ids depend on the
    // seed keeping its order and its states.
    const QString seated = SellIds::booking(kHelio, u"2026-10-08", 2);    // T1, with an open ticket
    const QString confirmed = SellIds::booking(kHelio, u"2026-10-08", 3); // T3
    const QString completed = SellIds::booking(kHelio, u"2026-10-08", 1);
    const QString cancelled = SellIds::booking(kHelio, u"2026-10-08", 7);

    // Seating takes the tables; seating again keeps the first seated_at.
    const api::BookingView first = answerOf(api.seatBooking(confirmed));
    EXPECT_EQ(first.status, QStringLiteral("seated"));
    EXPECT_EQ(textAt(*db.table(QStringLiteral("floor_tables")).find(helioTable("T3")), "status"),
              QStringLiteral("seated"));
    // Moving the clock gives a second seating a different time to store. Without this step the
    // comparison below would hold even if seated_at were written again.
    service.server->context().clock().setNowMs(MockClock::kDefaultNowMs + 5 * kMillisPerMinute);
    EXPECT_EQ(answerOf(api.seatBooking(confirmed)).seatedAt, first.seatedAt);

    // Completing frees the tables, except one with a live ticket.
    EXPECT_EQ(answerOf(api.completeBooking(confirmed)).status, QStringLiteral("completed"));
    const json::object &t3 = *db.table(QStringLiteral("floor_tables")).find(helioTable("T3"));
    EXPECT_EQ(textAt(t3, "status"), QStringLiteral("free"));
    // Freeing a table also clears the party that sat at it, not only its status.
    EXPECT_TRUE(t3.at("party_size").is_null());
    // The booking itself completes as usual; only its table stays seated, because guests with an
    // open ticket are still at T1.
    EXPECT_EQ(answerOf(api.completeBooking(seated)).status, QStringLiteral("completed"));
    EXPECT_EQ(textAt(*db.table(QStringLiteral("floor_tables")).find(helioTable("T1")), "status"),
              QStringLiteral("seated"));

    struct Refusal
    {
        const char *name;
        // A QCoro task can be moved but not copied. That is why the list below is filled with
        // push_back, as a braced list would copy its entries, and why each call is moved out of
        // its entry before it is awaited.
        QCoro::Task<api::BookingView> call;
        const char *message;
    };
    std::vector<Refusal> refusals;
    refusals.push_back(
        {"seat completed", api.seatBooking(completed), "Conflict: Booking is completed"});
    refusals.push_back({"complete cancelled", api.completeBooking(cancelled),
                        "Conflict: Only a seated booking can be completed"});
    refusals.push_back({"no-show completed", api.noShowBooking(completed),
                        "Conflict: Booking is already completed"});
    refusals.push_back({"cancel completed", api.cancelBooking(completed),
                        "Conflict: Booking is already completed"});
    // The edit has no fields set, so the refusal comes from the booking's state alone and not from
    // a value in the request.
    refusals.push_back({"edit cancelled", api.updateBooking(cancelled, {}),
                        "Conflict: A cancelled booking cannot be changed"});
    for (Refusal &refusal : refusals) {
        const api::ApiException e = failureOf(std::move(refusal.call));
        EXPECT_EQ(e.status(), 409) << refusal.name;
        EXPECT_EQ(e.message(), QString::fromUtf8(refusal.message)) << refusal.name;
    }

    // A seated party is no no-show; cancelling with a blank reason stores none, and again changes
    // nothing.
    const QString later = SellIds::booking(kHelio, u"2026-10-08", 4);
    (void)answerOf(api.seatBooking(later));
    // This refusal has a text of its own, unlike the "already completed" one above, as it tells
    // the staff what to do instead.
    EXPECT_EQ(failureOf(api.noShowBooking(later)).message(),
              QStringLiteral("Conflict: The party was seated — cancel the booking if they left"));
    const MockResponse cancel
        = post(service, QStringLiteral("/bookings/") + later + QStringLiteral("/cancel"),
               json::object{{"reason", "   "}});
    ASSERT_EQ(cancel.status, 200);
    EXPECT_TRUE(jsonOf(cancel.body).as_object().at("cancel_reason").is_null());
    // T6 was taken when this booking was seated above; cancelling has to give it back just as
    // completing does.
    EXPECT_EQ(textAt(*db.table(QStringLiteral("floor_tables")).find(helioTable("T6")), "status"),
              QStringLiteral("free"));
    // Kept as a copy before the clock moves on. The second cancel still answers 200 and
    // "cancelled", and an unchanged updated_at shows that it did not write the row.
    const QString stamp = textAt(*db.table(QStringLiteral("bookings")).find(later), "updated_at");
    service.server->context().clock().setNowMs(MockClock::kDefaultNowMs + 9 * kMillisPerMinute);
    EXPECT_EQ(answerOf(api.cancelBooking(later)).status, QStringLiteral("cancelled"));
    EXPECT_EQ(textAt(*db.table(QStringLiteral("bookings")).find(later), "updated_at"), stamp);

    // Seating with tables of another branch is refused and changes nothing.
    const QString evening = SellIds::booking(kHelio, u"2026-10-08", 6);
    // The Maadi table has the label T1 like one at Heliopolis, but another id. The booking must
    // still be confirmed afterwards, so the tables are checked before the status is changed.
    const MockResponse wrong = post(
        service, QStringLiteral("/bookings/") + evening + QStringLiteral("/seat"),
        json::object{{"table_ids", json::array{jsonString(SellIds::table(u"maadi", u"T1"))}}});
    EXPECT_EQ(wrong.status, 400);
    EXPECT_EQ(answerOf(api.getBooking(evening)).status, QStringLiteral("confirmed"));
}

TEST(SellingBookingsMockTest, EditsKeepOrRepickTables)
{
    SellingService service;
    const api::BookingsApi &api = service.api.bookings();
    const qint64 tomorrow = cairo(10, 9, 19);
    // This booking stays in place for the whole test as the one that occupies the table; the
    // second booking is then moved onto it.
    const api::BookingView a = answerOf(api.createBooking(newBooking(tomorrow, 6)));
    ASSERT_EQ(a.tableIds.size(), 1);

    // Only the notes change: the tables stay and blank notes are stored as none.
    api::UpdateBookingRequest notes;
    notes.notes = QStringLiteral("  ");
    const api::BookingView same = answerOf(api.updateBooking(a.id, notes));
    EXPECT_EQ(same.tableIds, a.tableIds);
    // Notes of spaces alone are trimmed to nothing and come back as an absent value, not as an
    // empty text.
    EXPECT_FALSE(same.notes);

    // Another booking moved onto a's time over a's table gets some other table.
    api::CreateBookingRequest laterRequest = newBooking(tomorrow + 3 * kMillisPerHour, 6);
    // Three hours later the same table is free again, so it can be asked for by id without a
    // clash. The clash arises only when the start is moved back.
    laterRequest.tableIds = a.tableIds;
    const api::BookingView b = answerOf(api.createBooking(laterRequest));
    api::UpdateBookingRequest move;
    move.startsAt = instant(tomorrow);
    const api::BookingView moved = answerOf(api.updateBooking(b.id, move));
    EXPECT_FALSE(moved.tableIds.isEmpty());
    // The edit names no tables, so the service is free to choose again; it does so instead of
    // refusing the move or booking the table twice.
    EXPECT_NE(moved.tableIds, a.tableIds);

    // Nothing seats forty: without "force" the edit keeps no table, with force false it is refused.
    api::UpdateBookingRequest crowd;
    crowd.partySize = 40;
    // On an edit, force has three states. Set to false it asks for a strict check and the edit is
    // refused; unset, the same edit goes through and the booking loses its table.
    crowd.force = false;
    EXPECT_EQ(failureOf(api.updateBooking(b.id, crowd)).message(),
              QStringLiteral("Conflict: No table seats 40 at that time"));
    crowd.force.reset();
    const api::BookingView loose = answerOf(api.updateBooking(b.id, crowd));
    EXPECT_TRUE(loose.needsTable);

    api::UpdateBookingRequest past;
    // At 10:00 a booking moved to 06:00 the same day would already be over. One that is still
    // running would be accepted, as the create test shows for 09:00.
    past.startsAt = instant(cairo(10, 8, 6));
    EXPECT_EQ(failureOf(api.updateBooking(b.id, past)).message(),
              QStringLiteral("Bad request: That time has already passed"));
    api::UpdateBookingRequest blank;
    // On an edit a name left out keeps the stored one, so only a name that is given but blank is
    // refused, with other words than on create.
    blank.guestName = QStringLiteral(" ");
    EXPECT_EQ(failureOf(api.updateBooking(b.id, blank)).message(),
              QStringLiteral("Bad request: guest_name cannot be empty"));
}

TEST(SellingBookingsMockTest, AvailabilityAndSettings)
{
    SellingService service;
    const api::BookingsApi &api = service.api.bookings();

    EXPECT_TRUE(answerOf(api.bookingAvailability(helioId(), QStringLiteral("2026-10-31"), 2))
                    .timeSlots.isEmpty());
    const api::AvailabilityResponse day
        = answerOf(api.bookingAvailability(helioId(), QStringLiteral("2026-10-12"), 2));
    // Heliopolis opens earlier than the defaults: 12.5 hours of half-hour steps are 25, and the
    // first start makes 26.
    ASSERT_EQ(day.timeSlots.size(), 26); // 09:00 to 21:30
    EXPECT_TRUE(day.timeSlots.front().available);
    EXPECT_EQ(day.timezone, QStringLiteral("Africa/Cairo"));

    // Fifteen covers starting at 13:00 leave no room for two more under the branch's limit of 16.
    for (int i = 0; i < 3; ++i) {
        api::CreateBookingRequest request = newBooking(cairo(10, 12, 13), 5);
        // Forced, so that the three bookings are stored whatever tables are left; only their
        // covers matter here.
        request.force = true;
        (void)answerOf(api.createBooking(request));
    }
    const api::AvailabilityResponse full
        = answerOf(api.bookingAvailability(helioId(), QStringLiteral("2026-10-12"), 2));
    // Index 8 is 8 half hours after 09:00, so 13:00. The slot has 15 covers: a party of 2 would
    // make 17 and is turned away, a party of 1 makes exactly 16 and still fits. A slot that is not
    // available offers no tables.
    EXPECT_FALSE(full.timeSlots[8].available);
    EXPECT_TRUE(full.timeSlots[8].tableIds.isEmpty());
    EXPECT_TRUE(answerOf(api.bookingAvailability(helioId(), QStringLiteral("2026-10-12"), 1))
                    .timeSlots[8]
                    .available);
    EXPECT_EQ(
        failureOf(api.bookingAvailability(helioId(), QStringLiteral("12/10/2026"), 2)).status(),
        400);

    // Slots that have ended are listed as taken; today (10:00 at Cairo) the 09:00 slot is still
    // running and free, with no notice applied, and create takes it.
    const api::AvailabilityResponse yesterday
        = answerOf(api.bookingAvailability(helioId(), QStringLiteral("2026-10-07"), 2));
    ASSERT_EQ(yesterday.timeSlots.size(), 26);
    for (const api::SlotAvailability &slot : yesterday.timeSlots) {
        // Past slots are kept in the list, so a day has the same number of entries whether it is
        // over or not.
        EXPECT_FALSE(slot.available);
        EXPECT_TRUE(slot.tableIds.isEmpty());
    }
    const api::AvailabilityResponse today
        = answerOf(api.bookingAvailability(helioId(), QStringLiteral("2026-10-08"), 2));
    ASSERT_EQ(today.timeSlots.size(), 26);
    EXPECT_EQ(today.timeSlots.front().startsAt, instant(cairo(10, 8, 9)));
    EXPECT_TRUE(today.timeSlots.front().available);
    // Takes the start from the answer itself, so the grid and the create route are held to the
    // same rule about a slot that has begun.
    const api::BookingView early
        = answerOf(api.createBooking(newBooking(msOf(today.timeSlots.front().startsAt), 2)));
    EXPECT_EQ(early.status, QStringLiteral("confirmed"));

    // A branch without settings reads the defaults until they are put.
    const QString dokki = MockSeed::branchIdOf(u"dokki");
    api::BookingSettings settings = answerOf(api.getBookingSettings(dokki));
    EXPECT_FALSE(settings.enabled);
    EXPECT_EQ(settings.maxParty, 12);
    // Starts from the defaults just read and changes two fields, so the body that is put is
    // complete and valid; the refusals below copy it.
    settings.enabled = true;
    settings.maxParty = 20;
    EXPECT_EQ(answerOf(api.putBookingSettings(settings)).maxParty, 20);
    EXPECT_TRUE(answerOf(api.getBookingSettings(dokki)).enabled);

    struct Refusal
    {
        std::function<void(api::BookingSettings &)> change;
        const char *message;
    };
    // Each change makes one rule fail. Index 4 is Thursday; giving it day 3 repeats Wednesday, and
    // the message names the repeated day and not the position in the list.
    const std::vector<Refusal> refusals{
        {[](auto &s) { s.slotMinutes = 20; }, "slot_minutes must be 15, 30 or 60"},
        {[](auto &s) { s.minParty = 5, s.maxParty = 4; },
         "party limits must satisfy 1 <= min_party <= max_party"},
        {[](auto &s) { s.maxCoversPerSlot = 0; }, "max_covers_per_slot must be > 0"},
        {[](auto &s) { s.hours[4].dow = 3; }, "hours: day 3 listed twice"},
        {[](auto &s) { s.hours[0].open = QStringLiteral("noon"); },
         "hours.open / hours.close must be HH:MM"},
        {[](auto &s) { s.blackoutDates = {QStringLiteral("31/10/2026")}; },
         "blackout_dates: '31/10/2026' is not YYYY-MM-DD"},
    };
    for (const Refusal &refusal : refusals) {
        api::BookingSettings bad = settings;
        refusal.change(bad);
        EXPECT_EQ(failureOf(api.putBookingSettings(bad)).message(),
                  QStringLiteral("Bad request: ") + QString::fromUtf8(refusal.message));
    }
    // The limit of 20 put before the refusals is still there, so none of the refused bodies was
    // stored.
    EXPECT_EQ(answerOf(api.getBookingSettings(dokki)).maxParty, 20);
}

// A settings body is laid over the defaults, not over what was stored: a key it leaves out
// takes its default, a null clears a limit, and a required limit left out is refused.
TEST(SellingBookingsMockTest, SettingsBodiesLayOverTheDefaults)
{
    SellingService service;
    // Sends hand-built JSON, because this test depends on whether a key is left out or given as
    // null.
    const auto put = [&](json::object body) {
        api::ApiRequest request;
        request.method = QStringLiteral("PUT");
        request.path = QStringLiteral("/bookings/settings");
        request.body = json::value(std::move(body));
        return respondNow(*service.server, std::move(request));
    };
    // The keys sent in every accepted body here; the optional limits and the opening hours are
    // left to the defaults.
    const json::object required{{"branch_id", jsonString(helioId())},
                                {"slot_minutes", 30},
                                {"default_duration_minutes", 90},
                                {"min_party", 1},
                                {"max_party", 8},
                                {"horizon_days", 30}};
    // Heliopolis holds a cover limit of 16, a 20-minute no-show and a 30-minute hold.
    const MockResponse partial = put(required);
    ASSERT_EQ(partial.status, 200) << partial.body.toStdString();
    const json::object stored = jsonOf(partial.body).as_object();
    // The values are telling because Heliopolis held others: 30 and not 20, no cover limit and not
    // 16, a hold of 15 and not 30. Had the body been laid over the stored settings, the old ones
    // would have come back.
    EXPECT_EQ(stored.at("auto_no_show_minutes"), json::value(30));
    EXPECT_TRUE(stored.at("max_covers_per_slot").is_null());
    EXPECT_EQ(stored.at("hold_minutes"), json::value(15));
    EXPECT_EQ(stored.at("hours").as_array().size(), 7u);
    EXPECT_EQ(stored.at("require_otp"), json::value(true));

    json::object cleared = required;
    // A null is kept apart from a missing key: left out, the no-show limit became 30 above; given
    // as null, it is switched off.
    cleared["auto_no_show_minutes"] = nullptr;
    const MockResponse nulled = put(cleared);
    ASSERT_EQ(nulled.status, 200) << nulled.body.toStdString();
    EXPECT_TRUE(jsonOf(nulled.body).at("auto_no_show_minutes").is_null());

    struct Refusal
    {
        const char *name;
        std::function<void(json::object &)> change;
        const char *message;
    };
    const std::vector<Refusal> refusals{
        {"no slot length", [](json::object &b) { b.erase("slot_minutes"); },
         "slot_minutes must be 15, 30 or 60"},
        {"no branch", [](json::object &b) { b.erase("branch_id"); },
         "Json deserialize error: missing field `branch_id`"},
        {"a no-show of 4", [](json::object &b) { b["auto_no_show_minutes"] = 4; },
         "auto_no_show_minutes must be between 5 and 240"},
        {"a limit as text", [](json::object &b) { b["hold_minutes"] = "15"; },
         "Json deserialize error: hold_minutes: expected a number"},
    };
    // The stored settings now have no no-show limit, while the bodies refused below are built from
    // the ones that leave it at its default. A body stored by mistake would therefore change the
    // text compared at the end.
    const std::string before = json::serialize(jsonOf(put(cleared).body));
    for (const Refusal &refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        json::object body = required;
        refusal.change(body);
        const MockResponse refused = put(body);
        EXPECT_EQ(refused.status, 400);
        // Compares the whole body, so an extra key beside "error" would fail too. Errors of
        // reading the JSON carry the same "Bad request: " prefix as those of the rules.
        EXPECT_EQ(QString::fromUtf8(refused.body),
                  QString::fromStdString(json::serialize(
                      json::object{{"error", "Bad request: " + std::string(refusal.message)}})));
    }
    api::ApiRequest get;
    get.method = QStringLiteral("GET");
    get.path = QStringLiteral("/bookings/settings");
    get.query.add(QStringLiteral("branch_id"), helioId());
    // Compared as serialised text, so reading must give the same keys in the same order as the
    // answer to the put.
    EXPECT_EQ(json::serialize(jsonOf(respondNow(*service.server, std::move(get)).body)), before);
}

TEST(SellingBookingsMockTest, ExportsShareTheRateLimit)
{
    SellingService service;
    api::ApiRequest request = get(QStringLiteral("/bookings"),
                                  api::ApiQuery{{QStringLiteral("branch_id"), {helioId()}}});
    request.headers.insert(QStringLiteral("X-Velto-Export"), QStringLiteral("1"));
    // Ten requests are within the limit; the next one finds ten recent hits and is refused.
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(respondNow(*service.server, request).status, 200) << i;
    const MockResponse limited = respondNow(*service.server, request);
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(jsonOf(limited.body).as_object().at("code"), "EXPORT_RATE_LIMITED");
    // Hits are counted by the persona's user id, so another persona starts from a count of its own
    // at the same moment.
    service.server->setPersona(Persona::Platform);
    EXPECT_EQ(respondNow(*service.server, request).status, 200);
    service.server->setPersona(Persona::Owner);
    // Back to the persona that was refused, 61 seconds on: its hits are past the 60-second window
    // and no longer count.
    service.server->context().clock().setNowMs(MockClock::kDefaultNowMs + 61'000);
    EXPECT_EQ(respondNow(*service.server, request).status, 200);
}

} // namespace
} // namespace velto::mock::selling::bookings_tests
