/*
 * Pure helpers between the settings dialog and the request it saves: they rebuild a week with one
 * day changed, test clock texts, read typed figures and mark which empty rules go out as null.
 * They keep no settings between calls; each takes values and returns a new one. readFigure tells a
 * refused text from an empty optional rule, and settingsToSend lists such empty rules by their
 * wire names.
 */
#include "bookings/data/settings.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace velto::bookings {

QList<api::HoursEntry> withHours(const QList<api::HoursEntry> &hours, qint64 dow,
                                 const std::optional<api::HoursEntry> &entry)
{
    QList<api::HoursEntry> week;
    for (const api::HoursEntry &day : hours)
        if (day.dow != dow)
            week.append(day);
    if (entry)
        week.append(*entry);
    // With days 1 and 3 kept and day 2 appended, the list reads 1, 3, 2 until this sort.
    std::stable_sort(
        week.begin(), week.end(),
        [](const api::HoursEntry &a, const api::HoursEntry &b) { return a.dow < b.dow; });
    return week;
}

bool readsAsClockTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*([0-9]{1,2}):([0-9]{2})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    // The pattern alone would let "9:75" through; the bounds refuse it here.
    return match.hasMatch() && match.captured(1).toInt() < 24 && match.captured(2).toInt() < 60;
}

std::optional<qint64> unreadableHoursDay(const QList<api::HoursEntry> &hours)
{
    const auto reads = [](const QString &text) { return readsAsClockTime(text); };
    // The lowest weekday wins, not the first in the list: bad entries for 5 and then 2 give 2.
    std::optional<qint64> first;
    for (const api::HoursEntry &day : hours)
        if ((!reads(day.open) || !reads(day.close)) && (!first || day.dow < *first))
            first = day.dow;
    return first;
}

namespace {

// A figure of a rule: minutes, days or guests, never below zero, up to eighteen digits.
state::NumberRules figureRules()
{
    state::NumberRules rules = state::wholeRules();
    rules.limit = 999'999'999'999'999'999.0;
    return rules;
}

} // namespace

FigureRead readFigure(const QString &text, bool optional)
{
    // An emptied rule the service needs is refused, never sent as a 0 nobody typed.
    if (text.trimmed().isEmpty())
        return optional ? FigureRead(std::optional<qint64>())
                        : FigureRefused{state::NumberRefusal::Blank};
    const state::TypedValue<std::int64_t> read = state::readWhole(text, figureRules());
    if (!read.ok())
        return FigureRefused{read.refusal};
    return std::optional<qint64>(*read.value);
}

api::BookingSettings settingsToSend(api::BookingSettings settings)
{
    // Cleared first, or a rule that has since been given a number could still be listed as null.
    settings.explicitNulls.clear();
    if (!settings.autoNoShowMinutes)
        settings.explicitNulls.append(QStringLiteral("auto_no_show_minutes"));
    if (!settings.maxCoversPerSlot)
        settings.explicitNulls.append(QStringLiteral("max_covers_per_slot"));
    if (!settings.reminderLeadMinutes)
        settings.explicitNulls.append(QStringLiteral("reminder_lead_minutes"));
    return settings;
}

} // namespace velto::bookings
