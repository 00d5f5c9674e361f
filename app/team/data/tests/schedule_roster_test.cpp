/*
 * Checks the index that finds a person's shifts, warnings and date sets by date, along with the
 * arithmetic for clashing time blocks and for weeks. The index tests build an answer by hand, pass
 * its address and a branch id to RosterIndex, and compare cells with literal values, a plain scan
 * or a map made from the same list. Several of them repeat this over different list orders and
 * team sizes, because people and dates may be numbered along different paths while the lookups
 * must agree. The time and week tests are literal cases that share no state.
 */
#include "team/data/schedule_roster.h"
#include "team/data/week.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <thread>

using namespace velto;
using namespace velto::team;

namespace {

// The shift name stays empty: the test using this helper counts the shifts of a cell and does not
// tell them apart.
api::RosterShift rosterShift(const char *employee, const char *date, bool changed)
{
    api::RosterShift shift;
    shift.employeeId = QString::fromLatin1(employee);
    shift.date = QString::fromLatin1(date);
    shift.changed = changed;
    return shift;
}

} // namespace

TEST(RosterIndex, IndexesPeopleByDateAndCountsChangedDaysOnce)
{
    // A null answer is allowed and gives an index with nothing in it, so the lookups return empty
    // instead of failing.
    const RosterIndex empty(nullptr, QStringLiteral("b1"));
    EXPECT_TRUE(empty.shiftsOf(QStringLiteral("e1"), QStringLiteral("2026-05-09")).isEmpty());
    EXPECT_TRUE(empty.workShifts.isEmpty());
    EXPECT_EQ(empty.changedDays, 0);

    api::RosterView roster;
    roster.shifts = {rosterShift("e1", "2026-05-09", true), rosterShift("e1", "2026-05-09", true),
                     rosterShift("e2", "2026-05-09", true), rosterShift("e2", "2026-05-10", false)};
    // Its branchId is left unset, which makes it valid for whichever branch is shown. The one
    // bound to b2 must be filtered out when the index is made for b1.
    api::WorkShiftBrief everywhere;
    everywhere.id = QStringLiteral("all");
    api::WorkShiftBrief other;
    other.id = QStringLiteral("other");
    other.branchId = QStringLiteral("b2");
    roster.workShifts = {everywhere, other};
    api::DateSet first;
    first.employeeId = QStringLiteral("e1");
    first.date = QStringLiteral("2026-05-11");
    first.dayOff = false;
    api::DateSet second = first;
    second.dayOff = true;
    roster.dateSets = QList<api::DateSet>{first, second};

    const RosterIndex index(&roster, QStringLiteral("b1"));
    // Repeated shifts are kept: the two equal entries for this person-day both come back, although
    // they count as one changed day.
    EXPECT_EQ(index.shiftsOf(QStringLiteral("e1"), QStringLiteral("2026-05-09")).size(), 2);
    // Two changed shifts of one person-day count once; another person's the same day counts.
    EXPECT_EQ(index.changedDays, 2);
    ASSERT_EQ(index.workShifts.size(), 1);
    EXPECT_EQ(index.workShifts.front().id, QStringLiteral("all"));
    // An empty branch id does not mean every branch: of the two work shifts, still only one is
    // kept.
    EXPECT_EQ(RosterIndex(&roster, QString()).workShifts.size(), 1);
    // The last date set of a person-day wins.
    EXPECT_EQ(index.dateSetOf(QStringLiteral("e1"), QStringLiteral("2026-05-11")), true);
}

// What the index must give for a person-day: the list's entries of that person and date, in
// the list's order.
template<class T>
QStringList expectedNames(const QList<T> &list, const QString &employee, const QString &date)
{
    QStringList names;
    for (const T &entry : list)
        if (entry.employeeId == employee && entry.date == date)
            names.append(entry.shiftName);
    return names;
}

// Names are enough to compare two cells in content and order, since the tests using this give the
// shifts within a cell different names.
template<class Range> QStringList namesOf(const Range &range)
{
    QStringList names;
    for (const auto &entry : range)
        names.append(entry.shiftName);
    return names;
}

TEST(RosterIndex, FindsEveryPersonDayInAnyAnswerOrder)
{
    const QStringList dates = {QStringLiteral("2026-05-09"), QStringLiteral("2026-05-10"),
                               QStringLiteral("2026-05-11")};
    // e2 has no shifts; "ghost" is not in the team; e0 holds three shifts on one day.
    const QStringList people = {QStringLiteral("e0"), QStringLiteral("e1"), QStringLiteral("e2"),
                                QStringLiteral("ghost")};
    QList<api::RosterShift> grouped;
    const auto add = [&](const QString &employee, const QString &date, const QString &name,
                         bool changed = false) {
        api::RosterShift shift;
        shift.employeeId = employee;
        shift.date = date;
        shift.shiftName = name;
        shift.changed = changed;
        grouped.append(shift);
    };
    // These three names are not in sorted order, so a cell that came back ordered by name instead
    // of by its place in the answer would fail.
    add(people[0], dates[0], QStringLiteral("late"));
    add(people[0], dates[0], QStringLiteral("early"), true);
    add(people[0], dates[0], QStringLiteral("split"), true);
    add(people[0], dates[2], QStringLiteral("morning"));
    add(people[1], dates[1], QStringLiteral("evening"), true);
    add(people[1], dates[2], QStringLiteral("night"));
    add(people[3], dates[1], QStringLiteral("elsewhere"));

    struct Order
    {
        const char *name;
        // Takes the list by value, so each arrangement starts from the same grouped list and
        // leaves it untouched for the next one.
        std::function<QList<api::RosterShift>(QList<api::RosterShift>)> arrange;
    };
    const Order orders[] = {
        {"grouped by person", [](QList<api::RosterShift> list) { return list; }},
        {"people backwards",
         [](QList<api::RosterShift> list) {
             // The stable sort keeps one person's shifts in their given order, so only the order
             // of the people changes.
             std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
                 return a.employeeId > b.employeeId;
             });
             return list;
         }},
        {"by date, people interleaved",
         [](QList<api::RosterShift> list) {
             // The seven shifts then belong to e0 three times, e1, ghost, e0 and e1, so neither e0
             // nor e1 is one unbroken run any more.
             std::stable_sort(list.begin(), list.end(),
                              [](const auto &a, const auto &b) { return a.date < b.date; });
             return list;
         }},
        {"a person's days out of order",
         [](QList<api::RosterShift> list) {
             // People ascend while the dates of each one descend, so e0's shift on the third date
             // comes before those on the first.
             std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
                 return a.employeeId != b.employeeId ? a.employeeId < b.employeeId
                                                     : a.date > b.date;
             });
             return list;
         }},
        {"a person met again later",
         [](QList<api::RosterShift> list) {
             // Moves e0's "late" shift behind everyone else's. The index meets e0 at the start and
             // again at the end, and has to give "early", "split", "late" for the first date.
             list.move(0, list.size() - 1);
             return list;
         }},
    };
    for (const Order &order : orders) {
        SCOPED_TRACE(order.name);
        api::RosterView roster;
        // Takes e0, e1 and e2 and leaves ghost out of the staff although it has a shift, so the
        // index must also find a person it knows from the shifts alone.
        for (const QString &id : people.mid(0, 3)) {
            api::RosterPerson person;
            person.employeeId = id;
            roster.staff.append(person);
        }
        roster.shifts = order.arrange(grouped);
        const RosterIndex index(&roster, QStringLiteral("b1"));
        for (const QString &person : people)
            for (const QString &date : dates) {
                SCOPED_TRACE((person + QLatin1Char(' ') + date).toStdString());
                // The expectation is read from the rearranged list and not from grouped, because
                // the order inside a cell follows the answer.
                EXPECT_EQ(namesOf(index.shiftsOf(person, date)),
                          expectedNames(roster.shifts, person, date));
            }
        // A team member without a single shift still has a number; -1 is the result for a person
        // the index does not know.
        EXPECT_NE(index.personOf(QStringLiteral("e2")), -1);
        // An unknown person or an unknown date gives an empty range, and must not land on some
        // other cell.
        EXPECT_TRUE(index.shiftsOf(QStringLiteral("nobody"), dates[0]).isEmpty());
        EXPECT_TRUE(index.shiftsOf(people[0], QStringLiteral("2026-05-12")).isEmpty());
        // e0's first day and e1's evening.
        EXPECT_EQ(index.changedDays, 2);
    }
}

TEST(RosterIndex, CopiesOutliveTheAnswerAndManyDatesStillFindTheirDay)
{
    auto roster = std::make_unique<api::RosterView>();
    // More dates than are looked up by comparing them in turn.
    QStringList dates;
    // Makes forty different texts. For d = 1 to 30 the days run from 02 to 30 and then 01; after
    // that they repeat, so an "x" keeps them apart: d = 1 gives 2026-06-02 and d = 31 gives
    // 2026-06-02x. The last ten are not real dates, so the index has to treat a date as plain
    // text.
    for (int d = 1; d <= 40; ++d)
        dates.append(QStringLiteral("2026-06-%1").arg(d % 30 + 1, 2, 10, QLatin1Char('0'))
                     + (d > 30 ? QStringLiteral("x") : QString()));
    for (const QString &date : dates) {
        api::RosterShift shift;
        shift.employeeId = QStringLiteral("e1");
        shift.date = date;
        shift.shiftName = QStringLiteral("on ") + date;
        roster->shifts.append(shift);
        api::LabourWarning warning;
        warning.employeeId = QStringLiteral("e1");
        warning.date = date;
        // The date doubles as the kind, so a warning found in the wrong cell shows which day it
        // came from.
        warning.kind = date;
        roster->warnings.append(warning);
    }
    auto original = std::make_unique<RosterIndex>(roster.get(), QStringLiteral("b1"));
    // The copy is taken first, then the original index and the answer are both destroyed. Every
    // lookup below goes through the copy, so it must own or share all it needs; a pointer left
    // into either of the other two would read freed memory.
    const RosterIndex copy = *original;
    original.reset();
    roster.reset();
    for (const QString &date : dates) {
        SCOPED_TRACE(date.toStdString());
        const auto shifts = copy.shiftsOf(QStringLiteral("e1"), date);
        ASSERT_EQ(shifts.size(), 1);
        EXPECT_EQ(shifts[0].shiftName, QStringLiteral("on ") + date);
        const auto warnings = copy.warningsAt(copy.cellOf(QStringLiteral("e1"), date));
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_EQ(warnings.back().kind, date);
    }
}

// A large team's answer is numbered in chunks on several threads and joined: whatever order the
// answer comes in, every person-day must come back whole and in answer order, a person not in
// the team or a date first met in a later chunk numbered once.
TEST(RosterIndex, ALargeAnswerIsIndexedAsASmallOneIs)
{
    const QStringList dates
        = {QStringLiteral("2026-05-09"), QStringLiteral("2026-05-10"), QStringLiteral("2026-05-11"),
           QStringLiteral("2026-05-12"), QStringLiteral("2026-05-13"), QStringLiteral("2026-05-14"),
           QStringLiteral("2026-05-15")};
    // With seven dates and two shifts on each, this makes 21000 shifts for the team, before the
    // three ghosts are added.
    constexpr int kPeople = 1500;
    api::RosterView team;
    QList<api::RosterShift> grouped;
    for (int p = 0; p < kPeople; ++p) {
        api::RosterPerson person;
        person.employeeId = QStringLiteral("e%1").arg(p);
        team.staff.append(person);
        for (int d = 0; d < dates.size(); ++d)
            for (int s = 0; s < 2; ++s) {
                api::RosterShift shift;
                // Texts of their own, as an answer decoded without shared repeats has them.
                shift.employeeId = QStringLiteral("e%1").arg(p);
                // This constructor copies the characters. Assigning dates[d] would share its
                // buffer, and the test would then not show that equal dates are matched by their
                // text when their addresses differ.
                shift.date = QString(dates[d].constData(), dates[d].size());
                shift.shiftName = QStringLiteral("%1/%2/%3").arg(p).arg(d).arg(s);
                // Scatters changed shifts thinly over people and days. For p = 13 the sum is 91 +
                // d + s, which reaches 97 at d = 5, s = 1 and at d = 6, s = 0, so that person has
                // two changed days.
                shift.changed = (p * 7 + d + s) % 97 == 0;
                grouped.append(shift);
            }
    }
    // People outside the team and a date nobody else has, far down the list.
    for (int g = 0; g < 3; ++g) {
        api::RosterShift shift;
        shift.employeeId = QStringLiteral("ghost%1").arg(g);
        shift.date = g == 2 ? QStringLiteral("2026-05-20") : dates[g];
        shift.shiftName = QStringLiteral("ghost %1").arg(g);
        shift.changed = true;
        grouped.append(shift);
    }
    struct Order
    {
        const char *name;
        std::function<QList<api::RosterShift>(QList<api::RosterShift>)> arrange;
    };
    const Order orders[] = {
        {"grouped in the team's order", [](QList<api::RosterShift> list) { return list; }},
        // Chunks then start on other dates than the first, and meet them in another order.
        {"each person's days from the last",
         [](QList<api::RosterShift> list) {
             // Reverses one person's run at a time; the search stops at the first shift of someone
             // else, where the next pass begins. The two shifts of a day swap places too, so
             // "0/0/1" comes before "0/0/0", and the expected names must be taken after the
             // rearrangement.
             for (auto run = list.begin(); run != list.end();) {
                 const auto end = std::find_if(run, list.end(), [&](const auto &shift) {
                     return shift.employeeId != run->employeeId;
                 });
                 std::reverse(run, end);
                 run = end;
             }
             return list;
         }},
        {"by date, the team interleaved",
         [](QList<api::RosterShift> list) {
             // Each date becomes a block of at least 3000 shifts, so a person's fourteen shifts
             // lie in seven places far apart.
             std::stable_sort(list.begin(), list.end(),
                              [](const auto &a, const auto &b) { return a.date < b.date; });
             return list;
         }},
        {"the ghosts first",
         [](QList<api::RosterShift> list) {
             // Rotates the last three shifts, which are the ghosts', to the front, so people
             // outside the team and the extra date are met before anyone in the team.
             std::rotate(list.begin(), list.end() - 3, list.end());
             return list;
         }},
    };
    for (const Order &order : orders) {
        SCOPED_TRACE(order.name);
        api::RosterView roster = team;
        roster.shifts = order.arrange(grouped);
        // A reference built without the index: the names of each person-day in answer order, and
        // the set of person-days with a change. The set keeps a day once however many of its
        // shifts changed, which is what changedDays has to equal.
        std::map<std::pair<QString, QString>, QStringList> expected;
        std::set<std::pair<QString, QString>> changed;
        for (const api::RosterShift &shift : roster.shifts) {
            expected[{shift.employeeId, shift.date}].append(shift.shiftName);
            if (shift.changed)
                changed.insert({shift.employeeId, shift.date});
        }
        // Made on the application's thread the chunks run in turn; made on another they are
        // shared with the pool.
        const RosterIndex here(&roster, QStringLiteral("b1"));
        std::optional<RosterIndex> pooled;
        // Joining at once keeps the captured references valid and makes sure pooled is filled
        // before it is read below.
        std::thread([&] { pooled.emplace(&roster, QStringLiteral("b1")); }).join();
        // Both indexes go through the same checks. The cast gives the two pointers one type, which
        // the initializer list needs because pooled is not const.
        for (const RosterIndex *made : {&here, static_cast<const RosterIndex *>(&*pooled)}) {
            const RosterIndex &index = *made;
            // There are 10503 cells, so the assertion ends the test at the first wrong one instead
            // of reporting them all.
            for (const auto &[cell, names] : expected)
                ASSERT_EQ(namesOf(index.shiftsOf(cell.first, cell.second)), names)
                    << cell.first.toStdString() << ' ' << cell.second.toStdString();
            EXPECT_EQ(index.changedDays, int(changed.size()));
            // Team members are numbered by their place in the staff list, whatever order the
            // shifts arrive in; even with the ghosts first, e0 must stay 0.
            EXPECT_EQ(index.personOf(QStringLiteral("e0")), 0);
            EXPECT_EQ(index.personOf(QStringLiteral("e1499")), 1499);
            // ghost0 works on the first date only, and 2026-05-20 was brought in by ghost2. Both
            // person and date are known to the index in these two lookups, yet the cell between
            // them must be empty.
            EXPECT_TRUE(index.shiftsOf(QStringLiteral("ghost0"), dates[1]).isEmpty());
            EXPECT_TRUE(
                index.shiftsOf(QStringLiteral("e0"), QStringLiteral("2026-05-20")).isEmpty());
        }
    }
}

TEST(RosterTimes, BlocksClashOnlyWhenTheyOverlapThroughMidnight)
{
    struct Row
    {
        const char *name;
        const char *a1;
        const char *a2;
        const char *b1;
        const char *b2;
        bool clash;
    };
    // A block whose end is not after its start runs into the next day: 22:00 to 06:00 covers
    // minutes 1320 to 1800, and 23:00 to 01:00 covers 1380 to 1500, so they clash. Equal times
    // make a whole day, so 12:00 to 12:00 runs from 720 to 2160 and misses 08:00 to 10:00. The end
    // is exclusive, so a block may start in the minute another one ends.
    const Row rows[] = {
        {"touching", "09:00", "13:00", "13:00", "17:00", false},
        {"one minute over", "09:00", "13:01", "13:00", "17:00", true},
        {"overnight", "22:00", "06:00", "23:00", "01:00", true},
        {"overnight touches the evening", "22:00", "06:00", "18:00", "22:00", false},
        // A morning block of the same date lies before an overnight one.
        {"overnight and morning", "22:00", "06:00", "05:00", "07:00", false},
        {"whole day", "12:00", "12:00", "13:00", "14:00", true},
        {"whole day and a night", "12:00", "12:00", "23:00", "01:00", true},
        {"whole day and the morning before", "12:00", "12:00", "08:00", "10:00", false},
        {"unreadable", "", "word", "09:00", "17:00", false},
        {"seconds are cut", "09:00:00", "13:00:59", "13:00:00", "17:00:00", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TimedBlock a = timedOf(QStringLiteral("a"), QString::fromLatin1(row.a1),
                                     QString::fromLatin1(row.a2));
        const TimedBlock b = timedOf(QStringLiteral("b"), QString::fromLatin1(row.b1),
                                     QString::fromLatin1(row.b2));
        // Both ways of asking must agree: overlapsOf looks within one list, clashesWith holds one
        // block against a list. A block whose times cannot be read clashes with nothing.
        EXPECT_EQ(!overlapsOf({a, b}).isEmpty(), row.clash);
        EXPECT_EQ(clashesWith({b}, a).size(), row.clash ? 1 : 0);
    }
    // 24:00 is accepted as the end of a day, and an hour may have one digit: 7:05 is 7 * 60 + 5 =
    // 425. Text in front of the time makes it unreadable.
    EXPECT_EQ(toMinutes(QStringLiteral("24:00")), 1440);
    EXPECT_EQ(toMinutes(QStringLiteral("7:05:00")), 425);
    EXPECT_EQ(toMinutes(QStringLiteral("x7:05")), std::nullopt);
}

TEST(RosterTimes, AWeekdaysOwnHoursWinOverTheShifts)
{
    api::WorkShiftBrief shift;
    shift.startTime = QStringLiteral("07:00:00");
    shift.endTime = QStringLiteral("15:00:00");
    api::DayTime monday;
    monday.dayOfWeek = 1;
    monday.startTime = QStringLiteral("10:00:00");
    monday.endTime = QStringLiteral("18:00:00");
    shift.dayTimes = {monday};
    // Day 1 has times of its own, and day 2 falls back on the shift's. Both come back cut to hours
    // and minutes.
    EXPECT_EQ(blockTimesOn(shift, 1),
              std::make_pair(QStringLiteral("10:00"), QStringLiteral("18:00")));
    EXPECT_EQ(blockTimesOn(shift, 2),
              std::make_pair(QStringLiteral("07:00"), QStringLiteral("15:00")));
}

TEST(TeamWeek, WeeksStartOnSaturdayAndCountFromTodaysWeek)
{
    // A week runs from Saturday to Friday, so this Friday goes back six days, a Saturday stays
    // where it is and a Sunday goes back one.
    EXPECT_EQ(weekStartOf(QStringLiteral("2026-10-09")), QStringLiteral("2026-10-03")); // Friday
    EXPECT_EQ(weekStartOf(QStringLiteral("2026-10-03")), QStringLiteral("2026-10-03")); // Saturday
    EXPECT_EQ(weekStartOf(QStringLiteral("2026-10-04")), QStringLiteral("2026-10-03")); // Sunday
    // This day lies in the week of 2026-10-03, which is therefore week 0. 2026-09-19 starts
    // fourteen days before that Saturday, giving -2, and 2026-10-24 twenty-one days after it,
    // giving 3.
    const QString today = QStringLiteral("2026-10-08");
    EXPECT_EQ(weeksFromNow(QStringLiteral("2026-10-03"), today), 0);
    EXPECT_EQ(weeksFromNow(QStringLiteral("2026-10-10"), today), 1);
    EXPECT_EQ(weeksFromNow(QStringLiteral("2026-09-19"), today), -2);
    EXPECT_EQ(weeksFromNow(QStringLiteral("2026-10-24"), today), 3);
}

// The grid reads a row's person by its place in the team. A team listing an id twice must give both
// rows that person's shifts, whether the team is small enough to be compared in turn, hashed, or
// its answer long enough to be numbered in chunks beside that hashing; and a place whose id is not
// the one asked about must not be trusted.
TEST(RosterIndex, ARowsPersonReadByItsPlaceIsThePersonItsIdNames)
{
    const QStringList dates = {QStringLiteral("2026-05-09"), QStringLiteral("2026-05-10")};
    struct Team
    {
        const char *name;
        int people;
        int shiftsEach;
    };
    // The last team has 1500 people with two dates and four shifts on each, which makes 12000
    // shifts; the other two have 12 and 400.
    const Team teams[] = {{"compared in turn", 6, 1}, {"hashed", 200, 1}, {"chunked", 1500, 4}};
    for (const Team &team : teams) {
        SCOPED_TRACE(team.name);
        api::RosterView roster;
        for (int p = 0; p < team.people; ++p) {
            api::RosterPerson person;
            person.employeeId = QStringLiteral("e%1").arg(p);
            roster.staff.append(person);
            for (const QString &date : dates)
                for (int s = 0; s < team.shiftsEach; ++s) {
                    api::RosterShift shift;
                    shift.employeeId = person.employeeId;
                    shift.date = date;
                    shift.shiftName = QStringLiteral("%1 %2 %3").arg(p).arg(date).arg(s);
                    roster.shifts.append(shift);
                }
        }
        // e1 listed first too, under an id of its own characters: the shifts share theirs with
        // its later place, so are found there first.
        api::RosterPerson again;
        again.employeeId = QString(QStringLiteral("e1").constData(), 2);
        // Everyone else moves down by one: e0 is now in row 1, and rows 0 and 2 both name e1. A
        // row number is therefore no longer the number in the generated id.
        roster.staff.prepend(again);
        const RosterIndex index(&roster, QStringLiteral("b1"));
        for (int row = 0; row < int(roster.staff.size()); ++row) {
            const QString &id = roster.staff[row].employeeId;
            SCOPED_TRACE(id.toStdString());
            // The row may serve as a shortcut, but the result must equal the lookup by id, for
            // both rows of e1 as well. ASSERT is used because the cells read next depend on this
            // number.
            ASSERT_EQ(index.personAt(row, id), index.personOf(id));
            for (const QString &date : dates)
                ASSERT_EQ(namesOf(index.shiftsAt({index.personAt(row, id), index.dateOf(date)})),
                          expectedNames(roster.shifts, id, date));
        }
        // Row 0 holds e1, so asking there for e3 has to fall back on the id.
        EXPECT_EQ(index.personAt(0, QStringLiteral("e3")), index.personOf(QStringLiteral("e3")));
        // A row past the end is allowed and falls back in the same way: the small team has seven
        // rows, and row 12 is asked for.
        EXPECT_EQ(index.personAt(int(roster.staff.size()) + 5, QStringLiteral("e2")),
                  index.personOf(QStringLiteral("e2")));
        // A valid row does not lend its person to an id that nobody has.
        EXPECT_EQ(index.personAt(0, QStringLiteral("nobody")), -1);
    }
}
