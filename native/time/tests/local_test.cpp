/*
 * Checks the calendar functions with tables of literal cases, then with a day-by-day sweep over
 * eleven years in three zones. The table tests compare whether an answer exists before they
 * compare its value, so a refusal is checked as strictly as a result. Many expected instants come
 * from utc_ms, which relies on days_from_civil, and the literal day numbers in the round-trip test
 * anchor that function. Zone results depend on the tz database the tests run against.
 */
#include "time/local.h"

#include <gtest/gtest.h>

namespace velto::time {
namespace {

constexpr int64_t kHourMs = 3600 * 1000;

// Turns a UTC wall time into epoch milliseconds: 2025-01-01 22:00 is day 20089, so (20089 * 86400
// + 79200) * 1000 = 1735768800000. No zone lookup takes part, so expected values stay independent
// of the zone rules being tested.
int64_t utc_ms(int64_t year, unsigned month, unsigned day, int64_t hour = 0, int64_t minute = 0)
{
    return (days_from_civil({year, month, day}) * 86400 + hour * 3600 + minute * 60) * 1000;
}

TEST(TimeDates, ParseAndFormat)
{
    struct Row
    {
        const char *text;
        // None means parse_date must refuse the text; otherwise this is the normalised spelling,
        // as when 2024-1-5 comes back as 2024-01-05.
        std::optional<const char *> formatted;
    };
    const Row rows[] = {
        {"2025-03-10", "2025-03-10"},    {"2024-02-29", "2024-02-29"},
        {"2023-02-29", std::nullopt},    {"2024-13-01", std::nullopt},
        {"2024-00-10", std::nullopt},    {"2024-1-5", "2024-01-05"},
        {"0001-01-01", "0001-01-01"},    {"-0044-03-15", "-0044-03-15"},
        {"12345-01-01", "+12345-01-01"}, {"", std::nullopt},
        {"2024-01-01 ", std::nullopt},   {"2024/01/01", std::nullopt},
        {"2024-01-001", std::nullopt},   {"x2024-01-01", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        const auto parsed = parse_date(row.text);
        // A mismatch ends the whole test here, so row.formatted is dereferenced below just when
        // both sides hold a value.
        ASSERT_EQ(parsed.has_value(), row.formatted.has_value());
        if (parsed) {
            EXPECT_EQ(format_date(*parsed), *row.formatted);
        }
    }
}

TEST(TimeDates, CivilDaysRoundTrip)
{
    EXPECT_EQ(days_from_civil({1970, 1, 1}), 0);
    EXPECT_EQ(days_from_civil({1969, 12, 31}), -1);
    EXPECT_EQ(days_from_civil({2025, 3, 10}), 20157);
    // The range runs from about year -220 to 4160. A step of 997 days, a prime, makes the samples
    // land on varying months and weekdays on both sides of the epoch.
    for (int64_t day = -800000; day <= 800000; day += 997) {
        EXPECT_EQ(days_from_civil(civil_from_days(day)), day);
    }
}

TEST(TimeBusinessDate, Cases)
{
    struct Row
    {
        const char *name;
        const char *zone;
        int64_t at_ms;
        std::optional<const char *> expected;
    };
    // Cairo is two hours ahead in January, so its midnight is 22:00 UTC of the day before. New
    // York is four hours behind in July, so 03:00 UTC on 1 July is still 23:00 on 30 June.
    const Row rows[] = {
        {"cairo just before local midnight", "Africa/Cairo", utc_ms(2025, 1, 1, 22) - 1,
         "2025-01-01"},
        {"cairo at local midnight", "Africa/Cairo", utc_ms(2025, 1, 1, 22), "2025-01-02"},
        {"floor division of -1 ms", "UTC", -1, "1969-12-31"},
        {"zone name in other case", "africa/cairo", 0, std::nullopt},
        {"unknown zone", "Mars/Olympus", 0, std::nullopt},
        {"empty zone", "", 0, std::nullopt},
        {"the machine's own zone file", "localtime", 0, std::nullopt},
        {"a path", "Africa/../Africa/Cairo", 0, std::nullopt},
        {"a link name", "US/Eastern", 0, "1969-12-31"},
        {"out of range instant", "UTC", INT64_MIN, std::nullopt},
        {"out of range instant high", "UTC", INT64_MAX, std::nullopt},
        {"new york evening", "America/New_York", utc_ms(2025, 7, 1, 3), "2025-06-30"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto got = business_date(row.zone, row.at_ms);
        ASSERT_EQ(got.has_value(), row.expected.has_value());
        if (got) {
            EXPECT_EQ(*got, *row.expected);
        }
    }
}

TEST(TimeDayBounds, Cases)
{
    // Day 20157 times 86400000 gives the start; the end is exclusive and equals the start of the
    // next day.
    EXPECT_EQ(day_bounds("UTC", "2025-03-10"), (DayBounds{1741564800000, 1741651200000}));
    EXPECT_FALSE(day_bounds("UTC", "2025-02-30"));
    EXPECT_FALSE(day_bounds("Nowhere/City", "2025-03-10"));

    // Cairo: clocks jump from 00:00 to 01:00 on 2023-04-28 (+2 to +3).
    const auto spring = day_bounds("Africa/Cairo", "2023-04-28");
    ASSERT_TRUE(spring);
    // Local 00:00 does not exist on this day, so the day starts at the jump itself, which clocks
    // show as 01:00.
    EXPECT_EQ(spring->start_ms, utc_ms(2023, 4, 27, 22));
    EXPECT_EQ(local_parts("Africa/Cairo", spring->start_ms), (LocalParts{"2023-04-28", 1, 0}));
    EXPECT_EQ(spring->end_ms - spring->start_ms, 23 * kHourMs);

    // Cairo: clocks go back from 24:00 to 23:00 on the night of 2023-10-26.
    const auto autumn = day_bounds("Africa/Cairo", "2023-10-26");
    ASSERT_TRUE(autumn);
    // The day starts at 21:00 UTC on the 25th (+3) and ends at 22:00 UTC on the 26th (+2), hence
    // 25 hours.
    EXPECT_EQ(autumn->end_ms - autumn->start_ms, 25 * kHourMs);

    const auto london = day_bounds("Europe/London", "2024-03-31");
    ASSERT_TRUE(london);
    EXPECT_EQ(london->end_ms - london->start_ms, 23 * kHourMs);
}

TEST(TimeLocalInstant, Cases)
{
    struct Row
    {
        const char *name;
        const char *zone;
        const char *date;
        uint32_t hour;
        uint32_t minute;
        std::optional<int64_t> expected;
    };
    // Inside a gap the offset before the jump applies: New York 02:30 is read at -5, giving 07:30
    // UTC, which clocks show as 03:30. In an overlap the earlier instant wins: 01:30 read at -4 is
    // 05:30 UTC.
    const Row rows[] = {
        {"inside a midnight gap moves by the gap", "Africa/Cairo", "2023-04-28", 0, 30,
         utc_ms(2023, 4, 27, 22, 30)},
        {"start of a midnight gap", "Africa/Cairo", "2023-04-28", 0, 0, utc_ms(2023, 4, 27, 22)},
        {"ambiguous hour takes the summer offset", "Africa/Cairo", "2023-10-26", 23, 30,
         utc_ms(2023, 10, 26, 20, 30)},
        {"new york gap 02:30", "America/New_York", "2024-03-10", 2, 30, utc_ms(2024, 3, 10, 7, 30)},
        {"new york overlap 01:30", "America/New_York", "2024-11-03", 1, 30,
         utc_ms(2024, 11, 3, 5, 30)},
        {"hour 24 is next midnight", "UTC", "2025-03-10", 24, 0, utc_ms(2025, 3, 11)},
        {"minutes past 59 carry", "UTC", "2025-03-10", 1, 125, utc_ms(2025, 3, 10, 3, 5)},
        // 4e9 hours run past the calendar, so the date's own midnight answers.
        {"hour beyond the calendar", "UTC", "2025-03-10", 4000000000U, 0, utc_ms(2025, 3, 10)},
        {"unknown zone", "Africa/Atlantis", "2025-03-10", 0, 0, std::nullopt},
        {"bad date", "UTC", "2025-3-32", 0, 0, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto got = local_instant(row.zone, row.date, row.hour, row.minute);
        ASSERT_EQ(got.has_value(), row.expected.has_value());
        if (got) {
            EXPECT_EQ(*got, *row.expected);
        }
    }
    // The clock reaches 24:00 and falls back to 23:00, so hour 24 must resolve as the next date's
    // midnight at +2, not as 21:00 UTC at +3.
    EXPECT_EQ(local_instant("Africa/Cairo", "2023-10-26", 24, 0),
              local_instant("Africa/Cairo", "2023-10-27", 0, 0));
}

TEST(TimeLocalParts, Cases)
{
    EXPECT_EQ(local_parts("UTC", 1741651199999), (LocalParts{"2025-03-10", 23, 59}));
    EXPECT_EQ(local_parts("UTC", -1), (LocalParts{"1969-12-31", 23, 59}));
    EXPECT_EQ(local_parts("Asia/Kolkata", 0), (LocalParts{"1970-01-01", 5, 30}));
    EXPECT_FALSE(local_parts("utc", 0));
}

TEST(TimeWeekStart, Cases)
{
    struct Row
    {
        const char *date;
        std::optional<const char *> expected;
    };
    // Weeks start on Saturday: 2024-01-06 is one and maps to itself, while Friday 2024-01-12 still
    // belongs to it.
    const Row rows[] = {
        {"2024-01-01", "2023-12-30"}, {"2024-01-06", "2024-01-06"}, {"2024-01-07", "2024-01-06"},
        {"2024-01-12", "2024-01-06"}, {"2024-13-01", std::nullopt}, {"1970-01-01", "1969-12-27"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.date);
        const auto got = week_start(row.date);
        ASSERT_EQ(got.has_value(), row.expected.has_value());
        if (got) {
            EXPECT_EQ(*got, *row.expected);
        }
    }
}

// Day bounds of consecutive days must tile time, and each day's start must read back as the
// day's own date and as its own local instant.
TEST(TimeSweep, DaysTileTimeInEachZone)
{
    for (const char *zone : {"Africa/Cairo", "Europe/London", "America/New_York"}) {
        SCOPED_TRACE(zone);
        const int64_t first = days_from_civil({2020, 1, 1});
        const int64_t last = days_from_civil({2030, 12, 31});
        std::optional<int64_t> previous_end;
        int failures = 0;
        // Stops after five bad days per zone so that a systematic error does not flood the report.
        for (int64_t day = first; day <= last && failures < 5; ++day) {
            const CivilDate date = civil_from_days(day);
            const auto bounds = time_day_bounds(zone, date);
            ASSERT_TRUE(bounds);
            const int64_t length = bounds->end_ms - bounds->start_ms;
            bool ok = length >= 22 * kHourMs && length <= 26 * kHourMs;
            // The first day has no predecessor to join up with, so the check is skipped there.
            ok = ok && (!previous_end || *previous_end == bounds->start_ms);
            ok = ok && time_local_date(zone, bounds->start_ms) == date;
            ok = ok && time_local_date(zone, bounds->end_ms - 1) == date;
            ok = ok && time_local_instant(zone, date, 0, 0) == bounds->start_ms;
            // Where midnight is skipped the start reads as 01:00, and both 00:00 and 01:00 must
            // lead back to the same instant.
            const auto parts = time_local_parts(zone, bounds->start_ms);
            ok = ok && parts
                 && time_local_instant(zone, date, parts->hour, parts->minute) == bounds->start_ms;
            if (!ok) {
                ++failures;
                ADD_FAILURE() << "day " << format_date(date);
            }
            previous_end = bounds->end_ms;
        }
    }
}

} // namespace
} // namespace velto::time
