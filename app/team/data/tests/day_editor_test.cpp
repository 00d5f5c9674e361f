/*
 * Exercises the logic of editing one person's day on a roster: which shifts can be added, which
 * blocks would overlap and what the save requests contain. Week supplies the roster, RosterIndex
 * is built over it for one branch, and dayOf picks the day that the other functions work on. That
 * day holds the person's shifts at other branches too, which is why a night at b2 can clash with
 * an edit made from b1. The requests are compared as serialized text, so the order of their keys
 * matters.
 */
#include "team/data/day_editor.h"

#include "state/format/dash_format.h"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

using namespace velto;
using namespace velto::team;

namespace {

api::RosterShift heldShift(const char *employee, const char *workShift, const char *name,
                           const char *start, const char *end, const char *branch = "b1")
{
    api::RosterShift shift;
    shift.employeeId = QString::fromLatin1(employee);
    shift.date = QStringLiteral("2026-05-09");
    shift.workShiftId = QString::fromLatin1(workShift);
    shift.shiftName = QString::fromLatin1(name);
    shift.startTime = QString::fromLatin1(start);
    shift.endTime = QString::fromLatin1(end);
    shift.branchId = QString::fromLatin1(branch);
    return shift;
}

// A shift is valid on all seven weekdays unless the caller passes a shorter list; 0 to 6 are the
// weekday numbers, with Saturday as 6.
api::WorkShiftBrief workShift(const char *id, const char *name, const char *start, const char *end,
                              QList<qint64> days = {0, 1, 2, 3, 4, 5, 6})
{
    api::WorkShiftBrief shift;
    shift.id = QString::fromLatin1(id);
    shift.name = QString::fromLatin1(name);
    shift.startTime = QString::fromLatin1(start);
    shift.endTime = QString::fromLatin1(end);
    shift.validDays = std::move(days);
    return shift;
}

QStringList names(const QList<TimedBlock> &blocks)
{
    QStringList out;
    for (const TimedBlock &block : blocks)
        out.append(block.name);
    return out;
}

// Saturday 9 May 2026 at branch b1: Omar holds Morning and a Zamalek night; Mona holds Late.
struct Week
{
    api::RosterView roster;
    Week()
    {
        roster.shifts = {heldShift("e1", "morning", "Morning", "07:00:00", "15:00:00"),
                         heldShift("e1", "zam", "Zamalek night", "22:00:00", "06:00:00", "b2"),
                         heldShift("e2", "late", "Late", "14:00:00", "22:00:00")};
        api::WorkShiftBrief evening = workShift("evening", "Evening", "15:00:00", "22:00:00");
        api::WorkShiftBrief late = workShift("late", "Late", "14:00:00", "22:00:00");
        // Saturday (6) has its own hours that overlap the morning.
        api::DayTime saturday;
        saturday.dayOfWeek = 6;
        saturday.startTime = QStringLiteral("12:00:00");
        saturday.endTime = QStringLiteral("20:00:00");
        late.dayTimes = {saturday};
        roster.workShifts = {workShift("morning", "Morning", "07:00:00", "15:00:00"), evening, late,
                             workShift("weekday", "Weekday", "09:00:00", "17:00:00", {1, 2})};
    }
};

} // namespace

TEST(DayEditor, AddableShiftsAndTheirClashesOnTheWeekday)
{
    Week week;
    const RosterIndex index(&week.roster, QStringLiteral("b1"));
    const DayEditorDay day = dayOf(index, QStringLiteral("e1"), QStringLiteral("2026-05-09"));
    ASSERT_EQ(day.weekday, 6);
    QStringList addable;
    for (const auto &shift : addableOn(index, day))
        addable.append(shift.id);
    // Morning is on the day already; Weekday is not valid on Saturday.
    EXPECT_EQ(addable, (QStringList{QStringLiteral("evening"), QStringLiteral("late")}));
    // Evening only touches the morning and the night; Late's Saturday hours overlap the morning.
    EXPECT_TRUE(addClashes(day, week.roster.workShifts[1]).isEmpty());
    // On Saturday Late runs from 12:00 to 20:00. It crosses the morning between 12:00 and 15:00
    // and is over two hours before the night starts at 22:00, so one name is expected.
    EXPECT_EQ(names(addClashes(day, week.roster.workShifts[2])),
              QStringList{QStringLiteral("Morning")});
    EXPECT_EQ(clashText(addClashes(day, week.roster.workShifts[2]), QStringLiteral(", ")),
              QStringLiteral("Morning ") + state::ltr(QStringLiteral("07:00\u201315:00")));
}

TEST(DayEditor, TypedTimesAndMovesAreCheckedAgainstTheRightPerson)
{
    Week week;
    const RosterIndex index(&week.roster, QStringLiteral("b1"));
    const DayEditorDay day = dayOf(index, QStringLiteral("e1"), QStringLiteral("2026-05-09"));
    // The morning's own block is left out of its times check; the night one is not.
    EXPECT_TRUE(timesClashes(day, QStringLiteral("morning"), QStringLiteral("06:00"),
                             QStringLiteral("14:00"))
                    .isEmpty());
    // The typed 20:00 to 23:00 runs one hour into the night shift, which starts at 22:00 and
    // passes midnight.
    EXPECT_EQ(names(timesClashes(day, QStringLiteral("morning"), QStringLiteral("20:00"),
                                 QStringLiteral("23:00"))),
              QStringList{QStringLiteral("Zamalek night")});
    // With one of the two times still empty there is no span to compare, so a half-typed edit
    // shows no clash.
    EXPECT_TRUE(
        timesClashes(day, QStringLiteral("morning"), QStringLiteral("20:00"), QString()).isEmpty());
    // Giving the morning to Mona overlaps her Late shift; nobody picked, nothing to check.
    EXPECT_EQ(names(moveClashes(index, day, QStringLiteral("morning"), QStringLiteral("e2"))),
              QStringList{QStringLiteral("Late")});
    EXPECT_TRUE(moveClashes(index, day, QStringLiteral("morning"), QString()).isEmpty());
    // The morning is at b1, the branch asked about, so just the night is listed, with the branch
    // name that the lookup gives for b2.
    EXPECT_EQ(
        alsoElsewhere(
            day, QStringLiteral("b1"),
            [](const QString &id) { return id == u"b2" ? QStringLiteral("Zamalek") : QString(); },
            QStringLiteral("another branch")),
        QStringList{QStringLiteral("Zamalek night (Zamalek)")});
}

TEST(DayEditor, RequestsKeepOwnTimesAndSendNullsOtherwise)
{
    Week week;
    // Both edits are made before the index is built. The flag is what makes the block's times
    // count as its own; without it the block is sent with nulls, as the night is.
    week.roster.shifts[0].timesEdited = true;
    week.roster.shifts[0].startTime = QStringLiteral("08:00:00");
    const RosterIndex index(&week.roster, QStringLiteral("b1"));
    const DayEditorDay day = dayOf(index, QStringLiteral("e1"), QStringLiteral("2026-05-09"));
    // The request lists the day's shifts as a whole, so the blocks already there are gathered
    // first and the new one is added after them. Null times mean that the block follows the
    // shift's usual hours.
    QList<api::DayBlock> blocks = keptBlocks(day.shifts);
    blocks.append(plainBlock(QStringLiteral("evening")));
    EXPECT_EQ(boost::json::serialize(putDayRequest(QStringLiteral("b1"), day, blocks).toJson()),
              R"({"branch_id":"b1","employee_id":"e1","on_date":"2026-05-09","shifts":[)"
              R"({"end_time":"15:00:00","start_time":"08:00:00","work_shift_id":"morning"},)"
              R"({"end_time":null,"start_time":null,"work_shift_id":"zam"},)"
              R"({"end_time":null,"start_time":null,"work_shift_id":"evening"}]})");
    // Naming a shift leaves it out of the kept blocks: of morning and night, the night remains.
    EXPECT_EQ(keptBlocks(day.shifts, QStringLiteral("morning")).size(), 1);
    // Typed times have no seconds, and the request adds them: 09:30 becomes 09:30:00.
    EXPECT_EQ(
        boost::json::serialize(putTimesRequest(day, QStringLiteral("morning"),
                                               QStringLiteral("09:30"), QStringLiteral("17:00"))
                                   .toJson()),
        R"({"employee_id":"e1","end_time":"17:00:00","on_date":"2026-05-09",)"
        R"("start_time":"09:30:00","work_shift_id":"morning"})");
    // Two empty times are sent as explicit nulls and not left out, which is how a block's own
    // times are cleared.
    EXPECT_EQ(
        boost::json::serialize(
            putTimesRequest(day, QStringLiteral("morning"), std::nullopt, std::nullopt).toJson()),
        R"({"employee_id":"e1","end_time":null,"on_date":"2026-05-09",)"
        R"("start_time":null,"work_shift_id":"morning"})");
}
