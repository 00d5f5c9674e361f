// Calendar arithmetic of a branch in its own IANA time zone: business dates, day bounds, local
// instants, local parts and week starts. Pure functions; any thread may call them.
//
// Zones are named exactly as in the system tz database; an unknown name answers none. Instants
// are signed milliseconds since 1970-01-01T00:00:00Z, split with floor division. Dates are
// "%Y-%m-%d" texts. Years outside the calendar range of the zone database (±32767) answer none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velto::time {

// A proleptic Gregorian date.
struct CivilDate
{
    int64_t year = 1970;
    unsigned month = 1;
    unsigned day = 1;
    friend bool operator==(const CivilDate &, const CivilDate &) = default;
};

struct DayBounds
{
    int64_t start_ms = 0;
    int64_t end_ms = 0;
    friend bool operator==(const DayBounds &, const DayBounds &) = default;
};

struct LocalParts
{
    std::string date;
    uint32_t hour = 0;
    uint32_t minute = 0;
    friend bool operator==(const LocalParts &, const LocalParts &) = default;
};

// Days since 1970-01-01 of a date, and back. Valid for any int64 year that fits.
[[nodiscard]] int64_t days_from_civil(const CivilDate &date);
[[nodiscard]] CivilDate civil_from_days(int64_t days);

// Reads "%Y-%m-%d" (month and day of one or two digits, an optional sign on the year); none
// for text that does not form a real date.
[[nodiscard]] std::optional<CivilDate> parse_date(std::string_view text);
// Writes "%Y-%m-%d": four-digit zero-padded year, "+" before years above 9999.
[[nodiscard]] std::string format_date(const CivilDate &date);

// True when the zone database holds this exact name.
[[nodiscard]] bool zone_exists(std::string_view zone);

// Library operations. None for an unknown zone or a value outside the calendar range.
[[nodiscard]] std::optional<CivilDate> time_local_date(std::string_view zone, int64_t at_ms);
[[nodiscard]] std::optional<int64_t> time_local_midnight(std::string_view zone,
                                                         const CivilDate &date);
[[nodiscard]] std::optional<DayBounds> time_day_bounds(std::string_view zone,
                                                       const CivilDate &date);
[[nodiscard]] std::optional<int64_t>
time_local_instant(std::string_view zone, const CivilDate &date, uint32_t hour, uint32_t minute);
[[nodiscard]] std::optional<LocalParts> time_local_parts(std::string_view zone, int64_t at_ms);
[[nodiscard]] std::optional<CivilDate> time_week_start(const CivilDate &date);

// The bridge's rules calls: texts in, texts out.
[[nodiscard]] std::optional<std::string> business_date(std::string_view zone, int64_t at_ms);
[[nodiscard]] std::optional<DayBounds> day_bounds(std::string_view zone, std::string_view date);
[[nodiscard]] std::optional<int64_t> local_instant(std::string_view zone, std::string_view date,
                                                   uint32_t hour, uint32_t minute);
[[nodiscard]] std::optional<LocalParts> local_parts(std::string_view zone, int64_t at_ms);
[[nodiscard]] std::optional<std::string> week_start(std::string_view date);

} // namespace velto::time
