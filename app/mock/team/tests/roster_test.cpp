/*
 * The roster's text helpers and its stored days are checked here below the roster routes: the
 * helpers run on literal strings, and the day tests call TeamRoster directly on the database of a
 * TeamService. The fixture owns both, so a work shift or assignment created by a request is
 * visible to the roster at once. A day is written with setDay, read back with dayOf or shiftsOn,
 * and compared with patternOf, which gives what the assignments alone would roster. Stored days
 * are keyed by employee and date, and weeks run from Saturday to Friday.
 */
#include "mock/team/reads.h"
#include "mock/team/roster.h"
#include "mock/team/seed.h"
#include "test_support.h"

#include "mock/seed_ids.h"

#include <gtest/gtest.h>

using namespace velto::mock;
using namespace velto::mock::team;
using namespace velto::mock::team::testing;
namespace json = boost::json;

namespace {

// The four keys are present even when their values are null. A null time stands for the work
// shift's own time and a null branch names none, so rosterBlock(morning) is the plain, unedited
// shift.
json::object rosterBlock(const QString &shift, json::value start = nullptr,
                         json::value end = nullptr, json::value branch = nullptr)
{
    return json::object{{"work_shift_id", jsonString(shift)},
                        {"start_time", start},
                        {"end_time", end},
                        {"branch_id", branch}};
}

} // namespace

TEST(TeamRosterText, TimesAndDates)
{
    // A two-digit hour gains its seconds, while "7:00" comes back as it was, neither padded nor
    // completed.
    EXPECT_EQ(rosterSec(QStringLiteral("07:00")), QStringLiteral("07:00:00"));
    EXPECT_EQ(rosterSec(QStringLiteral("7:00")), QStringLiteral("7:00"));
    // An end at or before the start belongs to the next day. So 16:00 to 00:00 crosses, and equal
    // times count as a full turn of the clock rather than as an empty shift.
    EXPECT_TRUE(rosterCrosses(QStringLiteral("16:00:00"), QStringLiteral("00:00:00")));
    EXPECT_TRUE(rosterCrosses(QStringLiteral("09:00:00"), QStringLiteral("09:00:00")));
    EXPECT_FALSE(rosterCrosses(QStringLiteral("07:00:00"), QStringLiteral("15:00:00")));
    // Both ends of a range are included, so a date to itself gives one day. A backwards range
    // gives an empty list, not an error.
    EXPECT_EQ(TeamRoster::dates(QStringLiteral("2026-10-09"), QStringLiteral("2026-10-09")).size(),
              1);
    EXPECT_TRUE(
        TeamRoster::dates(QStringLiteral("2026-10-10"), QStringLiteral("2026-10-09")).isEmpty());
    EXPECT_EQ(TeamRoster::dates(QStringLiteral("2026-09-30"), QStringLiteral("2026-10-01")).last(),
              QStringLiteral("2026-10-01"));
    // 2026-10-03 is a Saturday. The Friday six days later still belongs to its week, and a
    // Saturday is its own week start.
    EXPECT_EQ(rosterWeekStart(QStringLiteral("2026-10-09")), QStringLiteral("2026-10-03"));
    EXPECT_EQ(rosterWeekStart(QStringLiteral("2026-10-03")), QStringLiteral("2026-10-03"));
    EXPECT_EQ(rosterWeekStart(QStringLiteral("2026-10-04")), QStringLiteral("2026-10-03"));
}

class TeamRosterTest : public ::testing::Test
{
protected:
    TeamService service;
    // Members are initialised in the order they are declared, so service must stay above roster,
    // which is built from the service's database.
    TeamRoster roster{service.db()};
    const QString morning = TeamSeedIds::workShift(u"oakrun", u"morning");
    const QString evening = TeamSeedIds::workShift(u"oakrun", u"evening");

    MockRequest request() const
    {
        return MockRequest(service.server->context(), Persona::Owner, QStringLiteral("PUT"),
                           QStringLiteral("/"), {}, {}, std::nullopt, {}, {});
    }
    // The shift is created through the route and its id is read from the answer. The name is built
    // from the times, so shift("22:00", "06:00") is called "22:00-06:00".
    QString shift(const char *start, const char *end) const
    {
        return textAt(
            jsonOf(service.send("POST", QStringLiteral("/staff/work-shifts"),
                                json::object{{"name", json::string(std::string(start) + "-" + end)},
                                             {"start_time", start},
                                             {"end_time", end}})),
            "id");
    }
    // The refusal code of storing blocks on a day, or "" when stored.
    QString storeDay(const QString &employeeId, const char *date, const json::array &blocks) const
    {
        // setDay reports a refusal by throwing, with the response inside the exception. Turning
        // that into its code lets a test check success and refusal with the same EXPECT_EQ.
        try {
            roster.setDay(request(), *teamEmployeeRow(service.db(), employeeId),
                          QString::fromLatin1(date), blocks);
        } catch (const MockHttpError &refused) {
            return textAt(jsonOf(refused.response()), "code");
        }
        return QString();
    }
};

TEST_F(TeamRosterTest, SeedRowsAndTheirZamalekPeople)
{
    MockDb &db = service.db();
    const std::pair<const char *, std::size_t> counts[] = {
        {"roster_day_sets", 3}, {"roster_changed", 3},        {"week_publications", 4},
        {"public_holidays", 2}, {"suggestion_decisions", 14}, {"fairness_audits", 4},
        {"preference_log", 2},
    };
    for (const auto &[table, count] : counts) {
        SCOPED_TRACE(table);
        EXPECT_EQ(db.table(QString::fromLatin1(table)).length(), count);
    }
    // Every day set is a Zamalek person's.
    for (const MockRow &set : db.table(QStringLiteral("roster_day_sets")).rows()) {
        const json::object *employee = teamEmployeeRow(db, textAt(*set, "employee_id"));
        ASSERT_NE(employee, nullptr);
        EXPECT_EQ(employee->at("branch_ids").as_array().front(), jsonString(SeedIds::zamalek()));
    }
    // A stored day off is no work, not the pattern.
    EXPECT_TRUE(roster.dayOf(SeedIds::employee(u"salma"), QStringLiteral("2026-10-09")).empty());
    // Either day may be free in her pattern, but not both. That shows her empty Friday comes from
    // the stored row and not from having no shifts.
    EXPECT_FALSE(
        roster.dayOf(SeedIds::employee(u"salma"), QStringLiteral("2026-10-10")).empty()
        && roster.dayOf(SeedIds::employee(u"salma"), QStringLiteral("2026-10-11")).empty());
    // O13's edited evening ends at midnight, on the next day.
    const json::array shifts = roster.shiftsOn(*teamEmployeeRow(db, SeedIds::employee(u"yasmin")),
                                               QStringLiteral("2026-10-07"));
    ASSERT_EQ(shifts.size(), 1u);
    EXPECT_EQ(shifts.front().at("crosses_midnight"), true);
    EXPECT_EQ(shifts.front().at("times_edited"), true);
    // Local time is three hours ahead of UTC, so 21:00Z on the 7th is midnight. The shift is still
    // listed under the 7th, the day it starts.
    EXPECT_EQ(textAt(shifts.front(), "end_at"), QStringLiteral("2026-10-07T21:00:00.000Z"));
    const std::size_t before = db.table(QStringLiteral("roster_day_sets")).length();
    // Seeding a second time must add no day sets.
    TeamRoster::seed(db);
    EXPECT_EQ(db.table(QStringLiteral("roster_day_sets")).length(), before);
}

TEST_F(TeamRosterTest, OverlapsAcrossMidnightAndTouchingBlocks)
{
    // The owner is on no roster: only what the test stores is worked.
    const QString owner = SeedIds::employee(u"layla");
    const QString night = shift("22:00", "06:00");
    const QString early = shift("05:00", "13:00");
    const QString day = shift("14:00", "22:00");
    // The night shift stored on the 12th runs to 06:00 on the 13th, so an early shift from 05:00
    // on the 13th shares an hour with it. The check has to look past the date being stored.
    ASSERT_EQ(storeDay(owner, "2026-10-12", json::array{rosterBlock(night)}), QString());
    EXPECT_EQ(storeDay(owner, "2026-10-13", json::array{rosterBlock(early)}),
              QStringLiteral("SHIFTS_OVERLAP"));
    // Morning ends at 15:00, just when evening starts, and meeting at one instant is no overlap.
    // The day shift tried below starts at 14:00 and does share an hour with the morning.
    EXPECT_EQ(
        storeDay(owner, "2026-10-15", json::array{rosterBlock(morning), rosterBlock(evening)}),
        QString());
    EXPECT_EQ(storeDay(owner, "2026-10-17", json::array{rosterBlock(morning), rosterBlock(day)}),
              QStringLiteral("SHIFTS_OVERLAP"));
    // The refused day left nothing behind.
    EXPECT_TRUE(roster.dayOf(owner, QStringLiteral("2026-10-17")).empty());
}

TEST_F(TeamRosterTest, ADayBackToItsPatternDropsTheDaySetButKeepsTheMark)
{
    const QString salma = SeedIds::employee(u"salma");
    const QString zamalek = SeedIds::zamalek();
    // A working Saturday of the published week: 2026-10-03.
    const QString saturday = QStringLiteral("2026-10-03");
    const json::array pattern = roster.patternOf(salma, saturday);
    // A day equal to its pattern keeps no day set, so the empty day stored next leaves a row only
    // if the pattern has shifts.
    ASSERT_FALSE(pattern.empty());
    ASSERT_EQ(storeDay(salma, "2026-10-03", json::array{}), QString());
    EXPECT_TRUE(service.db()
                    .table(QStringLiteral("roster_day_sets"))
                    .find(salma + QStringLiteral("|") + saturday));
    EXPECT_TRUE(service.db()
                    .table(QStringLiteral("roster_changed"))
                    .find(salma + QStringLiteral("|") + saturday));
    // Storing the pattern's own blocks removes the row instead of writing a second copy of the
    // pattern. The changed mark is not undone with it.
    ASSERT_EQ(storeDay(salma, "2026-10-03", pattern), QString());
    EXPECT_FALSE(service.db()
                     .table(QStringLiteral("roster_day_sets"))
                     .find(salma + QStringLiteral("|") + saturday));
    EXPECT_TRUE(service.db()
                    .table(QStringLiteral("roster_changed"))
                    .find(salma + QStringLiteral("|") + saturday));
    // The order of blocks doesn't matter, but a named branch differs from a null one even when the
    // shift and times match.
    EXPECT_TRUE(TeamRoster::sameBlocks(json::array{rosterBlock(morning), rosterBlock(evening)},
                                       json::array{rosterBlock(evening), rosterBlock(morning)}));
    EXPECT_FALSE(TeamRoster::sameBlocks(
        json::array{rosterBlock(morning)},
        json::array{rosterBlock(morning, nullptr, nullptr, jsonString(zamalek))}));
}

TEST_F(TeamRosterTest, AnEveryDayAssignmentGivesWayToAWeekdaysOwn)
{
    // The owner is on no roster: only the assignments made here count.
    const QString owner = SeedIds::employee(u"layla");
    const QString early = shift("06:00", "12:00");
    // A null day means the whole week, and a number picks one weekday, counted with Monday as 1. A
    // failed ASSERT_EQ leaves this lambda alone, not the test, and compiles here because the
    // lambda returns nothing.
    const auto assign = [&](const QString &workShift, json::value day) {
        const MockResponse made
            = service.send("POST", QStringLiteral("/staff/schedules"),
                           json::object{{"employee_id", jsonString(owner)},
                                        {"work_shift_id", jsonString(workShift)},
                                        {"day_of_week", day},
                                        {"effective_from", "2026-10-01"}});
        ASSERT_EQ(made.status, 201) << made.body.toStdString();
    };
    assign(early, nullptr);
    // 2026-10-12 is a Monday, 2026-10-13 a Tuesday.
    assign(evening, 2);
    const struct
    {
        const char *date;
        QString shift;
    } cases[] = {{"2026-10-12", early}, {"2026-10-13", evening}, {"2026-10-16", early}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date);
        const json::array pattern = roster.patternOf(owner, QString::fromLatin1(c.date));
        // Early ends at 12:00 and evening starts at 15:00, so both would fit on the Tuesday. The
        // size of one is what shows that the weekday's assignment replaces the everyday one.
        ASSERT_EQ(pattern.size(), 1u);
        EXPECT_EQ(textAt(pattern.front(), "work_shift_id"), c.shift);
    }
    // Before the assignments begin there is nothing.
    EXPECT_TRUE(roster.patternOf(owner, QStringLiteral("2026-09-28")).empty());
}
