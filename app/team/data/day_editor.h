// What the schedule's day editor works out for one person's date before it sends anything: the
// work shifts it may add, the shifts each change would overlap (the person's own, or the
// receiving person's for a move), the shifts seen at other branches, and the requests of each
// change. The checks use only the roster on screen; the service refuses what they cannot see.
#pragma once

#include "team/data/schedule_roster.h"

#include "api/client/staff_shifts.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velto::team {

// The day editor's inputs: the shift picked to add, the times typed for one shift and the person
// picked to take one. None travels as it is: each change sends a request of its own, built from
// them and the day (the put-day, put-times and move requests below).
namespace dayKeys {
inline constexpr state::FormKey<QString> add{"add_shift"};
inline constexpr state::FormKey<QString> start{"start_time"};
inline constexpr state::FormKey<QString> end{"end_time"};
inline constexpr state::FormKey<QString> giveTo{"to_employee_id"};
} // namespace dayKeys

[[nodiscard]] state::FormSpec dayEditorForm();

struct DayEditorDay
{
    QString employeeId;
    QString date;
    int weekday = 0;
    QList<api::RosterShift> shifts;
    QList<api::ElsewhereShift> elsewhere;
};

[[nodiscard]] DayEditorDay dayOf(const RosterIndex &index, const QString &employeeId,
                                 const QString &date);

// The shifts as the clash checks compare them.
[[nodiscard]] QList<TimedBlock> timedShifts(const QList<api::RosterShift> &shifts);
// The work shifts valid that weekday that are not on the day already, in order.
[[nodiscard]] QList<api::WorkShiftBrief> addableOn(const RosterIndex &index,
                                                   const DayEditorDay &day);
// The day's shifts that adding the work shift would overlap.
[[nodiscard]] QList<TimedBlock> addClashes(const DayEditorDay &day,
                                           const api::WorkShiftBrief &shift);
// The day's other shifts that typed times for one of its shifts would overlap; none until both
// times are typed.
[[nodiscard]] QList<TimedBlock> timesClashes(const DayEditorDay &day, const QString &workShiftId,
                                             const QString &start, const QString &end);
// The receiving person's shifts that the moved shift would overlap.
[[nodiscard]] QList<TimedBlock> moveClashes(const RosterIndex &index, const DayEditorDay &day,
                                            const QString &workShiftId, const QString &toEmployee);
// "Morning 07:00–15:00, Late 14:00–22:00", each range a left-to-right run.
[[nodiscard]] QString clashText(const QList<TimedBlock> &blocks, const QString &separator);
// "Night (Zamalek)" for each of the day's shifts at another branch, then each shift seen
// elsewhere; a branch the names do not hold reads `otherBranch`.
[[nodiscard]] QStringList alsoElsewhere(const DayEditorDay &day, const QString &branchId,
                                        const std::function<QString(const QString &id)> &branchName,
                                        const QString &otherBranch);

// The day's shifts as blocks of a put-day request, keeping own times and leaving out one work
// shift when given.
[[nodiscard]] QList<api::DayBlock> keptBlocks(const QList<api::RosterShift> &shifts,
                                              const std::optional<QString> &without = {});
// A block of a work shift on its own times.
[[nodiscard]] api::DayBlock plainBlock(const QString &workShiftId);
[[nodiscard]] api::PutDayRequest putDayRequest(const QString &branchId, const DayEditorDay &day,
                                               QList<api::DayBlock> blocks);
// Times "HH:MM" sent with seconds; none returns the shift to its work shift's times.
[[nodiscard]] api::PutTimesRequest putTimesRequest(const DayEditorDay &day,
                                                   const QString &workShiftId,
                                                   const std::optional<QString> &start,
                                                   const std::optional<QString> &end);

} // namespace velto::team
