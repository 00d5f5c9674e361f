// Instants and wall-clock values of a named zone. Every zone computation goes to the native rules
// through the rules port; an unknown zone silently behaves as "Africa/Cairo". Safe during drawing.
#pragma once

#include "state/ports/time.h"

#include <QString>

#include <boost/json/fwd.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace velto::state {

// An instant with microsecond resolution. A wall-clock value uses the same type: its UTC fields
// equal the local clock reading of a zone.
using Instant = std::chrono::sys_time<std::chrono::microseconds>;

inline constexpr const char *kFallbackZone = "Africa/Cairo";

// A value that does not read as a date (a list, a map); kept apart from "missing".
struct OtherDateValue
{
};

// A loosely typed date value as it arrives from JSON or from a page.
using DateValue = std::variant<std::monostate, Instant, double, std::int64_t, std::string, bool,
                               OtherDateValue>;

// Milliseconds since the epoch, floored toward negative infinity.
[[nodiscard]] std::int64_t floorMillis(Instant instant);
[[nodiscard]] Instant instantFromMillis(std::int64_t epochMs);

[[nodiscard]] Instant inZone(TimePort &rules, Instant instant, const std::string &zone);
[[nodiscard]] QString isoString(Instant instant);
// Raises std::invalid_argument for a finite number beyond ±8.64e15 ms; nothing for anything else
// that does not read.
[[nodiscard]] std::optional<Instant> parseJsDate(const DateValue &value);
// A period bound's ISO-8601 text as an instant; a text without a zone counts as UTC. Throws
// std::invalid_argument for a text that does not read.
[[nodiscard]] Instant periodInstant(const QString &text);
[[nodiscard]] bool isKnownTimezone(TimePort &rules, const std::string &zone);
[[nodiscard]] Instant wallClock(TimePort &rules, const std::string &zone, int year, int month0,
                                int day, int hour = 0, int minute = 0);

// Calendar fields of a UTC instant or wall-clock value.
struct CivilFields
{
    int year = 1970;
    int month = 1; // 1-12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};
[[nodiscard]] CivilFields civilFields(Instant value);
// "YYYY-MM-DD" of (year, zero-based month, day) normalised with UTC calendar arithmetic.
[[nodiscard]] std::string normalisedDateText(int year, int month0, int day);
// UTC midnight of (year, zero-based month, day), normalised the same way.
[[nodiscard]] Instant utcDate(int year, int month0, int day);

} // namespace velto::state
