/*
 * Converts between instants, calendar fields, wall clocks in a zone and date texts, largely by the
 * conventions of JavaScript's Date. Calendar arithmetic goes through normalisedDays, which rolls
 * months and days that are out of range. Questions about zones go to the TimePort passed in; a
 * zone it does not know is asked again as kFallbackZone, and PortStateError is thrown if that
 * fails too. Month parameters named month0 count from 0, while CivilFields counts months from 1.
 */
#include "state/format/time_zones.h"

#include "state/ports/time.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <boost/json/value.hpp>
#include <date/date.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace velto::state {

namespace {

// The limit of a JavaScript time value: 100 million days on either side of 1970, in milliseconds.
constexpr double kMaxDateMillis = 8'640'000'000'000'000.0;

// Rounds toward minus infinity, where C++ division rounds toward zero. For month -1 that matters:
// -1 / 12 is 0, but the floor is -1, the year before. The divisor must not be 0.
std::int64_t floorDivide(std::int64_t value, std::int64_t divisor)
{
    std::int64_t quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0)))
        --quotient;
    return quotient;
}

// Accepts any month and day and carries the excess over. Month0 12 gives a shift of 1 and month 1;
// month0 -1 gives a shift of -1 and month 12.
date::sys_days normalisedDays(int year, int month0, int day)
{
    const std::int64_t yearShift = floorDivide(month0, 12);
    const int month = int(month0 - yearShift * 12) + 1;
    const date::year_month_day first{date::year{int(year + yearShift)},
                                     date::month{unsigned(month)}, date::day{1}};
    // The day is added as a count from the first of the month, never put into the calendar date
    // itself, so 30 February 2024 becomes 1 February plus 29 days, which is 1 March.
    return date::sys_days{first} + date::days{day - 1};
}

// Reads an ISO-like date with optional time and zone, and gives nothing if the shape does not fit.
// The pattern limits the number of digits, not their range: hour 24 passes and is added as a
// duration, landing on midnight of the next day.
std::optional<Instant> parseIsoText(const QString &text)
{
    // Static, so the pattern is compiled once. The time groups are nested: seconds can only follow
    // minutes, and minutes only an hour. Groups 1 to 7 run from year to fraction, and 8 is the
    // zone.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?[0-9]{4,6})-?([0-9]{2})-?([0-9]{2})(?:[T ]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2})(?:[.,]([0-9]+))?)?)?)?)"
        R"(\s*(Z|z|[+-][0-9]{2}(?::?[0-9]{2})?)?$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int year = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const int day = match.captured(3).toInt();
    const bool hasTime = match.capturedLength(4) > 0;
    const int hour = hasTime ? match.captured(4).toInt() : 0;
    const int minute = match.capturedLength(5) ? match.captured(5).toInt() : 0;
    const int second = match.capturedLength(6) ? match.captured(6).toInt() : 0;
    QString fraction = match.captured(7);
    // Brings the fraction to exactly six digits, so that it counts microseconds: "5" becomes
    // 500000, further digits are cut, and a missing fraction becomes 0.
    fraction = fraction.left(6).leftJustified(6, QLatin1Char('0'));
    const std::int64_t micros = fraction.toLongLong();
    const QString zone = match.captured(8);

    const auto days = normalisedDays(year, month - 1, day);
    Instant value = Instant{days.time_since_epoch()} + std::chrono::hours(hour)
                    + std::chrono::minutes(minute) + std::chrono::seconds(second)
                    + std::chrono::microseconds(micros);
    if (zone.isEmpty()) {
        if (!hasTime)
            return value;
        // A time without a zone designator is the machine's local time.
        const auto wall = civilFields(value);
        // Built from the fields of the computed value, not the captured ones, so a day that rolled
        // over is a real date for QDate. Only the offset in force at that time is taken from it.
        const QDateTime local(QDate(wall.year, wall.month, wall.day),
                              QTime(wall.hour, wall.minute, wall.second), Qt::LocalTime);
        const std::int64_t offsetSeconds = local.offsetFromUtc();
        return value - std::chrono::seconds(offsetSeconds);
    }
    if (zone == QLatin1String("Z") || zone == QLatin1String("z"))
        return value;
    // The offset is how far the written time is ahead of UTC, so it is taken off: 12:00+02:00 is
    // 10:00Z. A minus sign turns this into an addition.
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    QString digits = zone.mid(1);
    // Without the colon "+05:30" and "+0530" read the same; "+05" leaves two digits and so no
    // minutes.
    digits.remove(QLatin1Char(':'));
    const int offsetHours = digits.left(2).toInt();
    const int offsetMinutes = digits.size() >= 4 ? digits.mid(2, 2).toInt() : 0;
    return value - sign * (std::chrono::hours(offsetHours) + std::chrono::minutes(offsetMinutes));
}

} // namespace

std::int64_t floorMillis(Instant instant)
{
    // Floors instead of cutting toward zero, so times before 1970 also go to the earlier
    // millisecond.
    return std::chrono::floor<std::chrono::milliseconds>(instant).time_since_epoch().count();
}

Instant instantFromMillis(std::int64_t epochMs)
{
    return Instant{std::chrono::milliseconds(epochMs)};
}

CivilFields civilFields(Instant value)
{
    // Flooring to the day keeps the time within it from being negative, even before 1970; the
    // divisions below rely on that. They also rely on Instant counting microseconds. What is left
    // below a millisecond is dropped.
    const auto dayPoint = std::chrono::floor<date::days>(value);
    const date::year_month_day ymd{dayPoint};
    const auto inDay = value - dayPoint;
    const auto totalMicros = inDay.count();
    CivilFields fields;
    fields.year = int(ymd.year());
    fields.month = int(unsigned(ymd.month()));
    fields.day = int(unsigned(ymd.day()));
    fields.hour = int(totalMicros / 3'600'000'000LL);
    fields.minute = int(totalMicros / 60'000'000LL % 60);
    fields.second = int(totalMicros / 1'000'000LL % 60);
    fields.millisecond = int(totalMicros / 1000 % 1000);
    return fields;
}

std::string normalisedDateText(int year, int month0, int day)
{
    const date::year_month_day ymd{normalisedDays(year, month0, day)};
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()));
    return buffer;
}

Instant utcDate(int year, int month0, int day)
{
    return Instant{normalisedDays(year, month0, day).time_since_epoch()};
}

// Returns a shifted instant whose UTC fields show the zone's wall clock. It is meant for reading
// fields, not as a point in time: converting it again would add the offset twice.
Instant inZone(TimePort &rules, Instant instant, const std::string &zone)
{
    const std::int64_t millis = floorMillis(instant);
    auto parts = rules.localParts(millis, zone);
    if (!parts)
        parts = rules.localParts(millis, kFallbackZone);
    if (!parts)
        throw PortStateError("Cannot read the local time: the rules do not know Africa/Cairo");
    int year = 0;
    int month = 0;
    int day = 0;
    // The port writes the month from 1, while utcDate takes it from 0, hence the subtraction
    // below.
    std::sscanf(parts->date.c_str(), "%d-%d-%d", &year, &month, &day);
    const auto utc = civilFields(instant);
    // The port supplies only hour and minute. Seconds and milliseconds come from the UTC fields,
    // which fits zones whose offset is a whole number of minutes; microseconds are lost.
    return utcDate(year, month - 1, day) + std::chrono::hours(parts->hour)
           + std::chrono::minutes(parts->minute) + std::chrono::seconds(utc.second)
           + std::chrono::milliseconds(utc.millisecond);
}

QString isoString(Instant instant)
{
    const auto fields = civilFields(instant);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", fields.year,
                  fields.month, fields.day, fields.hour, fields.minute, fields.second,
                  fields.millisecond);
    return QString::fromLatin1(buffer);
}

// Has two ways to fail: a value that is not a date gives nullopt, while a finite number outside
// the date range throws. An Instant passes through unchanged, and kinds without a branch, such as
// a boolean, give nullopt.
std::optional<Instant> parseJsDate(const DateValue &value)
{
    const auto fromNumber = [](double number) -> std::optional<Instant> {
        // Must come before the cast below, which is undefined for NaN and infinity.
        if (!std::isfinite(number))
            return std::nullopt;
        const double whole = std::trunc(number);
        if (std::fabs(whole) > kMaxDateMillis)
            throw std::invalid_argument("Cannot read a date: the time value is out of range");
        return instantFromMillis(static_cast<std::int64_t>(whole));
    };
    if (const auto *instant = std::get_if<Instant>(&value))
        return *instant;
    if (const auto *number = std::get_if<double>(&value))
        return fromNumber(*number);
    if (const auto *integer = std::get_if<std::int64_t>(&value)) {
        // The same limit as kMaxDateMillis, written as integers so that the comparison needs no
        // conversion to double.
        if (*integer > 8'640'000'000'000'000LL || *integer < -8'640'000'000'000'000LL)
            throw std::invalid_argument("Cannot read a date: the time value is out of range");
        return instantFromMillis(*integer);
    }
    if (const auto *text = std::get_if<std::string>(&value)) {
        const QString trimmed = QString::fromStdString(*text).trimmed();
        static const QRegularExpression dateOnly(
            QStringLiteral(R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})$)"));
        // A plain date is tried first and is midnight UTC, whatever the machine's zone. Other
        // texts go on to the wider grammar.
        if (const auto match = dateOnly.match(trimmed); match.hasMatch()) {
            return utcDate(match.captured(1).toInt(), match.captured(2).toInt() - 1,
                           match.captured(3).toInt());
        }
        return parseIsoText(trimmed);
    }
    return std::nullopt;
}

// The strict form of parseJsDate for texts that must be a date: an empty or unreadable one throws,
// with the text quoted in the message.
Instant periodInstant(const QString &text)
{
    const auto instant = parseJsDate(DateValue{text.toStdString()});
    if (!instant)
        throw std::invalid_argument("Cannot read the period: \"" + text.toStdString()
                                    + "\" is not a date");
    return *instant;
}

bool isKnownTimezone(TimePort &rules, const std::string &zone)
{
    // The instant does not matter, so the epoch will do; what counts is whether the port answers
    // at all.
    return rules.localParts(0, zone).has_value();
}

// The opposite way to inZone: from a wall clock in a zone to the true instant. Midnight of 1
// February 2024 in Cairo gives 22:00Z on 31 January.
Instant wallClock(TimePort &rules, const std::string &zone, int year, int month0, int day, int hour,
                  int minute)
{
    // The port takes the date as text, so overflow is rolled first: month0 0 with day 32 is sent
    // as "2024-02-01".
    const std::string date = normalisedDateText(year, month0, day);
    auto millis = rules.localInstant(date, hour, minute, zone);
    if (!millis)
        millis = rules.localInstant(date, hour, minute, kFallbackZone);
    if (!millis)
        throw PortStateError("Cannot find the local time: the rules do not know Africa/Cairo");
    return instantFromMillis(*millis);
}

} // namespace velto::state
