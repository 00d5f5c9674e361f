// Who works which work shift: each employee's standing every-day assignment and the single
// weekdays that take its place, read from the organisation's schedule assignments; the shifts a
// cell offers and the hours a shift keeps on a weekday; and the change of one cell.
#pragma once

#include "api/client/staff_shifts.h"
#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace velto::platform {
class ProviderContainer;
} // namespace velto::platform

namespace velto::team {

struct EmployeeRoster
{
    // Indexed by weekday, 0 = Sunday.
    std::array<std::optional<api::ScheduleAssignment>, 7> byWeekday;
    std::optional<api::ScheduleAssignment> everyDay;
};

// In list order the first assignment of a slot wins; a weekday outside 0 to 6 is ignored.
[[nodiscard]] QHash<QString, EmployeeRoster>
rosterOf(const QList<api::ScheduleAssignment> &assignments);
// All shifts without a day; with one, those valid on it, in order.
[[nodiscard]] QList<api::WorkShift> offeredOn(const QList<api::WorkShift> &shifts,
                                              std::optional<int> day);
// "HH:MM–HH:MM": the shift's own hours on the day when it has them, else its standard hours.
[[nodiscard]] QString timesOn(const api::WorkShift &shift, std::optional<int> day);

// The organisation's schedule assignments, run again when "/staff/schedules" is bumped.
extern const platform::FutureProvider<QList<api::ScheduleAssignment>> shiftsRosterProvider;

// How a cell's change ended.
enum class RosterChange {
    Done,
    // Refused; the cell kept what it had (the removed assignment was made again).
    Refused,
    // Refused after its own assignment was removed, and making it again failed too.
    Cleared,
};

struct RosterChangeOutcome
{
    RosterChange change = RosterChange::Done;
    std::exception_ptr error;
};

// Replaces the cell's own assignment with the shift (none clears it). The removal goes first and
// the new assignment only after it; a refused new assignment puts the removed one back. The
// staff reads are bumped whatever happened.
[[nodiscard]] QCoro::Task<RosterChangeOutcome>
changeRosterCell(platform::ProviderContainer &container, QString employeeId, std::optional<int> day,
                 std::optional<api::ScheduleAssignment> own, std::optional<QString> shiftId);

} // namespace velto::team
