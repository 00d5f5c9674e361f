#include "team/data/shift_form.h"

#include "team/data/schedule_roster.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace velto::team {

namespace {

bool sfTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\d{2}:\d{2}$)"));
    return pattern.match(text).hasMatch();
}

qint64 sfMinutes(double value)
{
    return qint64(std::round(value));
}

} // namespace

ShiftValues ShiftValues::of(const api::WorkShift *shift)
{
    ShiftValues values;
    if (!shift)
        return values;
    values.branch = shift->branchId.value_or(kWholeBusiness);
    values.name = shift->name;
    values.start = hhmm(shift->startTime);
    values.end = hhmm(shift->endTime);
    values.graceMinutes = double(shift->graceMinutes);
    values.breakMinutes = double(shift->breakMinutes);
    values.paidBreak = shift->paidBreak;
    values.halfDayMinutes = shift->halfDayThresholdMinutes
                                ? std::optional<double>(double(*shift->halfDayThresholdMinutes))
                                : std::nullopt;
    values.otThresholdMinutes = double(shift->overtimeThresholdMinutes);
    values.otMultiplier = shift->overtimeMultiplier;
    values.otDayMultiplier = shift->otDayMultiplier;
    values.otNightMultiplier = shift->otNightMultiplier;
    values.checkinMinutes = double(shift->checkinWindowMinutes);
    values.active = shift->isActive;
    values.days.clear();
    for (qint64 day : shift->validDays)
        values.days.append(int(day));
    if (values.days.isEmpty())
        values.days = {0, 1, 2, 3, 4, 5, 6};
    for (const api::DayTime &times : shift->dayTimes.value_or(QList<api::DayTime>())) {
        if (times.dayOfWeek >= 0 && times.dayOfWeek <= 6)
            values.dayTimes[std::size_t(times.dayOfWeek)]
                = {hhmm(times.startTime), hhmm(times.endTime)};
    }
    return values;
}

bool ShiftValues::hasDayTimes() const
{
    return std::any_of(dayTimes.begin(), dayTimes.end(), [](const auto &pair) {
        return !pair.first.isEmpty() || !pair.second.isEmpty();
    });
}

QList<std::pair<QString, QString>>
shiftProblems(const ShiftValues &values, const std::function<QString(const QString &key)> &text)
{
    QList<std::pair<QString, QString>> problems;
    const auto add = [&](const char *key, const char *message) {
        problems.append({QString::fromLatin1(key), text(QString::fromLatin1(message))});
    };
    if (values.name.trimmed().isEmpty())
        add("name", "staff.errShiftName");
    if (!sfTime(values.start))
        add("start", "staff.errTime");
    if (!sfTime(values.end))
        add("end", "staff.errTime");
    else if (values.end == values.start)
        add("end", "staff.errSameTime");

    struct Number
    {
        const char *key;
        const std::optional<double> *value;
        bool mayBeEmpty;
        bool zeroAllowed;
    };
    const Number numbers[] = {
        {"grace", &values.graceMinutes, false, true},
        {"break", &values.breakMinutes, false, true},
        {"otThreshold", &values.otThresholdMinutes, false, true},
        {"otMultiplier", &values.otMultiplier, false, false},
        {"otDay", &values.otDayMultiplier, true, false},
        {"otNight", &values.otNightMultiplier, true, false},
        {"halfDay", &values.halfDayMinutes, true, false},
        {"checkin", &values.checkinMinutes, false, false},
    };
    for (const Number &number : numbers) {
        const std::optional<double> &value = *number.value;
        if (!value || !std::isfinite(*value)) {
            if (!value && number.mayBeEmpty)
                continue;
            add(number.key, "staff.errNumber");
        } else if (number.zeroAllowed ? *value < 0 : *value <= 0) {
            add(number.key, number.zeroAllowed ? "staff.errNonNegative" : "staff.errPositive");
        }
    }
    if (values.days.isEmpty())
        add("days", "staff.errNoDays");
    for (const int day : values.days) {
        if (day < 0 || day > 6)
            continue;
        const auto &[start, end] = values.dayTimes[std::size_t(day)];
        const QString key = QStringLiteral("day:") + QString::number(day);
        if (start.isEmpty() && end.isEmpty())
            continue;
        if (start.isEmpty() || end.isEmpty())
            problems.append({key, text(QStringLiteral("staff.errBothTimes"))});
        else if (!sfTime(start) || !sfTime(end))
            problems.append({key, text(QStringLiteral("staff.errTime"))});
        else if (start == end)
            problems.append({key, text(QStringLiteral("staff.errSameTime"))});
    }
    return problems;
}

api::UpsertWorkShiftRequest shiftBody(const ShiftValues &values)
{
    api::UpsertWorkShiftRequest body;
    QList<int> days = values.days;
    std::sort(days.begin(), days.end());
    for (const int day : days)
        body.validDays.append(day);
    if (values.branch != kWholeBusiness)
        body.branchId = values.branch;
    body.name = values.name.trimmed();
    body.startTime = values.start + QStringLiteral(":00");
    body.endTime = values.end + QStringLiteral(":00");
    body.graceMinutes = sfMinutes(values.graceMinutes.value_or(0));
    body.breakMinutes = sfMinutes(values.breakMinutes.value_or(0));
    body.overtimeThresholdMinutes = sfMinutes(values.otThresholdMinutes.value_or(0));
    body.checkinWindowMinutes = sfMinutes(values.checkinMinutes.value_or(0));
    if (values.halfDayMinutes)
        body.halfDayThresholdMinutes = sfMinutes(*values.halfDayMinutes);
    body.overtimeMultiplier = values.otMultiplier;
    body.otDayMultiplier = values.otDayMultiplier;
    body.otNightMultiplier = values.otNightMultiplier;
    body.paidBreak = values.paidBreak;
    body.isActive = values.active;
    for (const int day : days) {
        if (day < 0 || day > 6)
            continue;
        const auto &[start, end] = values.dayTimes[std::size_t(day)];
        if (start.isEmpty() || end.isEmpty())
            continue;
        api::DayTime times;
        times.dayOfWeek = day;
        times.startTime = start + QStringLiteral(":00");
        times.endTime = end + QStringLiteral(":00");
        body.dayTimes.append(times);
    }
    body.explicitNulls
        = {QStringLiteral("branch_id"), QStringLiteral("half_day_threshold_minutes"),
           QStringLiteral("ot_day_multiplier"), QStringLiteral("ot_night_multiplier")};
    return body;
}

bool presetMayRename(const QString &name, const QStringList &presetLabels)
{
    return name.trimmed().isEmpty() || presetLabels.contains(name);
}

} // namespace velto::team
