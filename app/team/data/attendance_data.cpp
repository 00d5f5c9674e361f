/*
 * Sums attendance summaries, turns wire codes into texts and converts between typed wall-clock
 * times and instants. The time functions share one shape, "YYYY-MM-DDTHH:MM": toZonedInput writes
 * it, joinDateTime assembles it, and stampReadable and fromZonedInput match it against the same
 * pattern, so a change of shape touches them all. Zone rules come from the caller's TimePort.
 */
#include "team/data/attendance_data.h"

#include "team/data/covered_by.h"

#include "state/i18n/strings.h"
#include "state/ports/time.h"

#include <QRegularExpression>

#include <chrono>

namespace velto::team {

namespace {

// Digits as [0-9]: the typed time is read as it is sent, never in another script's digits.
const QRegularExpression &localTimePattern()
{
    // Built once, on first use. The anchors turn away seconds or an offset; the groups count
    // digits only, and fromZonedInput checks the hour and minute ranges itself.
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2})$"));
    return pattern;
}

} // namespace

AttendanceTotals attendanceTotals(const QList<api::AttendanceSummary> &summaries)
{
    AttendanceTotals totals;
    for (const api::AttendanceSummary &row : summaries) {
        totals.presentDays += row.presentDays;
        totals.lateDays += row.lateDays;
        totals.absentDays += row.absentDays;
        totals.overtimeMinutes += row.totalOvertimeMinutes;
    }
    return totals;
}

QString punchMethodText(const state::Translator &t, const std::optional<QString> &code)
{
    // A code missing from this list gives an empty text, not a raw string key. A new method
    // therefore needs an entry here and a "staff.method_" string, as "till" has
    // "staff.method_till".
    static const char *const known[]
        = {"manager", "manual", "till", "correction", "offline", "cover", "kiosk", "auto"};
    if (!code)
        return {};
    for (const char *method : known) {
        if (*code == QLatin1String(method))
            return t(QStringLiteral("staff.method_") + *code);
    }
    return {};
}

QString attendanceStatusText(const state::Translator &t, const QString &status)
{
    const QString key = QStringLiteral("staff.att_") + status;
    return state::textOr(t, key, status);
}

std::optional<QString> recordCoverer(const QList<api::AttendanceRecord> &rows,
                                     const api::AttendanceRecord &record)
{
    if (record.coveredEmployeeId || record.checkInAt)
        return std::nullopt;
    // The outer optional is set even when the record has no shift, so "no shift" is passed on as a
    // value of its own and not as an argument left out.
    return coveredBy(rows, record.employeeId, record.businessDate,
                     std::optional<std::optional<QString>>(record.workShiftId));
}

std::optional<api::ApiDateTime> fromZonedInput(state::TimePort &rules, const QString &text,
                                               const std::string &zone)
{
    const QRegularExpressionMatch match = localTimePattern().match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const int hour = match.captured(4).toInt();
    const int minute = match.captured(5).toInt();
    // The pattern lets "24:00" and "12:60" through, and both stop here.
    if (hour > 23 || minute > 59)
        return std::nullopt;
    const std::string date = match.captured(0).left(10).toStdString();
    std::optional<std::int64_t> ms = rules.localInstant(date, hour, minute, zone);
    if (!ms) // a zone the rules do not know reads as the business's
        ms = rules.localInstant(date, hour, minute, "Africa/Cairo");
    if (!ms)
        return std::nullopt;
    return api::ApiDateTime(std::chrono::milliseconds(*ms));
}

QString toZonedInput(state::TimePort &rules, const std::optional<api::ApiDateTime> &instant,
                     const std::string &zone)
{
    if (!instant)
        return {};
    // Floor rounds down on both sides of 1970, where a plain cast would round earlier instants
    // towards zero.
    const std::int64_t ms
        = std::chrono::floor<std::chrono::milliseconds>(instant->time_since_epoch()).count();
    std::optional<state::LocalParts> parts = rules.localParts(ms, zone);
    if (!parts)
        parts = rules.localParts(ms, "Africa/Cairo");
    if (!parts)
        return {};
    // Zero padding keeps the text in the shared shape: hour 9 and minute 5 give "09:05". Seconds
    // are not written, so an instant read back through fromZonedInput falls on the whole minute.
    return QString::fromStdString(parts->date) + QLatin1Char('T')
           + QStringLiteral("%1:%2")
                 .arg(parts->hour, 2, 10, QLatin1Char('0'))
                 .arg(parts->minute, 2, 10, QLatin1Char('0'));
}

bool stampReadable(const QString &text)
{
    return text.isEmpty() || localTimePattern().match(text.trimmed()).hasMatch();
}

bool outAfterIn(const QString &in, const QString &out)
{
    // Comparing text works because the fields have fixed widths and run from year to minute:
    // "2024-03-10T06:00" sorts after "2024-03-09T22:00". Equal stamps give false.
    return in.isEmpty() || out.isEmpty() || out > in;
}

QString joinDateTime(const QString &date, const QString &time)
{
    if (date.isEmpty() || time.isEmpty())
        return {};
    // Cuts a time with seconds to the shared shape, "09:30:00" to "09:30".
    return date + QLatin1Char('T') + time.left(5);
}

} // namespace velto::team
