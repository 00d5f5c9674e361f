/*
 * Does calendar arithmetic on date texts. A text is parsed into a QDate, moved or measured there,
 * and written back through isoDateText; text that is no date comes back unchanged, as none or as 0
 * weeks, depending on the function. The teamTodayIsoOf overloads gather zone, clock and time
 * rules, then leave the rest to isoDaysFromToday.
 */
#include "team/data/week.h"

#include "state/ports/time.h"
#include "state/scope/state.h"

#include "platform/clock.h"
#include "platform/provider.h"
#include "platform/provider_container.h"

#include <QDate>

#include <chrono>
#include <set>

namespace velto::team {

namespace {

// Takes three whole numbers between dashes, padded or not: 2024-3-5 parses, while 2024-02-30 fails
// the validity check.
std::optional<QDate> parsedDate(const QString &date)
{
    const QStringList parts = date.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return std::nullopt;
    bool okYear = false;
    bool okMonth = false;
    bool okDay = false;
    const QDate day(parts[0].toInt(&okYear), parts[1].toInt(&okMonth), parts[2].toInt(&okDay));
    if (!okYear || !okMonth || !okDay || !day.isValid())
        return std::nullopt;
    return day;
}

// Place in a Saturday-first week: 6 gives 0, 0 gives 1 and 5 gives 6.
int weekPosition(int day)
{
    return (day + 1) % 7;
}

} // namespace

QString isoDateText(const QDate &date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString weekStartOf(const QString &date)
{
    // A Wednesday is 3 in Qt, so (3 + 1) % 7 steps back 4 days to Saturday; a Saturday steps back
    // 0.
    const auto day = parsedDate(date);
    // Qt numbers Monday 1 … Sunday 7; Saturday is 6.
    return day ? isoDateText(day->addDays(-((day->dayOfWeek() + 1) % 7))) : date;
}

// Today is moved to its week start but the week argument is taken as given, so it should already
// be a Saturday. One day before the start gives -((1 + 6) / 7) = -1, where plain division would
// give 0.
int weeksFromNow(const QString &week, const QString &today)
{
    const auto start = parsedDate(weekStartOf(today));
    const auto shown = parsedDate(week);
    if (!start || !shown)
        return 0;
    const qint64 days = start->daysTo(*shown);
    // Floor division: a week start before today's week counts whole weeks back.
    return int(days >= 0 ? days / 7 : -((-days + 6) / 7));
}

QString addDays(const QString &date, int days)
{
    const auto day = parsedDate(date);
    return day ? isoDateText(day->addDays(days)) : date;
}

QStringList weekDays(const QString &weekStart)
{
    QStringList days;
    for (int i = 0; i < 7; ++i)
        days.append(addDays(weekStart, i));
    return days;
}

std::optional<int> weekdayOf(const QString &date)
{
    const auto day = parsedDate(date);
    if (!day)
        return std::nullopt;
    return day->dayOfWeek() % 7;
}

QString weekdayName(int day, const QStringList &shortNames)
{
    // Adding 7 after the first remainder keeps the index within 0 to 6 for a negative day; a list
    // that is too short gives an empty name.
    return shortNames.value(((day + 1) % 7 + 7) % 7);
}

QString summarizeDays(const QList<int> &days, const QStringList &shortNames,
                      const QString &language, const QString &allLabel, const QString &noneLabel)
{
    // The set drops repeated days so that its size can stand for a full week, which needs days
    // within 0 to 6.
    const std::set<int> distinct(days.begin(), days.end());
    if (distinct.size() >= 7)
        return allLabel;
    if (distinct.empty())
        return noneLabel;
    QList<QList<int>> runs;
    for (const int day : kSaturdayFirst) {
        if (!distinct.count(day))
            continue;
        // Days 6, 0, 1 and 3 form the runs 6-0-1 and 3, written "Sat – Mon, Wed". Friday and
        // Saturday never join, being at opposite ends of the week.
        if (!runs.isEmpty() && weekPosition(runs.last().last()) + 1 == weekPosition(day))
            runs.last().append(day);
        else
            runs.append(QList<int>{day});
    }
    const QString separator = language == u"ar" ? QStringLiteral(u"، ") : QStringLiteral(", ");
    QStringList parts;
    for (const QList<int> &run : runs) {
        if (run.size() >= 3) {
            parts.append(weekdayName(run.first(), shortNames) + QStringLiteral(u" – ")
                         + weekdayName(run.last(), shortNames));
        } else {
            for (const int day : run)
                parts.append(weekdayName(day, shortNames));
        }
    }
    return parts.join(separator);
}

QString isoDaysFromToday(state::TimePort &rules, int days, std::int64_t epochMs,
                         const QString &zone)
{
    auto today = rules.businessDate(epochMs, zone.toStdString());
    // When Cairo gives no date either, addDays receives text that is no date and returns it as it
    // is.
    if (!today)
        today = rules.businessDate(epochMs, "Africa/Cairo");
    return addDays(QString::fromStdString(today.value_or(std::string())), days);
}

QString teamTodayIsoOf(const platform::Ref &ref, int days)
{
    const QString zone = ref.read(state::activeTimezoneProvider);
    const auto now = ref.read(platform::clockProvider)->now();
    const auto epochMs
        = std::chrono::floor<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return isoDaysFromToday(*ref.read(state::timePortProvider), days, epochMs, zone);
}

QString teamTodayIsoOf(platform::ProviderContainer &container, int days)
{
    const QString zone = container.read(state::activeTimezoneProvider);
    const auto now = container.read(platform::clockProvider)->now();
    const auto epochMs
        = std::chrono::floor<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return isoDaysFromToday(*container.read(state::timePortProvider), days, epochMs, zone);
}

} // namespace velto::team
