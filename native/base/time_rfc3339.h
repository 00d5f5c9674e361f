// Date-times to the nanosecond with a UTC offset, read and written as RFC 3339, and IANA time
// zones by exact-case name (date/tz over the system database). Pure; any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace date {
class time_zone;
}

namespace velto::base {

using Instant = std::chrono::sys_time<std::chrono::nanoseconds>;

struct DateTime
{
    Instant instant;        // the moment, in UTC
    int offset_minutes = 0; // the offset the time was written with, east positive
    friend bool operator==(const DateTime &, const DateTime &) = default;
};

enum class Offset {
    Keep,  // the date-time's own offset, "+00:00" when zero
    KeepZ, // the date-time's own offset, "Z" when zero (request bodies round-trip this way)
    Utc,   // converted to UTC, written "+00:00"
    UtcZ,  // converted to UTC, written "Z"
};

enum class Fraction {
    Auto,    // none at a whole second, else 3, 6 or 9 digits: the fewest that hold it exactly
    Seconds, // never a fraction
    Millis,
    Micros,
    Nanos,
};

// "2026-12-15T16:53:54.120+02:00". Years outside 0..9999 are written with a sign.
[[nodiscard]] std::string format_rfc3339(const DateTime &value, Offset offset = Offset::Keep,
                                         Fraction fraction = Fraction::Auto);
[[nodiscard]] std::string format_rfc3339(Instant instant, Offset offset = Offset::Utc,
                                         Fraction fraction = Fraction::Auto);

// An RFC 3339 date-time's fields as written: a real calendar date, the wall clock with a second
// of up to 60 (a leap second), the fraction and the offset.
struct Rfc3339Fields
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::int32_t nanos = 0; // the fraction's first nine digits
    int offset_minutes = 0; // east positive
};

// Reads "YYYY-MM-DD", "T", "t" or a space, "HH:MM:SS", an optional fraction (digits after the
// ninth are ignored), then "Z", "z" or "+HH:MM"/"-HH:MM". None for any other text or a field
// out of range; a second of 60 is read.
[[nodiscard]] std::optional<Rfc3339Fields> read_rfc3339_fields(std::string_view text);
// Whole seconds since 1970-01-01T00:00:00Z of the fields (the fraction left out).
[[nodiscard]] std::int64_t unix_seconds(const Rfc3339Fields &fields);

// The fields read as above, without a leap second. None too for a date-time that Instant cannot
// hold (before 1677-09-21 or after 2262-04-11).
[[nodiscard]] std::optional<DateTime> parse_rfc3339(std::string_view text);
// The same, also taking the word "UTC" in any case, after a space or not, in place of the
// offset ("2025-02-28 22:00:00 UTC", the service's other way of writing its times).
[[nodiscard]] std::optional<DateTime> parse_rfc3339_or_utc_word(std::string_view text);
// The text with a closing word "UTC" (any case, after a space or not) in place of an offset
// written as "Z"; none when it does not end so, or its clock already carries an offset.
[[nodiscard]] std::optional<std::string> utc_word_as_z(std::string_view text);

[[nodiscard]] std::int64_t to_unix_millis(Instant instant);
[[nodiscard]] Instant from_unix_millis(std::int64_t millis);

// The zone of that exact name, or null when the database has none (an unknown zone is none).
[[nodiscard]] const date::time_zone *find_zone(std::string_view name);

} // namespace velto::base
