/*
 * Maps presets to wire texts and labels, and turns a preset or two picked days into a PeriodRange.
 * Both range functions work in calendar fields and leave it to dayBoundaryISO to make the bounds
 * in the given zone, passing true for the closing one. PeriodRange stores its texts unread, so a
 * malformed bound raises only when its instant is asked for.
 */
#include "state/format/period_range.h"

#include "state/format/dash_format.h"

namespace velto::state {

QString presetWire(ScopePreset preset)
{
    switch (preset) {
    case ScopePreset::Today:
        return QStringLiteral("today");
    case ScopePreset::Yesterday:
        return QStringLiteral("yesterday");
    case ScopePreset::Last7Days:
        return QStringLiteral("7d");
    case ScopePreset::Last30Days:
        return QStringLiteral("30d");
    case ScopePreset::MonthToDate:
        return QStringLiteral("mtd");
    case ScopePreset::Custom:
        return QStringLiteral("custom");
    }
    return {};
}

QString presetLabelKey(ScopePreset preset)
{
    // The key is built on the wire text, so changing that text also changes the label looked up.
    return QStringLiteral("scope.preset.") + presetWire(preset);
}

QString presetDefaultLabel(ScopePreset preset)
{
    switch (preset) {
    case ScopePreset::Today:
        return QStringLiteral("Today");
    case ScopePreset::Yesterday:
        return QStringLiteral("Yesterday");
    case ScopePreset::Last7Days:
        return QStringLiteral("Last 7 days");
    case ScopePreset::Last30Days:
        return QStringLiteral("Last 30 days");
    case ScopePreset::MonthToDate:
        return QStringLiteral("Month to date");
    case ScopePreset::Custom:
        return QStringLiteral("Custom");
    }
    return {};
}

std::optional<ScopePreset> presetFromWire(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Matching through presetWire keeps both directions in step, but a new preset must join this
    // list or its text reads as none.
    for (auto preset : {ScopePreset::Today, ScopePreset::Yesterday, ScopePreset::Last7Days,
                        ScopePreset::Last30Days, ScopePreset::MonthToDate, ScopePreset::Custom}) {
        if (presetWire(preset) == *text)
            return preset;
    }
    return std::nullopt;
}

PeriodRange::PeriodRange(QString from, QString to)
    : m_from(std::move(from))
    , m_to(std::move(to))
{}

namespace {
Instant parseRangeEnd(const QString &text)
{
    std::optional<Instant> instant;
    // A blank text skips the parser and ends in the same exception as an unreadable one.
    if (!text.trimmed().isEmpty())
        instant = parseJsDate(DateValue{text.toStdString()});
    if (!instant)
        throw std::invalid_argument("Cannot read the period bound: invalid date format "
                                    + text.toStdString());
    return *instant;
}
} // namespace

Instant PeriodRange::fromInstant() const
{
    return parseRangeEnd(m_from);
}

Instant PeriodRange::toInstant() const
{
    return parseRangeEnd(m_to);
}

QString PeriodRange::toString() const
{
    return QStringLiteral("PeriodRange(") + m_from + QStringLiteral(", ") + m_to + QLatin1Char(')');
}

std::size_t PeriodRange::hash() const
{
    // Uses the same two fields as the equality, so equal ranges hash alike.
    return qHash(m_from) * 31 + qHash(m_to);
}

PeriodRange rangeForPreset(TimePort &rules, ScopePreset preset, const std::string &zone,
                           Instant now)
{
    // The day is the one in the business's zone, which near midnight can differ from the UTC day.
    const auto today = civilFields(inZone(rules, now, zone));
    const int y = today.year;
    const int m0 = today.month - 1;
    const int d = today.day;
    int firstDay = d;
    int lastDay = d;
    switch (preset) {
    case ScopePreset::Today:
        break;
    case ScopePreset::Yesterday:
        // On the 1st this is day 0, and the longer presets can go below it; the carry into the
        // month before is left to dayBoundaryISO.
        firstDay = lastDay = d - 1;
        break;
    case ScopePreset::Last7Days:
        // Today is one of the seven, so on the 20th the range starts on the 14th.
        firstDay = d - 6;
        break;
    case ScopePreset::Last30Days:
        firstDay = d - 29;
        break;
    case ScopePreset::MonthToDate:
        firstDay = 1;
        break;
    case ScopePreset::Custom:
        throw std::invalid_argument("Cannot compute a range for the preset custom");
    }
    return PeriodRange(dayBoundaryISO(rules, zone, y, m0, firstDay),
                       dayBoundaryISO(rules, zone, y, m0, lastDay, true));
}

PeriodRange customDaysRange(TimePort &rules, const std::string &zone, CalendarDay first,
                            CalendarDay last)
{
    // CalendarDay counts months from 1, while dayBoundaryISO is passed them from 0.
    return PeriodRange(dayBoundaryISO(rules, zone, first.year, first.month - 1, first.day),
                       dayBoundaryISO(rules, zone, last.year, last.month - 1, last.day, true));
}

} // namespace velto::state
