/*
 * Checks which instants a named period or a pair of calendar days covers in a given time zone. The
 * current time is always passed in and the zone rules come from the fixture, so the results do not
 * hang on the machine's clock. Bounds are compared as UTC texts, where a period ends on the last
 * millisecond of its last day.
 */
#include "state/format/period_range.h"

#include "state/testing/time_port.h"

#include <gtest/gtest.h>

using namespace velto::state;

namespace {

// Dereferences the parsed date unchecked, so it may be given only texts that parseJsDate can read.
Instant rangeNow(const char *text)
{
    return *parseJsDate(DateValue{std::string(text)});
}

class PeriodRangeTest : public ::testing::Test
{
protected:
    velto::state::testing::TzTime rules;
    const std::string cairo = "Africa/Cairo";
    // Noon in Cairo, which is two hours ahead of UTC on this date.
    Instant noon = rangeNow("2024-03-01T10:00:00Z");
};

TEST_F(PeriodRangeTest, PresetsInCairo)
{
    // Cairo's 1 March begins at 22:00Z on 29 February, 2024 being a leap year. Today counts as one
    // of the days: the last seven run from 24 February to 1 March, and the last thirty from 1
    // February.
    struct Case
    {
        ScopePreset preset;
        const char *from;
        const char *to;
    } cases[] = {
        {ScopePreset::Today, "2024-02-29T22:00:00.000Z", "2024-03-01T21:59:59.999Z"},
        {ScopePreset::Yesterday, "2024-02-28T22:00:00.000Z", "2024-02-29T21:59:59.999Z"},
        {ScopePreset::Last7Days, "2024-02-23T22:00:00.000Z", "2024-03-01T21:59:59.999Z"},
        {ScopePreset::Last30Days, "2024-01-31T22:00:00.000Z", "2024-03-01T21:59:59.999Z"},
        // On the first of a month, month to date is today.
        {ScopePreset::MonthToDate, "2024-02-29T22:00:00.000Z", "2024-03-01T21:59:59.999Z"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rangeForPreset(rules, c.preset, cairo, noon), PeriodRange(c.from, c.to))
            << presetWire(c.preset).toStdString();
    }
    // Custom names no days of its own, so there is no range to work out and the call throws.
    EXPECT_THROW((void)rangeForPreset(rules, ScopePreset::Custom, cairo, noon),
                 std::invalid_argument);
}

TEST_F(PeriodRangeTest, TodayFollowsTheBusinessZoneNotUtc)
{
    // 23:30Z on 1 March is already 01:30 on 2 March in Cairo, so today is the second.
    EXPECT_EQ(rangeForPreset(rules, ScopePreset::Today, cairo, rangeNow("2024-03-01T23:30:00Z")),
              PeriodRange("2024-03-01T22:00:00.000Z", "2024-03-02T21:59:59.999Z"));
}

TEST_F(PeriodRangeTest, ClockChangeDaysAreShortOrLong)
{
    // Gives minutes, in spite of its name. The end is one millisecond short of the next midnight;
    // without adding it back, the cast would cut a 1380-minute day to 1379.
    const auto hoursOf = [](const PeriodRange &range) {
        return std::chrono::duration_cast<std::chrono::minutes>(
                   range.toInstant() - range.fromInstant() + std::chrono::milliseconds(1))
            .count();
    };
    // Europe/Berlin: clocks go forward on 31 March 2024 and back on 27 October 2024.
    const auto spring = rangeForPreset(rules, ScopePreset::Today, "Europe/Berlin",
                                       rangeNow("2024-03-31T12:00:00Z"));
    const auto autumn = rangeForPreset(rules, ScopePreset::Today, "Europe/Berlin",
                                       rangeNow("2024-10-27T12:00:00Z"));
    EXPECT_EQ(hoursOf(spring), 23 * 60);
    EXPECT_EQ(hoursOf(autumn), 25 * 60);
}

TEST_F(PeriodRangeTest, CustomDays)
{
    const CalendarDay first{2024, 3, 1};
    EXPECT_EQ(customDaysRange(rules, cairo, first, first),
              rangeForPreset(rules, ScopePreset::Today, cairo, noon));
    // Days given in the wrong order are not swapped: the range comes back with its end before its
    // start.
    const auto swapped = customDaysRange(rules, cairo, {2024, 3, 5}, {2024, 3, 1});
    EXPECT_LT(swapped.toInstant(), swapped.fromInstant());
    EXPECT_EQ(customDaysRange(rules, cairo, {2024, 3, 1}, {2024, 3, 1}).toString(),
              "PeriodRange(2024-02-29T22:00:00.000Z, 2024-03-01T21:59:59.999Z)");
}

TEST(PeriodRangeValueTest, WireTextsAndParsing)
{
    EXPECT_EQ(presetFromWire(QString("7d")), ScopePreset::Last7Days);
    EXPECT_EQ(presetFromWire(QString("mtd")), ScopePreset::MonthToDate);
    EXPECT_EQ(presetFromWire(QString("week")), std::nullopt);
    EXPECT_EQ(presetFromWire(std::nullopt), std::nullopt);
    EXPECT_EQ(presetLabelKey(ScopePreset::Last7Days), "scope.preset.7d");
    // A range can be built from any text; it is read as a date only when an instant is asked for,
    // and that is when it throws.
    EXPECT_THROW((void)PeriodRange("bad", "x").fromInstant(), std::invalid_argument);
}

} // namespace
