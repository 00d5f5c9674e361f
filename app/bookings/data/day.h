// Days and clock times of the bookings area. A day is its date text "YYYY-MM-DD", a time of day
// "HH:MM"; both are read on the wall clock of the branch's zone through the native zone rules,
// which take an unknown zone as "Africa/Cairo". Minutes of a day count from its local midnight.
#pragma once

#include "api/client/bookings.h"
#include "state/ports/time.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace velto::bookings {

inline const std::string kFallbackZone = "Africa/Cairo";

struct Ymd
{
    int year = 0;
    int month = 0;
    int day = 0;
};

[[nodiscard]] QString bookingYmd(int year, int month, int day);
// None for a text of another shape; the calendar is not checked.
[[nodiscard]] std::optional<Ymd> parts(const QString &dayText);
[[nodiscard]] bool isBookingYmd(const std::optional<QString> &text);
// The zone's wall-clock date of the instant.
[[nodiscard]] QString serviceToday(state::TimePort &rules, std::int64_t nowMs,
                                   const std::string &zone);
[[nodiscard]] QString addBookingDays(const QString &dayText, qint64 days);
// 0 Sunday … 6 Saturday.
[[nodiscard]] int bookingWeekday(const QString &dayText);
// "9" → 540, "09:30" → 570; what does not read counts as 0. Read without overflow.
[[nodiscard]] qint64 minutesOf(const QString &clockText);

struct DayWindow
{
    qint64 start = 720;
    qint64 end = 1440;
    bool operator==(const DayWindow &) const = default;
};
// The weekday's opening hours; noon to midnight without any, the whole day when they close at
// or before they open.
[[nodiscard]] DayWindow dayWindow(const api::BookingSettings *settings, const QString &dayText);

// "HH:MM" on the zone's wall clock.
[[nodiscard]] QString localHHMM(state::TimePort &rules, std::int64_t epochMs,
                                const std::string &zone);
// The instant the zone's wall clock shows the day and time; a time in a clock-change gap moves
// forward as the native rule says. None for a clock text that does not read.
[[nodiscard]] std::optional<std::int64_t> localInstant(state::TimePort &rules,
                                                       const QString &dayText,
                                                       const QString &clockText,
                                                       const std::string &zone);

struct HourTick
{
    int hour = 0;    // 0-23, for the hour formatter
    double left = 0; // percent of the window
};
[[nodiscard]] std::vector<HourTick> hourTicks(const DayWindow &window);

struct BlockSpan
{
    double left = 0;
    double width = 0; // never negative
};
// Where a booking lies on the day's window, in percent: at least 1.5 wide, never past the end.
// One that starts after the window closes has left 100 and width 0.
[[nodiscard]] BlockSpan timelineSpan(state::TimePort &rules, std::int64_t startsMs,
                                     std::int64_t endsMs, const QString &dayText,
                                     const DayWindow &window, const std::string &zone);

// The same from the day's local midnight, asked of the zone rules once for a whole day.
[[nodiscard]] BlockSpan timelineSpanFrom(std::int64_t midnightMs, std::int64_t startsMs,
                                         std::int64_t endsMs, const DayWindow &window);

[[nodiscard]] std::int64_t epochMs(const api::ApiDateTime &instant);

} // namespace velto::bookings
