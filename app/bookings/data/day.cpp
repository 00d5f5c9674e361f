/*
 * Turns day and clock texts into calendar dates, instants and percent positions on a day's
 * timeline. Day texts are read by parts() and go through civil(), which does calendar arithmetic
 * without any zone; whatever is tied to an instant asks the TimePort through partsIn() or
 * instantIn(), which retry with the fallback zone. dayWindow() gives the minutes that hourTicks()
 * and timelineSpanFrom() scale to percent, so ticks and blocks line up only when both get the same
 * window.
 */
#include "bookings/data/day.h"

#include <QRegularExpression>

#include <chrono>
#include <cmath>

namespace velto::bookings {

namespace {

// Empty only when the fallback zone gives no answer either; serviceToday() and localHHMM() then
// return an empty text.
std::optional<state::LocalParts> partsIn(state::TimePort &rules, std::int64_t epochMs,
                                         const std::string &zone)
{
    if (auto local = rules.localParts(epochMs, zone))
        return local;
    return rules.localParts(epochMs, kFallbackZone);
}

std::optional<std::int64_t> instantIn(state::TimePort &rules, const std::string &date, int hour,
                                      int minute, const std::string &zone)
{
    if (auto at = rules.localInstant(date, hour, minute, zone))
        return at;
    return rules.localInstant(date, hour, minute, kFallbackZone);
}

// Takes parts that no calendar check has passed: 2024-13-01 becomes 1 January 2025, 2024-02-30
// becomes 1 March, and day 00 becomes the last day of the month before.
std::chrono::sys_days civil(const Ymd &ymd)
{
    using namespace std::chrono;
    // Month and day overflow roll the year and month, as the calendar does.
    const qint64 months = qint64(ymd.year) * 12 + (ymd.month - 1);
    // Rounds down for negative counts too, so that the month below stays within 1 to 12: -1 gives
    // year -1 and month 12, where plain division would give year 0 and month 0.
    const qint64 yearValue = months >= 0 ? months / 12 : -((11 - months) / 12);
    const unsigned monthValue = unsigned(months - yearValue * 12) + 1;
    return sys_days(year(int(yearValue)) / month(monthValue) / day(1)) + days(ymd.day - 1);
}

} // namespace

QString bookingYmd(int year, int month, int day)
{
    return QStringLiteral("%1-%2-%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

std::optional<Ymd> parts(const QString &dayText)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const auto match = pattern.match(dayText);
    if (!match.hasMatch())
        return std::nullopt;
    return Ymd{match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()};
}

bool isBookingYmd(const std::optional<QString> &text)
{
    return text && parts(*text).has_value();
}

QString serviceToday(state::TimePort &rules, std::int64_t nowMs, const std::string &zone)
{
    if (const auto local = partsIn(rules, nowMs, zone))
        return QString::fromStdString(local->date);
    return {};
}

// A text of another shape comes back unchanged, while a well-formed one is normalised even by a
// shift of 0 days: "2024-02-30" becomes "2024-03-01".
QString addBookingDays(const QString &dayText, qint64 days)
{
    const auto ymd = parts(dayText);
    if (!ymd)
        return dayText;
    const std::chrono::year_month_day moved(civil(*ymd) + std::chrono::days(days));
    return bookingYmd(int(moved.year()), int(unsigned(moved.month())), int(unsigned(moved.day())));
}

// A text that does not read also gives 0, which a caller cannot tell from Sunday.
int bookingWeekday(const QString &dayText)
{
    const auto ymd = parts(dayText);
    if (!ymd)
        return 0;
    return int(std::chrono::weekday(civil(*ymd)).c_encoding());
}

// Hours and minutes are read apart, so a part that fails leaves the other standing: "x:30" gives
// 30 and "9:x" gives 540.
qint64 minutesOf(const QString &clockText)
{
    const QStringList pieces = clockText.split(QLatin1Char(':'));
    bool ok = false;
    qint64 hours = pieces.value(0).trimmed().toLongLong(&ok);
    if (!ok)
        hours = 0;
    // Clamped so that hours × 60 plus minutes stays inside 64 bits.
    hours = std::clamp<qint64>(hours, -(qint64(1) << 40), qint64(1) << 40);
    qint64 total = hours * 60;
    if (pieces.size() >= 2) {
        const qint64 minutes = pieces[1].trimmed().toLongLong(&ok);
        if (ok)
            total += std::clamp<qint64>(minutes, -(qint64(1) << 40), qint64(1) << 40);
    }
    return total;
}

DayWindow dayWindow(const api::BookingSettings *settings, const QString &dayText)
{
    if (!settings)
        return {};
    const int weekday = bookingWeekday(dayText);
    for (const api::HoursEntry &entry : settings->hours) {
        // The first entry for the weekday decides; later ones for the same day are not looked at.
        if (entry.dow != weekday)
            continue;
        const qint64 open = minutesOf(entry.open);
        const qint64 close = minutesOf(entry.close);
        // Hours of 18:00 to 02:00 give 1080 and 120, so the window becomes the whole day; a close
        // written "26:00" gives 1560 and keeps the window at 1080 to 1560.
        if (open >= close)
            return {0, 1440};
        return {open, close};
    }
    return {};
}

QString localHHMM(state::TimePort &rules, std::int64_t epochMs, const std::string &zone)
{
    const auto local = partsIn(rules, epochMs, zone);
    if (!local)
        return {};
    return QStringLiteral("%1:%2")
        .arg(local->hour, 2, 10, QLatin1Char('0'))
        .arg(local->minute, 2, 10, QLatin1Char('0'));
}

std::optional<std::int64_t> localInstant(state::TimePort &rules, const QString &dayText,
                                         const QString &clockText, const std::string &zone)
{
    if (!parts(dayText))
        return std::nullopt;
    const QStringList pieces = clockText.split(QLatin1Char(':'));
    if (pieces.size() != 2)
        return std::nullopt;
    bool hourOk = false;
    bool minuteOk = false;
    const int hour = pieces[0].toInt(&hourOk);
    const int minute = pieces[1].toInt(&minuteOk);
    // Minutes past 59 are refused, but hours have no upper limit here: "49:00" means 01:00 two
    // days on.
    if (!hourOk || !minuteOk || hour < 0 || minute < 0 || minute > 59)
        return std::nullopt;
    // A time past midnight ("24:30") lies on the next day.
    const QString day = addBookingDays(dayText, hour / 24);
    return instantIn(rules, day.toStdString(), hour % 24, minute, zone);
}

std::vector<HourTick> hourTicks(const DayWindow &window)
{
    std::vector<HourTick> ticks;
    const qint64 span = window.end - window.start;
    if (span <= 0)
        return ticks;
    // The first full hour at or after the start: 570 gives 600 and -90 gives -60. Integer division
    // drops towards zero, so each sign needs its own way of rounding up.
    qint64 first
        = window.start <= 0 ? -((-window.start) / 60) * 60 : ((window.start + 59) / 60) * 60;
    // The end is included, so a window of 720 to 1440 gets a last tick at 100 percent, with hour
    // 0.
    for (qint64 minute = first; minute <= window.end; minute += 60)
        ticks.push_back({int(((minute / 60) % 24 + 24) % 24),
                         double(minute - window.start) / double(span) * 100.0});
    return ticks;
}

BlockSpan timelineSpan(state::TimePort &rules, std::int64_t startsMs, std::int64_t endsMs,
                       const QString &dayText, const DayWindow &window, const std::string &zone)
{
    const auto midnight = localInstant(rules, dayText, QStringLiteral("00:00"), zone);
    if (!midnight)
        return {0, 0};
    return timelineSpanFrom(*midnight, startsMs, endsMs, window);
}

BlockSpan timelineSpanFrom(std::int64_t midnightMs, std::int64_t startsMs, std::int64_t endsMs,
                           const DayWindow &window)
{
    const double span = double(window.end - window.start);
    if (span <= 0)
        return {0, 0};
    const double s = double(startsMs - midnightMs) / 60000.0;
    const double e = double(endsMs - midnightMs) / 60000.0;
    const double lo = std::max(s, double(window.start));
    const double hi = std::min(e, double(window.end));
    // In a window of 720 to 1440, a booking from minute 780 to 900 gets left 8.33 and width 16.67.
    // The minimum width yields to the room that is left: a start at 99 percent gets width 1, not
    // 1.5.
    const double leftRaw = (lo - double(window.start)) / span * 100.0;
    const double widthRaw = (hi - lo) / span * 100.0;
    BlockSpan block;
    block.left = std::min(leftRaw, 100.0);
    // A booking that starts after the window closes keeps no width at its right end.
    block.width = std::max(0.0, std::min(std::max(widthRaw, 1.5), 100.0 - leftRaw));
    return block;
}

std::int64_t epochMs(const api::ApiDateTime &instant)
{
    // Floors instead of truncating, so instants before 1970 also go to the earlier millisecond.
    return std::chrono::floor<std::chrono::milliseconds>(instant.time_since_epoch()).count();
}

} // namespace velto::bookings
