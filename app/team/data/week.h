// The team's calendar: ISO dates ("YYYY-MM-DD") computed on UTC midnights, so adding whole days
// never meets a clock change; weeks run Saturday to Friday; weekdays are 0 (Sunday) to 6.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace velto::platform {
class ProviderContainer;
class Ref;
} // namespace velto::platform

namespace velto::state {
class TimePort;
} // namespace velto::state

namespace velto::team {

// "YYYY-MM-DD" of a calendar date.
[[nodiscard]] QString isoDateText(const QDate &date);
[[nodiscard]] QString addDays(const QString &date, int days);
// The seven dates from a week start, itself first.
[[nodiscard]] QStringList weekDays(const QString &weekStart);
// The Saturday that starts the date's week; the text itself when it is not a date.
[[nodiscard]] QString weekStartOf(const QString &date);
// Whole weeks from the week of today to the week starting on `week` (negative before it).
[[nodiscard]] int weeksFromNow(const QString &week, const QString &today);
// 0 = Sunday … 6 = Saturday; none for a text that is not a date.
[[nodiscard]] std::optional<int> weekdayOf(const QString &date);
// The short name's text key of each weekday, 0 = Sunday.
inline constexpr const char *kWeekdayTextKeys[7]
    = {"staff.sun", "staff.mon", "staff.tue", "staff.wed", "staff.thu", "staff.fri", "staff.sat"};
// Days listed and summarised Saturday first.
inline constexpr int kSaturdayFirst[7] = {6, 0, 1, 2, 3, 4, 5};
// One line for a set of weekdays: the all-days or no-day label, else runs in Saturday-first
// order, a run of three or more written "first – last". shortNames are the seven short names,
// Saturday first, in the language; "ar" joins with the Arabic comma.
[[nodiscard]] QString summarizeDays(const QList<int> &days, const QStringList &shortNames,
                                    const QString &language, const QString &allLabel,
                                    const QString &noneLabel);
// The short name of a weekday from the Saturday-first list.
[[nodiscard]] QString weekdayName(int day, const QStringList &shortNames);
// The business date of the instant in zone (Cairo when the zone is not known), n days on.
[[nodiscard]] QString isoDaysFromToday(state::TimePort &rules, int days, std::int64_t epochMs,
                                       const QString &zone);
// The same for now in the scope's zone, read once without watching.
[[nodiscard]] QString teamTodayIsoOf(const platform::Ref &ref, int days = 0);
[[nodiscard]] QString teamTodayIsoOf(platform::ProviderContainer &container, int days = 0);

} // namespace velto::team
