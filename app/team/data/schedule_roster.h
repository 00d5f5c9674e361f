// One branch's week of the schedule: the roster answer indexed per person and date ("emp|date"),
// the shift times the clash checks compare (a shift whose end is not after its start ends the
// next day), and the roster read of a branch and dates.
#pragma once

#include "api/client/staff_roster.h"
#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace velto::team {

[[nodiscard]] QString cellKey(const QString &employeeId, const QString &date);

class RosterIndex
{
public:
    // An absent roster (still loading) gives empty lookups.
    RosterIndex(const api::RosterView *roster, const QString &branchId);

    // The work shifts of the branch or of every branch, in answer order.
    QList<api::WorkShiftBrief> workShifts;
    QHash<QString, QList<api::RosterShift>> shifts;
    QHash<QString, QList<api::ElsewhereShift>> elsewhere;
    // Present when the date is set by date; true for a day off. The last date set wins.
    QHash<QString, bool> dateSets;
    QHash<QString, QList<api::LabourWarning>> warnings;
    // Person-days with at least one shift changed after publishing.
    int changedDays = 0;

    [[nodiscard]] QList<api::RosterShift> shiftsOf(const QString &employeeId,
                                                   const QString &date) const;
    [[nodiscard]] QList<api::ElsewhereShift> elsewhereOf(const QString &employeeId,
                                                         const QString &date) const;
};

// Minutes past midnight of a text starting "H:MM" or "HH:MM" (no range check: 24:00 is 1440).
[[nodiscard]] std::optional<int> toMinutes(const QString &time);
// "HH:MM" of a stored time; a shorter text is kept.
[[nodiscard]] QString hhmm(const QString &time);

struct TimedBlock
{
    QString name;
    QString start;
    QString end;
    bool operator==(const TimedBlock &) const = default;
};

[[nodiscard]] TimedBlock timedOf(const QString &name, const QString &start, const QString &end);
// Pairs of the day's blocks that overlap; touching blocks do not, an unreadable one never does.
[[nodiscard]] QList<std::pair<qsizetype, qsizetype>> overlapsOf(const QList<TimedBlock> &blocks);
// The members of others that overlap the block.
[[nodiscard]] QList<TimedBlock> clashesWith(const QList<TimedBlock> &others,
                                            const TimedBlock &block);
// The work shifts whose valid days hold the weekday, in order.
[[nodiscard]] QList<api::WorkShiftBrief> blocksOn(const QList<api::WorkShiftBrief> &workShifts,
                                                  int weekday);
// The work shift's start and end on the weekday: its own hours that day, else its standard ones.
[[nodiscard]] std::pair<QString, QString> blockTimesOn(const api::WorkShiftBrief &shift,
                                                       int weekday);

struct ScheduleRosterKey
{
    QString branchId;
    QString from;
    QString to;
    bool operator==(const ScheduleRosterKey &) const = default;
};

[[nodiscard]] ScheduleRosterKey weekKey(const QString &branchId, const QString &weekStart);

} // namespace velto::team

template<> struct std::hash<velto::team::ScheduleRosterKey>
{
    std::size_t operator()(const velto::team::ScheduleRosterKey &key) const noexcept;
};

namespace velto::team {

// The roster of a branch's dates, run again when "/staff/roster" is bumped.
extern const platform::Family<platform::FutureProvider<api::RosterView>, ScheduleRosterKey>
    scheduleRosterProvider;

} // namespace velto::team
