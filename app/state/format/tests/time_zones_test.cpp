/*
 * Checks the conversions between instants, wall clocks in a zone and date texts, including the
 * answers to bad input. Most tests use the fixture's zone rules; one goes without them to show
 * when their absence is noticed. Expected instants are built with utcDate or read from ISO text,
 * and months passed as numbers count from 0.
 */
#include "state/format/time_zones.h"

#include "state/format/dash_format.h"
#include "state/ports/time.h"
#include "state/testing/time_port.h"

#include "platform/provider_container.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using namespace velto::state;
using namespace std::chrono;

namespace {

// For texts known to be readable only, as the result is dereferenced without a check.
Instant at(const char *text)
{
    return *parseJsDate(DateValue{std::string(text)});
}

class TimeZonesTest : public ::testing::Test
{
protected:
    velto::state::testing::TzTime rules;
};

TEST_F(TimeZonesTest, InZoneGivesCairoWallClock)
{
    // The result carries Cairo's wall clock in its UTC fields, so the text ends in Z though it
    // shows local time. An hour later, in the next check, the local day has moved on to 2 March.
    EXPECT_EQ(isoString(inZone(rules, at("2024-03-01T21:30:15.250Z"), "Africa/Cairo")),
              "2024-03-01T23:30:15.250Z");
    EXPECT_EQ(isoString(inZone(rules, at("2024-03-01T22:30:15.250Z"), "Africa/Cairo")),
              "2024-03-02T00:30:15.250Z");
    // An unknown zone behaves as Cairo.
    EXPECT_EQ(inZone(rules, at("2024-03-01T22:30:15.250Z"), "Mars/Olympus"),
              inZone(rules, at("2024-03-01T22:30:15.250Z"), "Africa/Cairo"));
    EXPECT_FALSE(isKnownTimezone(rules, "Mars/Olympus"));
    EXPECT_TRUE(isKnownTimezone(rules, "Africa/Cairo"));
}

TEST_F(TimeZonesTest, NegativeInstantsFloorToTheEarlierMillisecond)
{
    // -1500 microseconds is -1.5 ms. Flooring gives -2, where plain integer division would give
    // -1, and two milliseconds before 1970 end in .998.
    const Instant before = Instant{microseconds(-1500)};
    EXPECT_EQ(floorMillis(before), -2);
    EXPECT_EQ(isoString(before), "1969-12-31T23:59:59.998Z");
}

TEST_F(TimeZonesTest, IsoStringPadsYearAndDropsMicroseconds)
{
    const Instant early = utcDate(987, 0, 1);
    EXPECT_TRUE(isoString(early).startsWith("0987-01-01T"));
    // 123456 microseconds print as .123; the remaining 456 are cut, not rounded.
    const Instant fraction = utcDate(2024, 0, 1) + seconds(5) + microseconds(123456);
    EXPECT_EQ(isoString(fraction), "2024-01-01T00:00:05.123Z");
}

TEST_F(TimeZonesTest, ParseJsDateTable)
{
    // Month 2 is March here: February 2024 has 29 days, so the 30th rolls over to 1 March instead
    // of being refused.
    EXPECT_EQ(parseJsDate(DateValue{std::string("2024-02-30")}), utcDate(2024, 2, 1));
    EXPECT_EQ(parseJsDate(DateValue{std::string("  2024-02-30 ")}), utcDate(2024, 2, 1));
    EXPECT_EQ(parseJsDate(DateValue{std::string("2024-03-01T10:00:00.500Z")}),
              utcDate(2024, 2, 1) + hours(10) + milliseconds(500));
    EXPECT_EQ(parseJsDate(DateValue{std::string("2024-03-01T12:00:00+02:00")}),
              utcDate(2024, 2, 1) + hours(10));
    EXPECT_EQ(parseJsDate(DateValue{std::string("yesterday")}), std::nullopt);
    // Only Latin digits make a date; Arabic-Indic digits are not read as some other day.
    EXPECT_EQ(
        parseJsDate(DateValue{std::string("\u0662\u0660\u0662\u0664-\u0660\u0663-\u0660\u0661")}),
        std::nullopt);
    EXPECT_EQ(parseJsDate(DateValue{std::string("2024-03-01T\u0661\u0660:00:00Z")}), std::nullopt);
    EXPECT_EQ(parseJsDate(DateValue{1.7e12}), instantFromMillis(1'700'000'000'000));
    // Fractions of a millisecond are cut toward zero.
    EXPECT_EQ(parseJsDate(DateValue{1.9}), instantFromMillis(1));
    EXPECT_EQ(parseJsDate(DateValue{std::numeric_limits<double>::infinity()}), std::nullopt);
    EXPECT_EQ(parseJsDate(DateValue{std::numeric_limits<double>::quiet_NaN()}), std::nullopt);
    EXPECT_EQ(parseJsDate(DateValue{true}), std::nullopt);
    EXPECT_EQ(parseJsDate(DateValue{OtherDateValue{}}), std::nullopt);
    EXPECT_EQ(parseJsDate(DateValue{}), std::nullopt);
    // A finite number beyond the limit of 8.64e15 throws, while infinity and NaN above merely give
    // no date.
    EXPECT_THROW((void)parseJsDate(DateValue{9e15}), std::invalid_argument);
    const Instant same = utcDate(2020, 0, 1);
    EXPECT_EQ(parseJsDate(DateValue{same}), same);
}

TEST_F(TimeZonesTest, WallClockNormalisesAndFallsBack)
{
    // Day 32 of January is 1 February; midnight in Cairo is 22:00Z the day before.
    EXPECT_EQ(isoString(wallClock(rules, "Africa/Cairo", 2024, 0, 32)), "2024-01-31T22:00:00.000Z");
    EXPECT_EQ(wallClock(rules, "Nowhere/Zone", 2024, 0, 32),
              wallClock(rules, "Africa/Cairo", 2024, 0, 32));
    // Month 12 is January of the next year. In the next line month -1 is December 2023, and its
    // day 0 is the day before the first, 30 November.
    EXPECT_EQ(normalisedDateText(2024, 12, 1), "2025-01-01");
    EXPECT_EQ(normalisedDateText(2024, -1, 0), "2023-11-30");
}

TEST(TimeZonesNoPortTest, ZoneCallsRaiseUntilStartUpProvidesTheRules)
{
    // A formatter made without the rules raises on the first zone question, not before.
    const DashFormat bare("en", "Africa/Cairo", nullptr);
    // Number formatting asks nothing of the zone rules, so it works with a null port.
    EXPECT_EQ(bare.fmtNumber(12), "12");
    EXPECT_THROW((void)bare.zoneNow(), PortStateError);
    // A fresh container in which nobody has supplied the time port, so reading its provider must
    // throw.
    velto::platform::ProviderContainer container;
    EXPECT_THROW((void)container.read(timePortProvider), std::logic_error);
}

TEST_F(TimeZonesTest, PeriodInstantReadsIsoTextAndRefusesTheRest)
{
    EXPECT_EQ(periodInstant(QStringLiteral("2026-03-01T10:00:00Z")), at("2026-03-01T10:00:00Z"));
    // A date without a time is midnight UTC, not midnight in the business zone.
    EXPECT_EQ(periodInstant(QStringLiteral("2026-03-01")), at("2026-03-01T00:00:00Z"));
    EXPECT_THROW((void)periodInstant(QStringLiteral("not a date")), std::invalid_argument);
    EXPECT_THROW((void)periodInstant(QString()), std::invalid_argument);
}

} // namespace
