#include "team/data/schedule_roster.h"

#include "team/data/staff_queries.h"
#include "team/data/week.h"

#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/staff.h"

#include <QRegularExpression>
#include <QSet>

namespace velto::team {

namespace {

QCoro::Task<api::RosterView> srLoadWeek(platform::Ref ref, ScheduleRosterKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/roster"));
    return api->staff().roster(key.branchId, key.from, key.to);
}

// The block's minutes from the midnight that starts its day; the end passes 1440 when the
// block ends the next day, and equal times make a whole day.
std::optional<std::pair<int, int>> srSpan(const TimedBlock &block)
{
    const auto start = toMinutes(block.start);
    const auto end = toMinutes(block.end);
    if (!start || !end)
        return std::nullopt;
    return std::make_pair(*start, *end > *start ? *end : *end + 1440);
}

} // namespace

QString cellKey(const QString &employeeId, const QString &date)
{
    return employeeId + QLatin1Char('|') + date;
}

RosterIndex::RosterIndex(const api::RosterView *roster, const QString &branchId)
{
    if (!roster)
        return;
    for (const api::WorkShiftBrief &shift : roster->workShifts) {
        if (!shift.branchId || *shift.branchId == branchId)
            workShifts.append(shift);
    }
    QSet<QString> changed;
    for (const api::RosterShift &shift : roster->shifts) {
        const QString key = cellKey(shift.employeeId, shift.date);
        shifts[key].append(shift);
        if (shift.changed)
            changed.insert(key);
    }
    for (const api::ElsewhereShift &shift :
         roster->elsewhere.value_or(QList<api::ElsewhereShift>()))
        elsewhere[cellKey(shift.employeeId, shift.date)].append(shift);
    for (const api::DateSet &set : roster->dateSets.value_or(QList<api::DateSet>()))
        dateSets.insert(cellKey(set.employeeId, set.date), set.dayOff);
    for (const api::LabourWarning &warning : roster->warnings)
        warnings[cellKey(warning.employeeId, warning.date)].append(warning);
    changedDays = int(changed.size());
}

QList<api::RosterShift> RosterIndex::shiftsOf(const QString &employeeId, const QString &date) const
{
    return shifts.value(cellKey(employeeId, date));
}

QList<api::ElsewhereShift> RosterIndex::elsewhereOf(const QString &employeeId,
                                                    const QString &date) const
{
    return elsewhere.value(cellKey(employeeId, date));
}

std::optional<int> toMinutes(const QString &time)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d{1,2}):(\d{2}))"));
    const auto match = pattern.match(time);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt() * 60 + match.captured(2).toInt();
}

QString hhmm(const QString &time)
{
    return time.size() >= 5 ? time.left(5) : time;
}

TimedBlock timedOf(const QString &name, const QString &start, const QString &end)
{
    return TimedBlock{name, hhmm(start), hhmm(end)};
}

QList<std::pair<qsizetype, qsizetype>> overlapsOf(const QList<TimedBlock> &blocks)
{
    QList<std::pair<qsizetype, qsizetype>> pairs;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const auto first = srSpan(blocks[i]);
        if (!first)
            continue;
        for (qsizetype j = i + 1; j < blocks.size(); ++j) {
            const auto second = srSpan(blocks[j]);
            if (second && first->first < second->second && second->first < first->second)
                pairs.append({i, j});
        }
    }
    return pairs;
}

QList<TimedBlock> clashesWith(const QList<TimedBlock> &others, const TimedBlock &block)
{
    QList<TimedBlock> all{block};
    all.append(others);
    QList<TimedBlock> clashes;
    for (const auto &[first, second] : overlapsOf(all)) {
        if (first == 0)
            clashes.append(all[second]);
    }
    return clashes;
}

QList<api::WorkShiftBrief> blocksOn(const QList<api::WorkShiftBrief> &workShifts, int weekday)
{
    QList<api::WorkShiftBrief> valid;
    for (const api::WorkShiftBrief &shift : workShifts) {
        if (shift.validDays.contains(weekday))
            valid.append(shift);
    }
    return valid;
}

std::pair<QString, QString> blockTimesOn(const api::WorkShiftBrief &shift, int weekday)
{
    for (const api::DayTime &times : shift.dayTimes) {
        if (times.dayOfWeek == weekday)
            return {hhmm(times.startTime), hhmm(times.endTime)};
    }
    return {hhmm(shift.startTime), hhmm(shift.endTime)};
}

ScheduleRosterKey weekKey(const QString &branchId, const QString &weekStart)
{
    return ScheduleRosterKey{branchId, weekStart, addDays(weekStart, 6)};
}

const platform::Family<platform::FutureProvider<api::RosterView>, ScheduleRosterKey>
    scheduleRosterProvider{"scheduleRosterProvider", srLoadWeek, platform::kAutoDispose};

} // namespace velto::team

std::size_t std::hash<velto::team::ScheduleRosterKey>::operator()(
    const velto::team::ScheduleRosterKey &key) const noexcept
{
    return velto::state::hashKey(key.branchId, key.from, key.to);
}
