/*
 * Pins down the day view's date and time rules: calendar steps on "YYYY-MM-DD" texts, lenient
 * clock reading, the opening window, zone conversion, timeline geometry and the day list's
 * filters. Expected instants come from utcMs, which works in plain UTC, so the zone arithmetic
 * under test is not used to check itself. Windows are minutes from midnight and block positions
 * are percents of such a window. The zone tests take their rules from TzTimePort.
 */
#include "bookings/data/bookings_queries.h"
#include "bookings/data/day.h"

#include "state/testing/time_port.h"

#include <gtest/gtest.h>

#include <chrono>

namespace velto::bookings {
namespace {

using namespace std::chrono;

// Hours are added as a duration, so they need not lie in 0 to 23: hour 24 with minute 30 is 00:30
// of the next day. The timeline test below relies on this.
std::int64_t utcMs(int y, unsigned m, unsigned d, int hour, int minute)
{
    return duration_cast<milliseconds>(
               (sys_days(year(y) / month(m) / day(d)) + hours(hour) + minutes(minute))
                   .time_since_epoch())
        .count();
}

TEST(BookingDays, CalendarArithmetic)
{
    // 2024 is a leap year, so a step across the end of February has to land on the 29th from
    // either side.
    EXPECT_EQ(addBookingDays(QStringLiteral("2024-02-28"), 1), QStringLiteral("2024-02-29"));
    EXPECT_EQ(addBookingDays(QStringLiteral("2024-03-01"), -1), QStringLiteral("2024-02-29"));
    EXPECT_EQ(addBookingDays(QStringLiteral("2024-12-31"), 1), QStringLiteral("2025-01-01"));
    // The shape alone is checked: a month 13 rolls into the next year.
    EXPECT_TRUE(isBookingYmd(QStringLiteral("2024-13-40")));
    EXPECT_EQ(addBookingDays(QStringLiteral("2024-13-01"), 0), QStringLiteral("2025-01-01"));
    EXPECT_FALSE(isBookingYmd(QStringLiteral("2024-6-2")));
    EXPECT_FALSE(isBookingYmd(std::nullopt));
    // Weekdays count from Sunday as 0: 2 June 2024 was a Sunday and 8 June a Saturday.
    EXPECT_EQ(bookingWeekday(QStringLiteral("2024-06-02")), 0);
    EXPECT_EQ(bookingWeekday(QStringLiteral("2024-06-08")), 6);
    EXPECT_EQ(bookingYmd(7, 3, 9), QStringLiteral("0007-03-09"));
}

TEST(BookingDays, ClockTextsReadLeniently)
{
    // Unreadable parts count as zero instead of failing the whole text: "10:xy" keeps its 10 hours
    // and gives 600. An hour too big for 64 bits reads as 0, while the largest 64-bit hour is
    // capped at 2^40 so that multiplying by 60 cannot overflow.
    const struct
    {
        const char *text;
        qint64 minutes;
    } cases[] = {
        {"9", 540},
        {"09:30", 570},
        {" 7 : 05 ", 425},
        {"ab", 0},
        {"10:xy", 600},
        // Past 64 bits: read without overflow.
        {"99999999999999999999:00", 0},
        {"9223372036854775807:59", (qint64(1) << 40) * 60 + 59},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(minutesOf(QString::fromLatin1(row.text)), row.minutes);
    }
}

TEST(BookingDays, WindowFollowsTheWeekdaysHours)
{
    api::BookingSettings settings;
    // With no settings, or settings without hours, the window falls back to noon until midnight,
    // 720 to 1440.
    EXPECT_EQ(dayWindow(nullptr, QStringLiteral("2024-06-03")), (DayWindow{720, 1440}));
    EXPECT_EQ(dayWindow(&settings, QStringLiteral("2024-06-03")), (DayWindow{720, 1440}));
    api::HoursEntry monday;
    monday.dow = 1;
    monday.open = QStringLiteral("12:00");
    monday.close = QStringLiteral("23:30");
    api::HoursEntry tuesday;
    tuesday.dow = 2;
    tuesday.open = QStringLiteral("18:00");
    tuesday.close = QStringLiteral("02:00");
    settings.hours = {monday, tuesday};
    // Monday's 23:30 is 23 * 60 + 30 = 1410. Tuesday closes at 02:00, before its 18:00 opening, so
    // the window widens to the whole day.
    EXPECT_EQ(dayWindow(&settings, QStringLiteral("2024-06-03")), (DayWindow{720, 1410}));
    EXPECT_EQ(dayWindow(&settings, QStringLiteral("2024-06-04")), (DayWindow{0, 1440}));
}

TEST(BookingDays, TodayAndClockTimesInTheBranchZone)
{
    state::testing::TzTimePort rules;
    // 23:30 UTC is already the next day in Cairo.
    EXPECT_EQ(serviceToday(rules, utcMs(2024, 1, 10, 23, 30), "Africa/Cairo"),
              QStringLiteral("2024-01-11"));
    // An unknown zone reads as Cairo.
    EXPECT_EQ(serviceToday(rules, utcMs(2024, 1, 10, 23, 30), "Nowhere/Else"),
              QStringLiteral("2024-01-11"));
    // Egypt's summer time (from the last Friday of April 2024) moves the offset to +3.
    EXPECT_EQ(localHHMM(rules, utcMs(2024, 4, 25, 17, 0), "Africa/Cairo"), QStringLiteral("19:00"));
    // The same 17:00 UTC read 19:00 two days earlier; localInstant must then find its way back
    // from 20:00 with the new offset.
    EXPECT_EQ(localHHMM(rules, utcMs(2024, 4, 27, 17, 0), "Africa/Cairo"), QStringLiteral("20:00"));
    EXPECT_EQ(
        localInstant(rules, QStringLiteral("2024-04-27"), QStringLiteral("20:00"), "Africa/Cairo"),
        utcMs(2024, 4, 27, 17, 0));
    // 24:30 is half past midnight of the next day.
    EXPECT_EQ(
        localInstant(rules, QStringLiteral("2024-01-10"), QStringLiteral("24:30"), "Africa/Cairo"),
        utcMs(2024, 1, 10, 22, 30));
    // Unlike minutesOf, which reads bad parts as 0, an unreadable hour here gives no instant.
    EXPECT_FALSE(
        localInstant(rules, QStringLiteral("2024-01-10"), QStringLiteral("x:30"), "Africa/Cairo"));
    // The hour that summer time skips moves forward, as the native rule does.
    EXPECT_EQ(
        localInstant(rules, QStringLiteral("2024-04-26"), QStringLiteral("00:30"), "Africa/Cairo"),
        utcMs(2024, 4, 25, 22, 0));
}

TEST(BookingTimeline, TicksAndSpansArePercentsOfTheWindow)
{
    // Noon to midnight has a tick at both ends, hence 13 for 12 hours, and the closing one is
    // labelled 0 rather than 24.
    const auto ticks = hourTicks({720, 1440});
    ASSERT_EQ(ticks.size(), 13u);
    EXPECT_EQ(ticks.front().hour, 12);
    EXPECT_EQ(ticks.back().hour, 0);
    EXPECT_DOUBLE_EQ(ticks.back().left, 100.0);
    EXPECT_EQ(hourTicks({0, 1440}).size(), 25u);
    // From 11:30 to 23:30 the ticks fall on full hours alone, 12 to 23, so neither edge gets one.
    const auto late = hourTicks({690, 1410});
    ASSERT_EQ(late.size(), 12u);
    EXPECT_EQ(late.front().hour, 12);
    EXPECT_EQ(late.back().hour, 23);

    state::testing::TzTimePort rules;
    const QString day = QStringLiteral("2024-01-10"); // Cairo is UTC+2
    const DayWindow window{720, 1440};
    // Takes Cairo hours and subtracts the winter offset. Hours past 23 mean the next day: at(25,
    // 0) is 01:00 on the 11th, or 23:00 UTC on the 10th.
    const auto at = [&](int hour, int minute) { return utcMs(2024, 1, 10, hour - 2, minute); };
    const struct
    {
        const char *name;
        std::int64_t starts;
        std::int64_t ends;
        double left;
        double width;
    } cases[] = {
        {"19:00 to 21:00", at(19, 0), at(21, 0), 58.333, 16.667},
        {"23:30 to 01:00", at(23, 30), at(25, 0), 95.833, 4.167},
        {"before the window", at(11, 0), at(11, 30), 0, 1.5},
        {"five minutes", at(20, 0), at(20, 5), 66.667, 1.5},
        // Starts after the window closes: kept at the end without a negative width.
        {"after the window", at(25, 30), at(26, 30), 100, 0},
    };
    // Percents are of 720 minutes: 19:00 lies 420 in, so left is 58.333, and two hours are 16.667
    // wide. The 23:30 block is cut at midnight to 30 minutes, 4.167. Five minutes would be 0.694
    // and are raised to the minimum of 1.5.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const BlockSpan span
            = timelineSpan(rules, row.starts, row.ends, day, window, "Africa/Cairo");
        EXPECT_NEAR(span.left, row.left, 0.001);
        EXPECT_NEAR(span.width, row.width, 0.001);
    }
}

api::BookingView booking(const char *id, const char *status, qint64 party = 2)
{
    api::BookingView value;
    value.id = QString::fromLatin1(id);
    value.status = QString::fromLatin1(status);
    value.partySize = party;
    return value;
}

TEST(BookingDayList, FiltersFiguresAndHolds)
{
    const QList<api::BookingView> day{booking("a", "confirmed", 4), booking("b", "completed", 2),
                                      booking("c", "seated", 3), booking("d", "no_show"),
                                      booking("e", "cancelled")};
    EXPECT_EQ(filterBookings(day, QStringLiteral("all")).size(), 5);
    // Of the five statuses, confirmed and seated count as active.
    EXPECT_EQ(filterBookings(day, QStringLiteral("active")).size(), 2);
    EXPECT_EQ(filterBookings(day, QStringLiteral("no_show")).front().id, QStringLiteral("d"));
    EXPECT_EQ(DayTotals::of(day), (DayTotals{5, 5, 1, 1}));

    // Both limits are tested at the exact instant: the hold already applies at heldFrom, while
    // lateness begins one millisecond after startsAt. Seating the guest ends the hold though
    // heldFrom is unchanged.
    const api::ApiDateTime now = api::ApiDateTime(milliseconds(utcMs(2024, 1, 10, 18, 0)));
    api::BookingView held = booking("h", "confirmed");
    held.heldFrom = now;
    held.startsAt = now;
    EXPECT_TRUE(isHeldBooking(held, now));
    EXPECT_FALSE(isLateBooking(held, now));
    EXPECT_TRUE(isLateBooking(held, now + milliseconds(1)));
    held.status = QStringLiteral("seated");
    EXPECT_FALSE(isHeldBooking(held, now));
}

} // namespace
} // namespace velto::bookings
