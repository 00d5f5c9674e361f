/*
 * Converts between epoch milliseconds and local dates and times using the date library's zone
 * database. localParts goes from instant to local time and businessDate keeps just its date;
 * dayBounds and localInstant go the other way, both through resolveLocal, so they treat clock
 * changes alike. weekStart is pure day arithmetic and needs no zone. An unknown zone or unreadable
 * date gives nullopt.
 */
#include "state/testing/time_port.h"

#include "state/testing/civil_day.h"

#include <date/date.h>
#include <date/tz.h>

#include <cstdio>

namespace velto::state::testing {

namespace {

// locate_zone throws for a name it does not know; nullptr stands for that here. The zone belongs
// to the library's database and must not be deleted.
const date::time_zone *findZone(const std::string &zone)
{
    try {
        return date::locate_zone(zone);
    } catch (const std::exception &) {
        return nullptr;
    }
}

// Read as the native rules read a day; years beyond the zone database's calendar are none.
std::optional<date::year_month_day> parseDay(const std::string &text)
{
    const auto civil = parseCivilDay(text);
    // The range is checked before the year is narrowed to int and handed to date::year, which
    // holds no more than this.
    if (!civil || civil->year < -32767 || civil->year > 32767)
        return std::nullopt;
    return date::year_month_day{date::year{int(civil->year)}, date::month{civil->month},
                                date::day{civil->day}};
}

std::string dayText(date::year_month_day day)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", int(day.year()), unsigned(day.month()),
                  unsigned(day.day()));
    return buffer;
}

// Tries the given time first, then each following minute until one exists. If clocks jump from
// 02:00 to 03:00, 02:30 takes 30 steps and resolves as 03:00. A gap that outlasts the steps gives
// nullopt.
std::optional<std::int64_t> resolveLocal(const date::time_zone *tz, date::local_seconds local)
{
    for (int step = 0; step <= 180; ++step) {
        const auto candidate = local + std::chrono::minutes(step);
        const auto info = tz->get_info(candidate);
        if (info.result == date::local_info::nonexistent)
            continue;
        // Local time less the offset is UTC. When a time occurs twice, first describes the earlier
        // occurrence, so that one is chosen.
        const auto sys = date::sys_seconds{candidate.time_since_epoch()} - info.first.offset;
        return std::chrono::duration_cast<std::chrono::milliseconds>(sys.time_since_epoch())
            .count();
    }
    return std::nullopt;
}

} // namespace

std::optional<LocalParts> TzTimePort::localParts(std::int64_t epochMs, const std::string &zone)
{
    ++calls;
    const auto *tz = findZone(zone);
    if (!tz)
        return std::nullopt;
    const date::sys_time<std::chrono::milliseconds> instant{std::chrono::milliseconds(epochMs)};
    const auto local = tz->to_local(instant);
    // floor rounds down even before 1970, which keeps the time of day from going negative.
    const auto dayPoint = date::floor<date::days>(local);
    const date::hh_mm_ss clock{local - dayPoint};
    return LocalParts{dayText(date::year_month_day{dayPoint}), int(clock.hours().count()),
                      int(clock.minutes().count())};
}

std::optional<DayBounds> TzTimePort::dayBounds(const std::string &date, const std::string &zone)
{
    ++calls;
    const auto *tz = findZone(zone);
    const auto day = parseDay(date);
    if (!tz || !day)
        return std::nullopt;
    const date::local_seconds start{date::local_days{*day}.time_since_epoch()};
    const auto first = resolveLocal(tz, start);
    // The end is the next day's own start, not the start plus 24 hours, so a day with a clock
    // change comes out shorter or longer.
    const auto next = resolveLocal(tz, start + date::days{1});
    if (!first || !next)
        return std::nullopt;
    return DayBounds{*first, *next};
}

// Has no count of its own: localParts adds the one call.
std::optional<std::string> TzTimePort::businessDate(std::int64_t epochMs, const std::string &zone)
{
    auto parts = localParts(epochMs, zone);
    if (!parts)
        return std::nullopt;
    return parts->date;
}

std::optional<std::int64_t> TzTimePort::localInstant(const std::string &date, int hour, int minute,
                                                     const std::string &zone)
{
    ++calls;
    const auto *tz = findZone(zone);
    const auto day = parseDay(date);
    if (!tz || !day)
        return std::nullopt;
    // Hour and minute are added as durations without a range check, so hour 24 means midnight of
    // the next day.
    const date::local_seconds local{date::local_days{*day}.time_since_epoch()
                                    + std::chrono::hours(hour) + std::chrono::minutes(minute)};
    return resolveLocal(tz, local);
}

// Steps back to the Saturday on or before the date. For 1970-01-01, day 0, sinceSaturday is 5 and
// the result is 1969-12-27.
std::optional<std::string> TzTimePort::weekStart(const std::string &date)
{
    ++calls;
    const auto day = parseCivilDay(date);
    if (!day)
        return std::nullopt;
    const std::int64_t number = civilDayNumber(*day);
    // 1970-01-01 was a Thursday, five days after a Saturday.
    const std::int64_t sinceSaturday = ((number + 5) % 7 + 7) % 7;
    return civilDayText(civilDayAt(number - sinceSaturday));
}

// The override shares this object's port, so the test can read calls on it afterwards.
platform::Override TzTime::provided() const
{
    return timePortProvider.overrideWithValue(port);
}

} // namespace velto::state::testing
