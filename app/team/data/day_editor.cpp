/*
 * Takes one person's date out of the roster index as a DayEditorDay and works from that copy: what
 * may be added, what a change would overlap, and the request that carries it. The clash checks
 * turn shifts into TimedBlocks and leave the comparison to clashesWith. The request builders keep
 * a shift's own edited times apart from the times it takes from its work shift.
 */
#include "team/data/day_editor.h"

#include "team/data/week.h"

#include "state/format/dash_format.h"

namespace velto::team {

state::FormSpec dayEditorForm()
{
    state::FormSpec spec;
    // The times have the range field's own labels; a refusal naming a request's member lands
    // under the input it came from.
    spec.fields = {
        state::providerSelectField(dayKeys::add, QStringLiteral("sulvane.addShift"))
            .placeholder(QStringLiteral("sulvane.pickShift"))
            .notSent(),
        state::textField(dayKeys::start, QString()).notSent(),
        state::textField(dayKeys::end, QString()).notSent(),
        state::providerSelectField(dayKeys::giveTo, QStringLiteral("sulvane.giveTo"))
            .placeholder(QStringLiteral("staff.pickEmployee"))
            .notSent(),
    };
    return spec;
}

DayEditorDay dayOf(const RosterIndex &index, const QString &employeeId, const QString &date)
{
    DayEditorDay day;
    day.employeeId = employeeId;
    day.date = date;
    // Worked out once here, because addableOn and addClashes both pick work shifts and their times
    // by weekday.
    day.weekday = weekdayOf(date).value_or(0);
    day.shifts = index.shiftsOf(employeeId, date).toList();
    day.elsewhere = index.elsewhereOf(employeeId, date).toList();
    return day;
}

QList<TimedBlock> timedShifts(const QList<api::RosterShift> &shifts)
{
    QList<TimedBlock> blocks;
    for (const api::RosterShift &shift : shifts)
        blocks.append(timedOf(shift.shiftName, shift.startTime, shift.endTime));
    return blocks;
}

QList<api::WorkShiftBrief> addableOn(const RosterIndex &index, const DayEditorDay &day)
{
    QList<api::WorkShiftBrief> addable;
    for (const api::WorkShiftBrief &shift : blocksOn(index.workShifts, day.weekday)) {
        // Compared by work shift id, so a shift whose times were edited that day still counts as
        // held and is not offered again.
        const bool onDay
            = std::any_of(day.shifts.begin(), day.shifts.end(), [&](const api::RosterShift &held) {
                  return held.workShiftId == shift.id;
              });
        if (!onDay)
            addable.append(shift);
    }
    return addable;
}

QList<TimedBlock> addClashes(const DayEditorDay &day, const api::WorkShiftBrief &shift)
{
    // The times are those the work shift has on that weekday, as the added shift has no times of
    // its own yet.
    const auto [start, end] = blockTimesOn(shift, day.weekday);
    return clashesWith(timedShifts(day.shifts), timedOf(shift.name, start, end));
}

QList<TimedBlock> timesClashes(const DayEditorDay &day, const QString &workShiftId,
                               const QString &start, const QString &end)
{
    if (start.isEmpty() || end.isEmpty())
        return {};
    QList<api::RosterShift> others;
    for (const api::RosterShift &shift : day.shifts) {
        // The shift being edited is left out, or it would clash with itself: moving 07:00–15:00 to
        // 08:00–15:00 overlaps the old range.
        if (shift.workShiftId != workShiftId)
            others.append(shift);
    }
    // The typed range needs no name, since the blocks reported are the other shifts.
    return clashesWith(timedShifts(others), timedOf(QString(), start, end));
}

QList<TimedBlock> moveClashes(const RosterIndex &index, const DayEditorDay &day,
                              const QString &workShiftId, const QString &toEmployee)
{
    if (toEmployee.isEmpty())
        return {};
    for (const api::RosterShift &shift : day.shifts) {
        if (shift.workShiftId != workShiftId)
            continue;
        // The shift is compared with the times it has on the giver's day, edited ones included,
        // against the receiver's shifts on the same date. With no receiver picked, or a shift that
        // is not on the day, the result is empty.
        return clashesWith(timedShifts(index.shiftsOf(toEmployee, day.date).toList()),
                           timedOf(shift.shiftName, shift.startTime, shift.endTime));
    }
    return {};
}

QString clashText(const QList<TimedBlock> &blocks, const QString &separator)
{
    QStringList parts;
    // The range is wrapped by itself so that in right-to-left text the start still reads before
    // the end; the name stays outside and follows the direction of its own script.
    for (const TimedBlock &block : blocks)
        parts.append(block.name + QLatin1Char(' ')
                     + state::ltr(block.start + QChar(0x2013) + block.end));
    return parts.join(separator);
}

QStringList alsoElsewhere(const DayEditorDay &day, const QString &branchId,
                          const std::function<QString(const QString &id)> &branchName,
                          const QString &otherBranch)
{
    // The name that came with the shift wins, then the lookup by id, then the general wording.
    // Roster shifts pass an empty name here and so go straight to the lookup.
    const auto nameOf = [&](const QString &id, const QString &given) {
        if (!given.isEmpty())
            return given;
        const QString known = branchName(id);
        return known.isEmpty() ? otherBranch : known;
    };
    QStringList seen;
    for (const api::RosterShift &shift : day.shifts) {
        if (shift.branchId != branchId)
            seen.append(shift.shiftName + QStringLiteral(" (") + nameOf(shift.branchId, QString())
                        + QLatin1Char(')'));
    }
    // These are not compared with the branch on screen, unlike the roster shifts above: each one
    // is listed.
    for (const api::ElsewhereShift &shift : day.elsewhere)
        seen.append(shift.shiftName + QStringLiteral(" (")
                    + nameOf(shift.branchId, shift.branchName) + QLatin1Char(')'));
    return seen;
}

QList<api::DayBlock> keptBlocks(const QList<api::RosterShift> &shifts,
                                const std::optional<QString> &without)
{
    QList<api::DayBlock> blocks;
    for (const api::RosterShift &shift : shifts) {
        if (without && shift.workShiftId == *without)
            continue;
        api::DayBlock block = plainBlock(shift.workShiftId);
        // Times are copied just for an edited shift. Copying them for the others would turn the
        // work shift's times into times of the day's own.
        if (shift.timesEdited) {
            block.startTime = shift.startTime;
            block.endTime = shift.endTime;
        }
        blocks.append(block);
    }
    return blocks;
}

api::DayBlock plainBlock(const QString &workShiftId)
{
    api::DayBlock block;
    block.workShiftId = workShiftId;
    // Both members are listed whether or not times are set later; keptBlocks starts from this
    // block and fills in the times of an edited shift.
    block.explicitNulls = {QStringLiteral("start_time"), QStringLiteral("end_time")};
    return block;
}

api::PutDayRequest putDayRequest(const QString &branchId, const DayEditorDay &day,
                                 QList<api::DayBlock> blocks)
{
    api::PutDayRequest request;
    request.branchId = branchId;
    request.employeeId = day.employeeId;
    request.onDate = day.date;
    request.shifts = std::move(blocks);
    return request;
}

api::PutTimesRequest putTimesRequest(const DayEditorDay &day, const QString &workShiftId,
                                     const std::optional<QString> &start,
                                     const std::optional<QString> &end)
{
    api::PutTimesRequest request;
    request.employeeId = day.employeeId;
    request.onDate = day.date;
    request.workShiftId = workShiftId;
    // One time alone counts as none, so a half-typed range is never sent. The texts must be
    // "HH:MM", as the seconds are appended unchecked: "08:00" becomes "08:00:00".
    if (start && end) {
        request.startTime = *start + QStringLiteral(":00");
        request.endTime = *end + QStringLiteral(":00");
    }
    request.explicitNulls = {QStringLiteral("start_time"), QStringLiteral("end_time")};
    return request;
}

} // namespace velto::team
