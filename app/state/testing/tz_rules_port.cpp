/*
 * Answers zone questions for the rules port from the date library's zone database. Instants become
 * local parts in localParts, which businessDate reuses; local dates become instants in dayBounds
 * and localInstant, which share resolveLocal and so its handling of missing and repeated times.
 * Zone and date are looked up anew on each call, and a failure of either gives nullopt. The only
 * state kept is the calls counter.
 */
#include "state/testing/tz_rules_port.h"

#include <date/date.h>
#include <date/tz.h>

#include <cstdio>

namespace velto::state::testing {

namespace {

// Turns the exception for an unknown zone name into nullptr, which callers test before use. The
// library keeps ownership of the zone.
const date::time_zone *findZone(const std::string &zone)
{
    try {
        return date::locate_zone(zone);
    } catch (const std::exception &) {
        return nullptr;
    }
}

std::optional<date::year_month_day> parseDay(const std::string &text)
{
    int y = 0;
    unsigned m = 0;
    unsigned d = 0;
    // sscanf asks for no zero padding and stops after the day, so 2024-3-5 and 2024-03-05T10:00
    // both read as 5 March.
    if (std::sscanf(text.c_str(), "%d-%u-%u", &y, &m, &d) != 3)
        return std::nullopt;
    date::year_month_day day{date::year{y}, date::month{m}, date::day{d}};
    // Refuses dates the calendar lacks, such as 2023-02-29.
    if (!day.ok())
        return std::nullopt;
    return day;
}

std::string dayText(date::year_month_day day)
{
    char buffer[16];
    // Zero padding gives 2024-03-05, so texts of four-digit years sort in date order.
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", int(day.year()), unsigned(day.month()),
                  unsigned(day.day()));
    return buffer;
}

// Returns the first existing minute at or after the local time. Where midnight is skipped and the
// day begins at 01:00, 00:00 resolves after 60 steps.
std::optional<std::int64_t> resolveLocal(const date::time_zone *tz, date::local_seconds local)
{
    for (int step = 0; step <= 180; ++step) {
        const auto candidate = local + std::chrono::minutes(step);
        const auto info = tz->get_info(candidate);
        if (info.result == date::local_info::nonexistent)
            continue;
        // At UTC+2, local 00:00 less the offset is 22:00 UTC of the day before. For a repeated
        // hour, first holds the offset of the earlier pass.
        const auto sys = date::sys_seconds{candidate.time_since_epoch()} - info.first.offset;
        return std::chrono::duration_cast<std::chrono::milliseconds>(sys.time_since_epoch())
            .count();
    }
    return std::nullopt;
}

} // namespace

std::optional<LocalParts> TzRulesPort::localParts(std::int64_t epochMs, const std::string &zone)
{
    ++calls;
    const auto *tz = findZone(zone);
    if (!tz)
        return std::nullopt;
    const date::sys_time<std::chrono::milliseconds> instant{std::chrono::milliseconds(epochMs)};
    const auto local = tz->to_local(instant);
    // Rounding down, not toward zero, gives an instant before 1970 its proper date and a time of
    // day from 00:00.
    const auto dayPoint = date::floor<date::days>(local);
    const date::hh_mm_ss clock{local - dayPoint};
    return LocalParts{dayText(date::year_month_day{dayPoint}), int(clock.hours().count()),
                      int(clock.minutes().count())};
}

std::optional<DayBounds> TzRulesPort::dayBounds(const std::string &date, const std::string &zone)
{
    ++calls;
    const auto *tz = findZone(zone);
    const auto day = parseDay(date);
    if (!tz || !day)
        return std::nullopt;
    const date::local_seconds start{date::local_days{*day}.time_since_epoch()};
    const auto first = resolveLocal(tz, start);
    // Resolved separately from the first bound, so each midnight uses the offset in force at that
    // moment; a spring change can leave 23 hours between them.
    const auto next = resolveLocal(tz, start + date::days{1});
    if (!first || !next)
        return std::nullopt;
    return DayBounds{*first, *next};
}

// The count goes up once, inside localParts.
std::optional<std::string> TzRulesPort::businessDate(std::int64_t epochMs, const std::string &zone)
{
    auto parts = localParts(epochMs, zone);
    if (!parts)
        return std::nullopt;
    return parts->date;
}

std::optional<std::int64_t> TzRulesPort::localInstant(const std::string &date, int hour, int minute,
                                                      const std::string &zone)
{
    ++calls;
    const auto *tz = findZone(zone);
    const auto day = parseDay(date);
    if (!tz || !day)
        return std::nullopt;
    // Minutes past 59 or hours past 23 carry over: 23:90 becomes 00:30 of the next day.
    const date::local_seconds local{date::local_days{*day}.time_since_epoch()
                                    + std::chrono::hours(hour) + std::chrono::minutes(minute)};
    return resolveLocal(tz, local);
}

// Hands over the same port the object exposes, so calls made through the provider show up in its
// counter.
platform::Override TzRules::provided() const
{
    return rulesPortProvider.overrideWithValue(port);
}

} // namespace velto::state::testing
