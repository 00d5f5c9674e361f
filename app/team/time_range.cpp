/*
 * Turns both times into minutes from midnight and compares them; an end earlier than the start is
 * taken to be on the next day, so 1440 is added.
 */
#include "team/time_range.h"

#include "kit/time.h"

namespace velto::team {

std::optional<int> spanMinutes(const QString &start, const QString &end)
{
    const auto s = kit::DashTime::minutesOf(start);
    const auto e = kit::DashTime::minutesOf(end);
    if (!s || !e)
        return std::nullopt;
    if (*s == *e)
        return 0;
    return *e > *s ? *e - *s : *e - *s + 1440;
}

bool endsNextDay(const QString &start, const QString &end)
{
    const auto s = kit::DashTime::minutesOf(start);
    const auto e = kit::DashTime::minutesOf(end);
    return s && e && *e < *s;
}

std::optional<QString> suggestEnd(const QString &start, const QString &end)
{
    const auto s = kit::DashTime::minutesOf(start);
    const auto e = kit::DashTime::minutesOf(end);
    if (!s || !e || !(*e < *s))
        return std::nullopt;
    // For 09:00 to 05:00, 1200 is over 840 and 300 + 720 = 1020 is before midnight and after 540,
    // so 17:00 comes back.
    if (*e + 1440 - *s > 840 && *e + 720 < 1440 && *e + 720 > *s)
        return kit::DashTime::hhmmOf(*e + 720);
    return std::nullopt;
}

} // namespace velto::team
