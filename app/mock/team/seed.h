// The team area's demo seed: a staff roster derived from the shared seed people (each on one
// daily shift with one weekly day off), and from it the departments, the two work shifts of each
// demo organisation, the weekly schedule assignments, open shifts and swaps. Loaded into a
// database once, behind a marker table, before any team answer registers.
#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <boost/json/object.hpp>

#include <optional>
#include <vector>

namespace velto::mock {
class MockDb;
class MockSeed;
} // namespace velto::mock

namespace velto::mock::team {

// Every team seed id is mockUuid of a readable key.
namespace TeamSeedIds {
[[nodiscard]] QString department(QStringView orgKey, QStringView key);
// The organisation's "Morning" or "Evening" work shift ("morning", "evening").
[[nodiscard]] QString workShift(QStringView orgKey, QStringView shift);
[[nodiscard]] QString openShift(QStringView key);
[[nodiscard]] QString swap(QStringView key);
[[nodiscard]] QString attendance(QStringView employeeId, QStringView key);
[[nodiscard]] QString flag(QStringView key);
[[nodiscard]] QString advance(QStringView key);
[[nodiscard]] QString expenseAdvance(QStringView key);
[[nodiscard]] QString adjustment(QStringView key);
[[nodiscard]] QString leaveType(QStringView orgKey, QStringView key);
[[nodiscard]] QString request(QStringView key);
} // namespace TeamSeedIds

// "Morning" or "Evening" for the seed's shift key ("morning", "evening").
[[nodiscard]] QString teamShiftName(QStringView shift);
// Calendar arithmetic on "YYYY-MM-DD" texts, over UTC midnights.
[[nodiscard]] QString teamAddDays(const QString &date, int days);
// How many days lie from from to to (negative when to comes first).
[[nodiscard]] qint64 teamDaysBetween(const QString &from, const QString &to);
// 0 = Sunday … 6 = Saturday.
[[nodiscard]] int teamDow(const QString &date);
// The instant Cairo's clock shows time ("HH:MM") on date.
[[nodiscard]] qint64 teamAt(const QString &date, const QString &time);

// "oakrun" for the first demo organisation, "quarrow" for any other.
[[nodiscard]] QString teamOrgKey(const QString &orgId);

// The seed key of a person the team seed names by label: "O1" … "O16" for the first demo
// organisation, "Q1" … "Q7" for the third. Labels are matched by home branch and role rather than
// by place, since the shared people list orders its later persons differently; throws
// std::invalid_argument for an unknown label.
[[nodiscard]] QString teamPersonKey(QStringView label);

struct TeamRosterSlot
{
    const boost::json::object *employee = nullptr;
    QString shift; // "morning" or "evening"
    int offDay = 0;

    [[nodiscard]] QString employeeId() const;
    [[nodiscard]] QString branchId() const;
    [[nodiscard]] QString orgKey() const;
    [[nodiscard]] QString workShiftId() const;
    [[nodiscard]] QString workShiftName() const;
};

class TeamSeed
{
public:
    // "2026-10-08": the Cairo date of the shared seed's now.
    [[nodiscard]] static QString today();
    // The seed reads seed's people; seed must outlive it.
    explicit TeamSeed(MockSeed &seed);

    [[nodiscard]] const std::vector<const boost::json::object *> &staff() const { return m_staff; }
    [[nodiscard]] const std::vector<TeamRosterSlot> &roster() const { return m_roster; }
    // Roster employee id → department id.
    [[nodiscard]] const QHash<QString, QString> &departmentOf() const { return m_departmentOf; }
    [[nodiscard]] const std::vector<boost::json::object> &departments() const
    {
        return m_departments;
    }
    [[nodiscard]] const std::vector<boost::json::object> &workShifts() const
    {
        return m_workShifts;
    }
    [[nodiscard]] const std::vector<boost::json::object> &assignments() const
    {
        return m_assignments;
    }
    [[nodiscard]] const std::vector<boost::json::object> &openShifts() const
    {
        return m_openShifts;
    }
    [[nodiscard]] const std::vector<boost::json::object> &swaps() const { return m_swaps; }
    // Fifteen business days of punches, today's morning check-ins and one cover shift.
    [[nodiscard]] const std::vector<boost::json::object> &attendance() const
    {
        return m_attendance;
    }
    [[nodiscard]] const std::vector<boost::json::object> &flags() const { return m_flags; }
    [[nodiscard]] const std::vector<boost::json::object> &leaveTypes() const
    {
        return m_leaveTypes;
    }
    [[nodiscard]] const std::vector<boost::json::object> &requests() const { return m_requests; }
    // O10's approved day of annual leave.
    [[nodiscard]] QString seededLeaveDay() const;

    // Throws std::out_of_range for an employee not on the roster.
    [[nodiscard]] const TeamRosterSlot &slotOf(const QString &employeeId) const;
    // The shared seed employee of a person label; throws std::invalid_argument when none.
    [[nodiscard]] const boost::json::object &employee(QStringView label) const;
    // date, or the day after when date is the person's day off.
    [[nodiscard]] QString workingDayFrom(QStringView label, const QString &date) const;

    // Does nothing when db already holds the team seed; otherwise inserts the team tables and
    // writes each roster employee's department into the employees table.
    void loadInto(MockDb &db) const;

private:
    void buildRoster();
    void buildDepartments();
    void buildWorkShifts();
    void buildAssignments();
    void buildOpenShifts();
    void buildSwaps();
    void buildAttendance();
    void buildFlags();
    void buildCorrections();
    void buildLeaveTypes();
    void buildRequests();
    [[nodiscard]] std::optional<boost::json::object>
    personDay(const TeamRosterSlot &slot, const QString &date, bool onLeave) const;

    MockSeed *m_seed;
    std::vector<const boost::json::object *> m_staff;
    std::vector<TeamRosterSlot> m_roster;
    QHash<QString, QString> m_departmentOf;
    std::vector<boost::json::object> m_departments;
    std::vector<boost::json::object> m_workShifts;
    std::vector<boost::json::object> m_assignments;
    std::vector<boost::json::object> m_openShifts;
    std::vector<boost::json::object> m_swaps;
    std::vector<boost::json::object> m_attendance;
    std::vector<boost::json::object> m_flags;
    std::vector<boost::json::object> m_leaveTypes;
    std::vector<boost::json::object> m_requests;
};

} // namespace velto::mock::team
