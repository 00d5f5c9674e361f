#include "team/data/shift_roster.h"

#include "team/data/schedule_roster.h"
#include "team/data/staff_queries.h"

#include "state/data/core_providers.h"
#include "state/query/service_read.h"

#include "api/client/staff.h"
#include "platform/provider_container.h"

#include <algorithm>

namespace velto::team {

namespace {

QCoro::Task<QList<api::ScheduleAssignment>> loadRoster(platform::Ref ref)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/schedules"));
    return api->staff().listAssignments();
}

api::CreateAssignmentRequest assignmentRequest(const QString &employeeId, const QString &shiftId,
                                               std::optional<int> day)
{
    api::CreateAssignmentRequest request;
    request.employeeId = employeeId;
    request.workShiftId = shiftId;
    if (day)
        request.dayOfWeek = *day;
    else
        request.explicitNulls = {QStringLiteral("day_of_week")};
    return request;
}

} // namespace

QHash<QString, EmployeeRoster> rosterOf(const QList<api::ScheduleAssignment> &assignments)
{
    QHash<QString, EmployeeRoster> roster;
    for (const api::ScheduleAssignment &assignment : assignments) {
        EmployeeRoster &entry = roster[assignment.employeeId];
        if (!assignment.dayOfWeek) {
            if (!entry.everyDay)
                entry.everyDay = assignment;
            continue;
        }
        const qint64 day = *assignment.dayOfWeek;
        if (day < 0 || day > 6)
            continue;
        auto &slot = entry.byWeekday[std::size_t(day)];
        if (!slot)
            slot = assignment;
    }
    return roster;
}

QList<api::WorkShift> offeredOn(const QList<api::WorkShift> &shifts, std::optional<int> day)
{
    const auto onTheDay
        = [day](const api::WorkShift &shift) { return shift.validDays.contains(qint64(*day)); };
    // Offered every day, the list itself is shared rather than copied shift by shift.
    if (!day || std::all_of(shifts.begin(), shifts.end(), onTheDay))
        return shifts;
    QList<api::WorkShift> offered;
    for (const api::WorkShift &shift : shifts) {
        if (onTheDay(shift))
            offered.append(shift);
    }
    return offered;
}

QString timesOn(const api::WorkShift &shift, std::optional<int> day)
{
    if (day && shift.dayTimes) {
        for (const api::DayTime &times : *shift.dayTimes) {
            if (times.dayOfWeek == *day)
                return hhmm(times.startTime) + QChar(0x2013) + hhmm(times.endTime);
        }
    }
    return hhmm(shift.startTime) + QChar(0x2013) + hhmm(shift.endTime);
}

const platform::FutureProvider<QList<api::ScheduleAssignment>> shiftsRosterProvider{
    "shiftsRosterProvider", loadRoster, platform::kAutoDispose};

QCoro::Task<RosterChangeOutcome> changeRosterCell(platform::ProviderContainer &container,
                                                  QString employeeId, std::optional<int> day,
                                                  std::optional<api::ScheduleAssignment> own,
                                                  std::optional<QString> shiftId)
{
    const state::StaleMarker staffStale(container, stale::staff());
    const auto api = container.read(state::apiProvider);
    RosterChangeOutcome outcome;
    bool removed = false;
    try {
        if (own) {
            co_await api->staff().deleteAssignment(own->id);
            removed = true;
        }
        if (shiftId)
            (void)co_await api->staff().createAssignment(
                assignmentRequest(employeeId, *shiftId, day));
    } catch (...) {
        outcome.error = std::current_exception();
        outcome.change = RosterChange::Refused;
    }
    // The removal went through and its replacement did not: the cell gets its shift back
    // rather than being left empty.
    if (outcome.error && removed) {
        try {
            (void)co_await api->staff().createAssignment(
                assignmentRequest(employeeId, own->workShiftId, day));
        } catch (...) {
            outcome.change = RosterChange::Cleared;
        }
    }
    staffStale();
    co_return outcome;
}

} // namespace velto::team
