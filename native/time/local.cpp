/*
 * Converts between UTC instants in milliseconds and local dates and times, using the date
 * library's zone database and calendar arithmetic on days counted from 1970-01-01. A conversion
 * finds its zone by name, checks that the day is within the supported range and only then asks for
 * an offset. The functions at the end wrap the earlier ones, parsing or formatting dates as text.
 * An unknown zone, an unreadable date and a day out of range all give an empty optional, so
 * callers cannot tell them apart.
 */
#include "time/local.h"

#include <date/tz.h>

#include <charconv>
#include <limits>

namespace velto::time {
namespace {

using Seconds = std::chrono::seconds;
constexpr int64_t kSecondsPerDay = 86400;
// The zone database's year type stops at ±32767; a day of margin keeps offsets inside it.
constexpr int64_t kMinYear = -32767;
constexpr int64_t kMaxYear = 32767;

// C++ division truncates towards zero, which would put instants before 1970 in the wrong second or
// day: -1 / 86400 is 0, while the floor is -1.
int64_t floor_div(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

// For a positive b the result lies in 0 to b - 1, also for negative a: -1 modulo 86400 is 86399.
int64_t floor_mod(int64_t a, int64_t b)
{
    return a - floor_div(a, b) * b;
}

int64_t min_day()
{
    return days_from_civil({kMinYear, 1, 1}) + 1;
}
int64_t max_day()
{
    return days_from_civil({kMaxYear, 12, 31}) - 1;
}

bool day_in_range(int64_t days)
{
    return days >= min_day() && days <= max_day();
}

bool seconds_in_range(int64_t seconds)
{
    return day_in_range(floor_div(seconds, kSecondsPerDay));
}

const date::time_zone *find_zone(std::string_view name)
{
    // The system zone folder also holds the machine's own zone and the POSIX default rules
    // under these names; neither is a zone of the database.
    if (name.empty() || name == "localtime" || name == "posixrules") {
        return nullptr;
    }
    // The library reports an unknown name by throwing; callers here expect a null pointer instead.
    try {
        return date::locate_zone(name);
    } catch (const std::exception &) {
        return nullptr;
    }
}

// Offset in seconds of the zone at a UTC instant (in seconds).
int64_t offset_at(const date::time_zone *zone, int64_t utc_seconds)
{
    const auto info = zone->get_info(date::sys_seconds{Seconds{utc_seconds}});
    return info.offset.count();
}

// The instant of a local time: the only one, or the earlier of two; none in a gap.
std::optional<int64_t> resolve_local(const date::time_zone *zone, int64_t local_seconds)
{
    // When clocks go back, 01:30 may occur first at offset +3 h and again at +2 h. Subtracting the
    // first offset gives 22:30 UTC the day before, the earlier of the two instants.
    const auto info = zone->get_info(date::local_seconds{Seconds{local_seconds}});
    switch (info.result) {
    case date::local_info::unique:
    case date::local_info::ambiguous:
        // For an ambiguous time `first` is the offset in force before the change.
        return local_seconds - info.first.offset.count();
    default:
        return std::nullopt;
    }
}

bool valid_civil(int64_t year, unsigned month, unsigned day)
{
    // The month must be checked before it indexes the table of month lengths.
    if (month < 1 || month > 12 || day < 1) {
        return false;
    }
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    unsigned last = kDays[month - 1];
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && leap) {
        last = 29;
    }
    return day <= last;
}

// The length limit also guards the arithmetic: callers allow at most nine digits, which cannot
// overflow 64 bits. A minimum of one refuses empty parts, as in "2026--01".
std::optional<int64_t> read_digits(std::string_view text, size_t min_len, size_t max_len)
{
    if (text.size() < min_len || text.size() > max_len) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

// Counts years from March, so that a leap day falls at the end of the year, and groups them in
// eras of 400 years or 146097 days. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe
// 135080; 4 * 146097 + 135080 - 719468 is 0.
int64_t days_from_civil(const CivilDate &date)
{
    const int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    const int64_t era = floor_div(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t m = date.month;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Undoes days_from_civil. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, hence day 1
// of month 1; January and February belong to the next calendar year, so 369 + 1600 + 1 is 1970.
CivilDate civil_from_days(int64_t days)
{
    const int64_t z = days + 719468;
    const int64_t era = floor_div(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const auto day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    const auto month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

std::optional<CivilDate> parse_date(std::string_view text)
{
    bool negative = false;
    // The sign is removed before the search for dashes, otherwise a negative year's minus would be
    // taken as the first separator.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const size_t first_dash = text.find('-');
    if (first_dash == std::string_view::npos) {
        return std::nullopt;
    }
    const size_t second_dash = text.find('-', first_dash + 1);
    if (second_dash == std::string_view::npos) {
        return std::nullopt;
    }
    const auto year = read_digits(text.substr(0, first_dash), 1, 9);
    const auto month = read_digits(text.substr(first_dash + 1, second_dash - first_dash - 1), 1, 2);
    // A third dash ends up in this part and is refused as a non-digit. Single digits pass, so
    // "2026-3-1" is accepted.
    const auto day = read_digits(text.substr(second_dash + 1), 1, 2);
    if (!year || !month || !day) {
        return std::nullopt;
    }
    const int64_t signed_year = negative ? -*year : *year;
    if (!valid_civil(signed_year, static_cast<unsigned>(*month), static_cast<unsigned>(*day))) {
        return std::nullopt;
    }
    return CivilDate{signed_year, static_cast<unsigned>(*month), static_cast<unsigned>(*day)};
}

// Pads the year to four digits and marks years above 9999 with a plus, so 12026 becomes "+12026"
// and -5 becomes "-0005"; parse_date reads both forms back.
std::string format_date(const CivilDate &date)
{
    std::string out;
    int64_t year = date.year;
    if (year < 0) {
        out.push_back('-');
        year = -year;
    } else if (year > 9999) {
        out.push_back('+');
    }
    std::string digits = std::to_string(year);
    if (digits.size() < 4) {
        out.append(4 - digits.size(), '0');
    }
    out += digits;
    out.push_back('-');
    if (date.month < 10) {
        out.push_back('0');
    }
    out += std::to_string(date.month);
    out.push_back('-');
    if (date.day < 10) {
        out.push_back('0');
    }
    out += std::to_string(date.day);
    return out;
}

bool zone_exists(std::string_view zone)
{
    return find_zone(zone) != nullptr;
}

std::optional<CivilDate> time_local_date(std::string_view zone, int64_t at_ms)
{
    const auto *tz = find_zone(zone);
    const int64_t seconds = floor_div(at_ms, 1000);
    // The range check has to come before the offset lookup, which relies on the day being inside
    // the database's years.
    if (tz == nullptr || !seconds_in_range(seconds)) {
        return std::nullopt;
    }
    const int64_t local = seconds + offset_at(tz, seconds);
    return civil_from_days(floor_div(local, kSecondsPerDay));
}

std::optional<int64_t> time_local_midnight(std::string_view zone, const CivilDate &date)
{
    const auto *tz = find_zone(zone);
    const int64_t days = days_from_civil(date);
    if (tz == nullptr || !day_in_range(days)) {
        return std::nullopt;
    }
    const int64_t midnight = days * kSecondsPerDay;
    // Some zones move the clock forward at midnight, so 00:00 may not exist. With a gap from 00:00
    // to 01:00, the first two probes find nothing and 01:00 becomes the start of the day.
    for (int64_t minutes : {0, 30, 60, 90}) {
        if (auto instant = resolve_local(tz, midnight + minutes * 60)) {
            return *instant * 1000;
        }
    }
    return midnight * 1000;
}

std::optional<DayBounds> time_day_bounds(std::string_view zone, const CivilDate &date)
{
    const auto start = time_local_midnight(zone, date);
    if (!start) {
        return std::nullopt;
    }
    // The end is the next date's own start, not 24 hours later, so a day with a clock change comes
    // out shorter or longer. The last supported day has no end and gives none.
    const auto end = time_local_midnight(zone, civil_from_days(days_from_civil(date) + 1));
    if (!end) {
        return std::nullopt;
    }
    return DayBounds{*start, *end};
}

std::optional<int64_t> time_local_instant(std::string_view zone, const CivilDate &date,
                                          uint32_t hour, uint32_t minute)
{
    const auto *tz = find_zone(zone);
    const int64_t days = days_from_civil(date);
    if (tz == nullptr || !day_in_range(days)) {
        return std::nullopt;
    }
    const int64_t midnight = days * kSecondsPerDay;
    // Hour and minute are not limited here: hour 24 means 00:00 of the next date. The range is
    // checked again below because such a sum can leave it.
    int64_t local = midnight + int64_t{hour} * 3600 + int64_t{minute} * 60;
    if (!seconds_in_range(local)) {
        local = midnight;
    }
    if (auto instant = resolve_local(tz, local)) {
        return *instant * 1000;
    }
    // Inside a forward gap: move forward by the gap's length, using the offset before it.
    for (int64_t probe_minutes = 1; probe_minutes <= 180; ++probe_minutes) {
        const int64_t probe = local + probe_minutes * 60;
        if (!seconds_in_range(probe)) {
            break;
        }
        if (auto probe_instant = resolve_local(tz, probe)) {
            // When the gap ends on a whole minute, the first probe that resolves is its end, and
            // one second earlier the old offset applies. With 00:00 to 01:00 skipped and offsets
            // of +2 h then +3 h, 00:30 becomes 22:30 UTC, which local clocks show as 01:30.
            const int64_t offset_before = offset_at(tz, *probe_instant - 1);
            return (local - offset_before) * 1000;
        }
    }
    return local * 1000;
}

std::optional<LocalParts> time_local_parts(std::string_view zone, int64_t at_ms)
{
    const auto *tz = find_zone(zone);
    const int64_t seconds = floor_div(at_ms, 1000);
    if (tz == nullptr || !seconds_in_range(seconds)) {
        return std::nullopt;
    }
    const int64_t local = seconds + offset_at(tz, seconds);
    // The floored remainder keeps the time of day in 0 to 86399 for instants before 1970, so the
    // unsigned casts below hold.
    const int64_t of_day = floor_mod(local, kSecondsPerDay);
    return LocalParts{format_date(civil_from_days(floor_div(local, kSecondsPerDay))),
                      static_cast<uint32_t>(of_day / 3600),
                      static_cast<uint32_t>((of_day / 60) % 60)};
}

// Goes back to the Saturday on or before the date. Day 0 gives (0 + 5) mod 7 = 5, so its week
// starts on 1969-12-27; a Saturday gives 0 and returns itself. No zone is involved, so the zone
// range does not apply.
std::optional<CivilDate> time_week_start(const CivilDate &date)
{
    const int64_t days = days_from_civil(date);
    // 1970-01-01 was a Thursday, five days after a Saturday.
    return civil_from_days(days - floor_mod(days + 5, 7));
}

std::optional<std::string> business_date(std::string_view zone, int64_t at_ms)
{
    const auto date = time_local_date(zone, at_ms);
    return date ? std::optional<std::string>(format_date(*date)) : std::nullopt;
}

// None can mean that the text is not a date or that time_day_bounds refused the zone or the day.
std::optional<DayBounds> day_bounds(std::string_view zone, std::string_view date)
{
    const auto parsed = parse_date(date);
    return parsed ? time_day_bounds(zone, *parsed) : std::nullopt;
}

std::optional<int64_t> local_instant(std::string_view zone, std::string_view date, uint32_t hour,
                                     uint32_t minute)
{
    const auto parsed = parse_date(date);
    return parsed ? time_local_instant(zone, *parsed, hour, minute) : std::nullopt;
}

std::optional<LocalParts> local_parts(std::string_view zone, int64_t at_ms)
{
    return time_local_parts(zone, at_ms);
}

std::optional<std::string> week_start(std::string_view date)
{
    const auto parsed = parse_date(date);
    if (!parsed) {
        return std::nullopt;
    }
    const auto start = time_week_start(*parsed);
    return start ? std::optional<std::string>(format_date(*start)) : std::nullopt;
}

} // namespace velto::time
