/*
 * Checks how assignments become a roster for each employee, and which shifts and hours a weekday
 * gets. rosterOf() groups a list by employee id into one every-day slot and a slot for each
 * weekday, and the order of the list settles which of two assignments for a slot is kept.
 * offeredOn() and timesOn() need no roster and work from the shifts. Weekdays count from 0 for
 * Sunday, and an empty day stands for every day.
 */
#include "team/data/shift_roster.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::team;

namespace {

api::ScheduleAssignment assignment(const char *id, const char *employee, std::optional<int> day,
                                   const char *shift)
{
    api::ScheduleAssignment a;
    a.id = QString::fromLatin1(id);
    a.employeeId = QString::fromLatin1(employee);
    // Without a day the field stays unset, which puts the assignment in the every-day slot.
    if (day)
        a.dayOfWeek = *day;
    // One text serves as both id and name, so the rows stay short.
    a.workShiftId = QString::fromLatin1(shift);
    a.workShiftName = QString::fromLatin1(shift);
    return a;
}

api::WorkShift shift(const char *id, QList<qint64> days)
{
    api::WorkShift s;
    s.id = QString::fromLatin1(id);
    s.startTime = QStringLiteral("07:00:00");
    s.endTime = QStringLiteral("15:00:00");
    s.validDays = std::move(days);
    return s;
}

} // namespace

TEST(ShiftRoster, TheFirstAssignmentOfASlotWinsAndUnknownWeekdaysAreIgnored)
{
    const auto roster = rosterOf({
        assignment("a1", "e1", std::nullopt, "Morning"),
        assignment("a2", "e1", 5, "Night"),
        assignment("a3", "e1", 5, "Late"),
        assignment("a4", "e1", std::nullopt, "Evening"),
        // A weekday outside 0 to 6 still gives the employee an entry.
        assignment("a5", "e2", 9, "Morning"),
    });
    ASSERT_TRUE(roster.contains(QStringLiteral("e1")));
    const EmployeeRoster &e1 = roster[QStringLiteral("e1")];
    // a4 competes with a1 for the every-day slot and a3 with a2 for Friday; the earlier one in the
    // list is kept both times.
    EXPECT_EQ(e1.everyDay->id, QStringLiteral("a1"));
    EXPECT_EQ(e1.byWeekday[5]->id, QStringLiteral("a2"));
    EXPECT_FALSE(e1.byWeekday[4].has_value());
    ASSERT_TRUE(roster.contains(QStringLiteral("e2")));
    for (const auto &slot : roster[QStringLiteral("e2")].byWeekday)
        EXPECT_FALSE(slot.has_value());
    EXPECT_FALSE(roster[QStringLiteral("e2")].everyDay.has_value());
}

TEST(ShiftRoster, OfferedShiftsAndTheirHoursFollowTheDay)
{
    api::WorkShift weekdays = shift("weekdays", {0, 1, 2, 3, 4});
    api::DayTime monday;
    monday.dayOfWeek = 1;
    monday.startTime = QStringLiteral("10:00:00");
    monday.endTime = QStringLiteral("18:00:00");
    weekdays.dayTimes = QList<api::DayTime>{monday};
    const api::WorkShift everyDay = shift("all", {0, 1, 2, 3, 4, 5, 6});
    const QList<api::WorkShift> shifts{weekdays, everyDay};

    EXPECT_EQ(offeredOn(shifts, std::nullopt).size(), 2);
    // The weekdays shift lists 0 to 4, so on day 5 only the other one is left.
    ASSERT_EQ(offeredOn(shifts, 5).size(), 1); // Friday
    EXPECT_EQ(offeredOn(shifts, 5).front().id, QStringLiteral("all"));
    EXPECT_EQ(offeredOn(shifts, 0).size(), 2);

    // Monday has hours of its own; every other day keeps the standard ones.
    EXPECT_EQ(timesOn(weekdays, 1), QStringLiteral("10:00–18:00"));
    EXPECT_EQ(timesOn(weekdays, 2), QStringLiteral("07:00–15:00"));
    // With no day given, Monday's own hours play no part.
    EXPECT_EQ(timesOn(weekdays, std::nullopt), QStringLiteral("07:00–15:00"));
}
