/*
 * The team's schedule routes are driven here as a client would use them: the roster view,
 * publishing, open shifts, day edits and moves, holidays, preferences, coverage, fairness and
 * suggestions. Each test gets a fresh TeamService with seeded data and sends requests as the owner
 * until actAs picks another persona, which then holds until the next call. Answers are parsed to
 * JSON and matched in part with hasEntry, and several tests also read the database or a TeamRoster
 * on it to see what a request stored or left alone. The seeded people, the published week from
 * 2026-10-03 and the mock clock are shared ground, so changing them affects many of the expected
 * values.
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

// An item matches when it holds every wanted field with an equal value, and its other fields are
// ignored. An empty list has no match, while an empty wanted object would match the first item of
// a list.
bool hasEntry(const json::array &list, const json::object &wanted)
{
    return std::any_of(list.begin(), list.end(), [&](const json::value &item) {
        return std::all_of(wanted.begin(), wanted.end(), [&](const auto &field) {
            const json::value *value = item.as_object().if_contains(field.key());
            // if_contains gives null for a missing key, so a field that is absent doesn't match
            // even when the wanted value is a JSON null.
            return value && *value == field.value();
        });
    });
}

} // namespace

class TeamScheduleTest : public ::testing::Test
{
protected:
    TeamService service;

    // The default range is the seeded published week, Saturday to Friday.
    json::value week(const QString &branch, const char *from = "2026-10-03",
                     const char *to = "2026-10-09") const
    {
        const MockResponse answer
            = service.send("GET", QStringLiteral("/staff/roster?branch_id=") + branch
                                      + QStringLiteral("&from=") + QString::fromLatin1(from)
                                      + QStringLiteral("&to=") + QString::fromLatin1(to));
        // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
        // A bad answer is reported here and its body is still handed to the caller.
        EXPECT_EQ(answer.status, 200) << answer.text().toStdString();
        return jsonOf(answer);
    }
};

TEST_F(TeamScheduleTest, HeliopolisPublishedWeekOfMorningBlocks)
{
    const json::value view = week(SeedIds::heliopolis());
    EXPECT_EQ(view.at("published_weeks"), (json::array{"2026-10-03"}));
    // This refers into view and copies nothing, so view has to stay a named variable for as long
    // as the array is used.
    const json::array &shifts = view.at("shifts").as_array();
    // With an empty list the loop below would check nothing and still pass.
    ASSERT_FALSE(shifts.empty());
    for (const json::value &shift : shifts)
        EXPECT_EQ(textAt(shift, "branch_id"), SeedIds::heliopolis());
    EXPECT_TRUE(hasEntry(shifts, {{"start_time", "07:00:00"}, {"end_time", "15:00:00"}}));
    const json::array &workShifts = view.at("work_shifts").as_array();
    ASSERT_EQ(workShifts.size(), 2u);
    EXPECT_EQ(textAt(workShifts[0], "name"), QStringLiteral("Morning"));
    EXPECT_TRUE(hasEntry(view.at("holidays").as_array(), {{"on_date", "2026-10-06"}}));
}

TEST_F(TeamScheduleTest, ZamalekEditedDaysAndTheirWarnings)
{
    const json::value view = week(SeedIds::zamalek());
    const QString salma = SeedIds::employee(u"salma");
    const QString youssef = SeedIds::employee(u"youssef");
    // Both kinds of stored day are listed. Salma's has no work and Youssef's has some, and day_off
    // tells them apart.
    const json::array &sets = view.at("date_sets").as_array();
    EXPECT_TRUE(hasEntry(
        sets, {{"employee_id", jsonString(salma)}, {"date", "2026-10-09"}, {"day_off", true}}));
    EXPECT_TRUE(hasEntry(
        sets, {{"employee_id", jsonString(youssef)}, {"date", "2026-10-05"}, {"day_off", false}}));
    // The double shift of sixteen hours breaks the day and presence limits.
    const json::array &warnings = view.at("warnings").as_array();
    // The minutes are the whole day's, 16 × 60 = 960, not the part above the limit.
    EXPECT_TRUE(hasEntry(warnings, {{"employee_id", jsonString(youssef)},
                                    {"date", "2026-10-05"},
                                    {"kind", "day_hours"},
                                    {"minutes", 960}}));
    EXPECT_TRUE(hasEntry(
        warnings,
        {{"employee_id", jsonString(youssef)}, {"date", "2026-10-05"}, {"kind", "presence"}}));
    EXPECT_TRUE(hasEntry(view.at("open_shifts").as_array(), {{"on_date", "2026-10-09"}}));
    EXPECT_EQ(view.at("limits_unconfirmed"), true);
}

TEST_F(TeamScheduleTest, RestAndWeeklyRestWarnings)
{
    // This roster works on the service's own database, so the days are stored and judged directly,
    // without requests.
    TeamRoster roster(service.db());
    const QString owner = SeedIds::employee(u"layla");
    // The reference is to the stored employee row, and its address is passed to warnings below.
    const json::object &employee = *teamEmployeeRow(service.db(), owner);
    const QString morning = TeamSeedIds::workShift(u"oakrun", u"morning");
    const QString evening = TeamSeedIds::workShift(u"oakrun", u"evening");
    MockRequest request(service.server->context(), Persona::Owner, QStringLiteral("PUT"),
                        QStringLiteral("/"), {}, {}, std::nullopt, {}, {});
    const auto blockOf = [](const QString &shift) {
        return json::array{json::object{{"work_shift_id", jsonString(shift)},
                                        {"start_time", nullptr},
                                        {"end_time", nullptr},
                                        {"branch_id", nullptr}}};
    };
    // A closing evening, then an opening morning: eight hours of rest.
    roster.setDay(request, employee, QStringLiteral("2026-10-10"), blockOf(evening));
    // dates includes both ends, so this stores six mornings, the 11th to the 16th. With the
    // evening of the 10th the whole week from Saturday to Friday is worked.
    for (const QString &day :
         TeamRoster::dates(QStringLiteral("2026-10-11"), QStringLiteral("2026-10-16")))
        roster.setDay(request, employee, day, blockOf(morning));
    const json::array warnings
        = roster.warnings(SeedIds::oakrunOrg(), {&employee}, QStringLiteral("2026-10-10"),
                          QStringLiteral("2026-10-16"));
    // Evening ends at 23:00 and morning starts at 07:00, which leaves 8 × 60 = 480 minutes. The
    // warning is dated on the later day, the one that starts too soon.
    EXPECT_TRUE(hasEntry(warnings, {{"date", "2026-10-11"}, {"kind", "rest"}, {"minutes", 480}}));
    // Seven worked days: the weekly rest is missed, on the week's seventh day.
    EXPECT_TRUE(hasEntry(warnings, {{"date", "2026-10-16"}, {"kind", "weekly_rest"}}));
    // Seven shifts of eight hours make 56 hours, and that raises no weekly hours warning here.
    EXPECT_FALSE(hasEntry(warnings, {{"kind", "week_hours"}}));
}

TEST_F(TeamScheduleTest, RefusalsAndPublishing)
{
    struct Row
    {
        const char *name;
        Persona persona;
        QString query;
        int status;
        // An empty code stands for an answer that carries none, as with the plain 400, 403 and 404
        // rows.
        const char *code;
    };
    // The range counts both ends: 1 October to 2 December is 31 + 30 + 2 = 63 days, the widest
    // that is accepted, and one day more is refused. A date such as 9999-99-99 has the right form,
    // so it gets as far as the width check and must be refused there. Dokki lies outside the
    // organisation and gives 404, while Maadi is inside it but not the manager's, which gives 403.
    const Row rows[] = {
        {"no branch", Persona::Owner, QStringLiteral("?from=2026-10-03&to=2026-10-09"), 400, ""},
        {"backwards", Persona::Owner,
         QStringLiteral("?branch_id=") + SeedIds::zamalek()
             + QStringLiteral("&from=2026-10-09&to=2026-10-03"),
         400, "RANGE_BACKWARDS"},
        {"63 days", Persona::Owner,
         QStringLiteral("?branch_id=") + SeedIds::zamalek()
             + QStringLiteral("&from=2026-10-01&to=2026-12-02"),
         200, ""},
        {"64 days", Persona::Owner,
         QStringLiteral("?branch_id=") + SeedIds::zamalek()
             + QStringLiteral("&from=2026-10-01&to=2026-12-03"),
         400, "RANGE_TOO_WIDE"},
        // Once walked day by day: millions of days, and past the year 9999 no end at all.
        {"centuries", Persona::Owner,
         QStringLiteral("?branch_id=") + SeedIds::zamalek()
             + QStringLiteral("&from=0001-01-01&to=9999-12-31"),
         400, "RANGE_TOO_WIDE"},
        {"past the year 9999", Persona::Owner,
         QStringLiteral("?branch_id=") + SeedIds::zamalek()
             + QStringLiteral("&from=9999-12-30&to=9999-99-99"),
         400, "RANGE_TOO_WIDE"},
        {"another branch's manager", Persona::Manager,
         QStringLiteral("?branch_id=") + SeedIds::maadi()
             + QStringLiteral("&from=2026-10-03&to=2026-10-09"),
         403, ""},
        {"another organisation's branch", Persona::Owner,
         QStringLiteral("?branch_id=") + SeedIds::dokki()
             + QStringLiteral("&from=2026-10-03&to=2026-10-09"),
         404, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The persona set for one row would carry over to the next, so each row sets its own.
        service.actAs(row.persona);
        const MockResponse answer
            = service.send("GET", QStringLiteral("/staff/roster") + row.query);
        EXPECT_EQ(answer.status, row.status);
        if (row.status != 200) {
            EXPECT_EQ(textAt(jsonOf(answer), "code"), QString::fromLatin1(row.code));
        }
    }
    service.actAs(Persona::Owner);
    // 2026-10-08 is a Thursday. Publishing accepts it and records the week it falls in, so the
    // view then shows the Saturday before, 2026-10-03.
    ASSERT_EQ(service
                  .send("POST", QStringLiteral("/staff/roster/publish"),
                        json::object{{"branch_id", jsonString(SeedIds::newCairo())},
                                     {"week_start", "2026-10-08"}})
                  .status,
              204);
    EXPECT_EQ(week(SeedIds::newCairo()).at("published_weeks"), (json::array{"2026-10-03"}));
}

TEST_F(TeamScheduleTest, OpenShiftsPostedAndCancelled)
{
    const QString evening = TeamSeedIds::workShift(u"oakrun", u"evening");
    // The branch and shift are fixed and just the date varies, so the differing answers below come
    // from the date or the persona.
    const auto post = [&](const char *date) {
        return service.send("POST", QStringLiteral("/staff/open-shifts"),
                            json::object{{"branch_id", jsonString(SeedIds::maadi())},
                                         {"on_date", date},
                                         {"work_shift_id", jsonString(evening)}});
    };
    const MockResponse posted = post("2026-10-12");
    ASSERT_EQ(posted.status, 201) << posted.text().toStdString();
    const json::value shift = jsonOf(posted);
    // Evening starts at 15:00 local time, three hours ahead of UTC, which is 12:00Z.
    EXPECT_EQ(textAt(shift, "start_at"), QStringLiteral("2026-10-12T12:00:00.000Z"));
    EXPECT_EQ(textAt(shift, "status"), QStringLiteral("open"));
    // Yesterday's evening has already started.
    EXPECT_EQ(textAt(jsonOf(post("2026-10-07")), "code"), QStringLiteral("SHIFT_STARTED"));
    const QString cancelPath
        = QStringLiteral("/staff/open-shifts/") + textAt(shift, "id") + QStringLiteral("/cancel");
    EXPECT_EQ(service.send("POST", cancelPath).status, 204);
    // Unlike removing a branch's rules, cancelling twice is a conflict. The answer names the
    // status that stood in the way, so a client can tell a cancelled shift from one in some other
    // state.
    const MockResponse again = service.send("POST", cancelPath);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(jsonOf(again).at("vars").at("status"), "cancelled");
    // A Zamalek manager cannot cancel Maadi's, nor post for it.
    service.actAs(Persona::Manager);
    // The owner posted the same shift at the same branch without trouble, so the 403 is about the
    // manager's branch.
    EXPECT_EQ(post("2026-10-13").status, 403);
}

// "/staff/schedules/days" is a literal route of its own: a DELETE there returns a day to its
// pattern and never reads "days" as an assignment id.
TEST_F(TeamScheduleTest, DeletingADayReachesItsOwnRoute)
{
    // Salma's Friday, 2026-10-09, is seeded as a stored day off. That makes the reset visible:
    // once the stored day is gone, her pattern's shifts come back.
    const QString salma = SeedIds::employee(u"salma");
    const MockResponse reset
        = service.send("DELETE", QStringLiteral("/staff/schedules/days?employee_id=") + salma
                                     + QStringLiteral("&on_date=2026-10-09"));
    ASSERT_EQ(reset.status, 200) << reset.text().toStdString();
    const json::value view = jsonOf(reset);
    EXPECT_EQ(view.at("follows_pattern"), true);
    // An empty list here would mean that the day off was still being read.
    EXPECT_FALSE(view.at("shifts").as_array().empty());
    // The same method with an unknown last segment does reach the assignment route. Its code shows
    // what the request above would have got if "days" had been taken for an id.
    const MockResponse assignment = service.send("DELETE", QStringLiteral("/staff/schedules/nope"));
    EXPECT_EQ(textAt(jsonOf(assignment), "code"), QStringLiteral("ASSIGNMENT_NOT_FOUND"));
}

TEST_F(TeamScheduleTest, DayEditsMovesAndTheirRefusals)
{
    const QString salma = SeedIds::employee(u"salma");
    // The owner is on no roster, so her day is free to take a shift.
    const QString owner = SeedIds::employee(u"layla");
    const QString morning = TeamSeedIds::workShift(u"oakrun", u"morning");
    const QString evening = TeamSeedIds::workShift(u"oakrun", u"evening");
    // Salma opens on Saturday 10 October with edited times.
    const MockResponse edited = service.send(
        "PUT", QStringLiteral("/staff/schedules/days"),
        json::object{{"employee_id", jsonString(salma)},
                     {"on_date", "2026-10-10"},
                     {"shifts", json::array{json::object{{"work_shift_id", jsonString(morning)},
                                                         {"start_time", "08:00"},
                                                         {"end_time", "16:00"}}}}});
    ASSERT_EQ(edited.status, 200) << edited.text().toStdString();
    // The shift may be the same as in her pattern, but edited times are enough to make the day one
    // of its own.
    EXPECT_EQ(jsonOf(edited).at("follows_pattern"), false);
    // Her edited morning moves to the owner as it is.
    const auto move = [&](const QString &from, const QString &to, const QString &shift) {
        // The move names the shift and the day but no times, so edited times can reach the other
        // person only if the stored block itself is carried over.
        return service.send("POST", QStringLiteral("/staff/schedules/days/move"),
                            json::object{{"employee_id", jsonString(from)},
                                         {"to_employee_id", jsonString(to)},
                                         {"on_date", "2026-10-10"},
                                         {"work_shift_id", jsonString(shift)}});
    };
    // This must run before the table below is built. The rows count on the owner holding the
    // morning and on Salma having nothing left that day.
    const MockResponse moved = move(salma, owner, morning);
    ASSERT_EQ(moved.status, 200) << moved.text().toStdString();
    const json::value to = jsonOf(moved).at("to");
    EXPECT_TRUE(hasEntry(to.at("shifts").as_array(),
                         {{"work_shift_id", jsonString(morning)}, {"start_time", "08:00:00"}}));
    // The answer shows both days after the move. Salma's is empty, so the shift was moved and not
    // copied.
    EXPECT_TRUE(jsonOf(moved).at("from").at("shifts").as_array().empty());
    struct Row
    {
        const char *name;
        MockResponse answer;
        int status;
        const char *code;
    };
    // The requests are sent while this array is being initialised, from the first row to the last,
    // and the loop merely inspects the stored answers. Moving a shift to oneself is a bad request
    // even though the owner does hold the shift, while acting on a shift the person doesn't work
    // is a conflict with the day's state.
    const Row rows[] = {
        {"to oneself", move(owner, owner, morning), 400, "PICK_SOMEONE_ELSE"},
        {"nothing to move", move(salma, owner, morning), 409, "NOT_ROSTERED"},
        {"times of a shift not worked",
         service.send("PUT", QStringLiteral("/staff/schedules/days/times"),
                      json::object{{"employee_id", jsonString(salma)},
                                   {"on_date", "2026-10-10"},
                                   {"work_shift_id", jsonString(evening)},
                                   {"start_time", "16:00"},
                                   {"end_time", "23:00"}}),
         409, "NOT_ROSTERED"},
        {"one time only",
         service.send("PUT", QStringLiteral("/staff/schedules/days/times"),
                      json::object{{"employee_id", jsonString(owner)},
                                   {"on_date", "2026-10-10"},
                                   {"work_shift_id", jsonString(morning)},
                                   {"start_time", "16:00"}}),
         400, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.answer.status, row.status);
        EXPECT_EQ(textAt(jsonOf(row.answer), "code"), QString::fromLatin1(row.code));
    }
}

// A day's times are both or neither, each HH:MM with optional seconds, and never equal; a date
// is checked for its form only.
TEST_F(TeamScheduleTest, DayTimesAndDatesAreReadBeforeAnyWrite)
{
    const QString owner = SeedIds::employee(u"layla");
    const QString morning = TeamSeedIds::workShift(u"oakrun", u"morning");
    // A null start or end leaves its key out of the body, whereas a null date is sent as an
    // explicit null. This lets one helper build both the missing time and the missing date.
    const auto times = [&](json::value date, json::value start, json::value end) {
        json::object body{{"employee_id", jsonString(owner)},
                          {"on_date", std::move(date)},
                          {"work_shift_id", jsonString(morning)}};
        if (!start.is_null())
            body["start_time"] = std::move(start);
        if (!end.is_null())
            body["end_time"] = std::move(end);
        return service.send("PUT", QStringLiteral("/staff/schedules/days/times"), body);
    };
    // Counted before the table, because building the rows already sends the requests.
    const std::size_t before = service.db().table(QStringLiteral("roster_day_sets")).length();
    // The number 900 is answered like a missing time, since a time has to be text. 24:00 and 7:00
    // both break the HH:MM form. 09:00 and 09:00:00 are the same time once seconds are filled in,
    // so they are refused as equal, although TeamRoster's own helper would count equal times as
    // crossing midnight.
    const struct
    {
        const char *name;
        MockResponse answer;
        const char *error;
    } rows[] = {
        {"one time", times("2026-10-10", "16:00", nullptr),
         "Bad request: Give both times, or neither."},
        {"a number", times("2026-10-10", 900, "17:00"),
         "Bad request: Give both times, or neither."},
        {"24:00", times("2026-10-10", "24:00", "08:00"), "Bad request: A time is HH:MM."},
        {"one hour digit", times("2026-10-10", "7:00", "15:00"), "Bad request: A time is HH:MM."},
        {"equal with seconds", times("2026-10-10", "09:00", "09:00:00"),
         "Bad request: A shift cannot start and end at the same time."},
        {"short date", times("2026-1-05", "09:00", "17:00"),
         "Bad request: Query deserialize error: a date is yyyy-mm-dd"},
        {"no date", times(nullptr, "09:00", "17:00"),
         "Bad request: Query deserialize error: a date is yyyy-mm-dd"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.answer.status, 400);
        EXPECT_EQ(textAt(jsonOf(row.answer), "error"), QString::fromUtf8(row.error));
    }
    // The refused requests must have left no day set behind.
    EXPECT_EQ(service.db().table(QStringLiteral("roster_day_sets")).length(), before);
    // A date of the right form passes the reader, whatever the calendar says of it.
    EXPECT_NE(textAt(jsonOf(times("2026-13-45", "09:00", "17:00")), "error"),
              QStringLiteral("Bad request: Query deserialize error: a date is yyyy-mm-dd"));
}

// A shift is rostered only while on, on its own days, and at its own branch where the edit names
// another; an edit naming no branch takes a branch's shift at that branch.
TEST_F(TeamScheduleTest, DayEditsCheckTheShiftsStateDaysAndBranch)
{
    // The owner works at every branch and is on no roster.
    const QString owner = SeedIds::employee(u"layla");
    // The fields in extra are laid over a plain 10:00 to 14:00 shift, replacing a key that is
    // already there and adding one that isn't. Each shift made this way is called Brunch, which is
    // why the refusals below share that name.
    const auto made = [&](json::object extra) {
        json::object body{{"name", "Brunch"}, {"start_time", "10:00"}, {"end_time", "14:00"}};
        for (const auto &entry : extra)
            body[entry.key()] = entry.value();
        const MockResponse answer
            = service.send("POST", QStringLiteral("/staff/work-shifts"), body);
        EXPECT_EQ(answer.status, 201) << answer.text().toStdString();
        return textAt(jsonOf(answer), "id");
    };
    // The three shifts differ from the plain one in a single field each, so each refusal has one
    // possible cause.
    const QString zamalekOnly = made({{"branch_id", jsonString(SeedIds::zamalek())}});
    const QString off = made({{"is_active", false}});
    // 2026-10-12 is a Monday (1).
    const QString weekends = made({{"valid_days", json::array{5, 6}}});
    // With no branch given, the key is left out of the body altogether. That is the case in which
    // the shift's own branch decides.
    const auto put = [&](const QString &shift, std::optional<QString> branch) {
        json::object body{
            {"employee_id", jsonString(owner)},
            {"on_date", "2026-10-12"},
            {"shifts", json::array{json::object{{"work_shift_id", jsonString(shift)}}}}};
        if (branch)
            body["branch_id"] = jsonString(*branch);
        return service.send("PUT", QStringLiteral("/staff/schedules/days"), body);
    };
    // The weekend shift is valid on days 5 and 6, and the edit is for a Monday, day 1. The Zamalek
    // shift is refused because the edit names Maadi, and the same shift goes through further down
    // when no branch is named.
    const struct
    {
        const char *name;
        MockResponse answer;
        const char *code;
        const char *error;
    } refused[] = {
        {"switched off", put(off, std::nullopt), "SHIFT_INACTIVE", "Brunch is switched off."},
        {"another branch's", put(zamalekOnly, SeedIds::maadi()), "SHIFT_OTHER_BRANCH",
         "Brunch is another branch's shift."},
        {"not on a Monday", put(weekends, std::nullopt), "SHIFT_NOT_ON_DAY",
         "Brunch isn't a shift on that day."},
    };
    for (const auto &row : refused) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.answer.status, 400);
        EXPECT_EQ(textAt(jsonOf(row.answer), "code"), QString::fromLatin1(row.code));
        EXPECT_EQ(textAt(jsonOf(row.answer), "error"), QString::fromUtf8(row.error));
    }
    // The owner's day is still free, since the refused edits stored nothing that could clash with
    // this one.
    const MockResponse unnamed = put(zamalekOnly, std::nullopt);
    ASSERT_EQ(unnamed.status, 200) << unnamed.text().toStdString();
    // The branch wasn't in the request, so it must have been taken from the work shift.
    EXPECT_EQ(textAt(jsonOf(unnamed).at("shifts").at(0).as_object(), "branch_id"),
              SeedIds::zamalek());

    // Two shifts of one day that overlap are named, with the day, in the refusal.
    const MockResponse overlapping = service.send(
        "PUT", QStringLiteral("/staff/schedules/days"),
        json::object{
            {"employee_id", jsonString(owner)},
            {"on_date", "2026-10-13"},
            {"shifts", json::array{json::object{{"work_shift_id", jsonString(TeamSeedIds::workShift(
                                                                      u"oakrun", u"morning"))}},
                                   json::object{{"work_shift_id", jsonString(zamalekOnly)}}}}});
    EXPECT_EQ(overlapping.status, 409);
    const json::value refusal = jsonOf(overlapping);
    EXPECT_EQ(textAt(refusal, "error"),
              QStringLiteral("Morning on 2026-10-13 and Brunch on 2026-10-13 overlap."));
    // vars repeats the names and the date as separate fields, so a client can word the message
    // itself without taking the sentence apart.
    EXPECT_EQ(refusal.at("vars"),
              (json::object{{"a", "Morning"}, {"b", "Brunch"}, {"date", "2026-10-13"}}));
}

// A branch-bound manager edits a day at a branch it sees, for someone who works there; a move to
// someone already on the shift, or onto an overlapping shift, changes neither day.
TEST_F(TeamScheduleTest, DayEditsAtABranchAndMovesThatWouldClash)
{
    const QString salma = SeedIds::employee(u"salma");
    // Nada's stored row is changed below so that she works at both Maadi and Zamalek. The manager
    // can then see her through Zamalek, and the refusal at Maadi has to come from the branch and
    // not from the person.
    const QString nada = SeedIds::employee(u"nada");
    const QString omar = SeedIds::employee(u"omar");
    (*teamEmployeeRow(service.db(), nada))["branch_ids"]
        = json::array{jsonString(SeedIds::maadi()), jsonString(SeedIds::zamalek())};
    const QString morning = TeamSeedIds::workShift(u"oakrun", u"morning");
    const auto put = [&](const QString &employee, const QString &branch) {
        return service.send("PUT", QStringLiteral("/staff/schedules/days"),
                            json::object{{"employee_id", jsonString(employee)},
                                         {"on_date", "2026-10-12"},
                                         {"branch_id", jsonString(branch)},
                                         {"shifts", json::array{json::object{
                                                        {"work_shift_id", jsonString(morning)}}}}});
    };
    service.actAs(Persona::Manager);
    const MockResponse unseenBranch = put(nada, SeedIds::maadi());
    EXPECT_EQ(unseenBranch.status, 403);
    EXPECT_EQ(textAt(jsonOf(unseenBranch), "error"),
              QStringLiteral("Forbidden: Not assigned to this branch"));
    // Maadi is closed to this manager here too, but the answer is about Salma not working there.
    // So the employee's branches are checked before the manager's right to the branch.
    const MockResponse notThere = put(salma, SeedIds::maadi());
    EXPECT_EQ(notThere.status, 400);
    EXPECT_EQ(textAt(jsonOf(notThere), "code"), QStringLiteral("EMPLOYEE_NOT_AT_BRANCH"));
    // The expected name is read from the employee's row, so the check doesn't depend on how the
    // seed spells it.
    EXPECT_EQ(textAt(jsonOf(notThere), "error"),
              textAt(*teamEmployeeRow(service.db(), salma), "name")
                  + QStringLiteral(" doesn't work at that branch."));
    EXPECT_EQ(put(omar, SeedIds::maadi()).status, 403);
    // The manager's part ends here, and the edits and moves below need the owner's reach.
    service.actAs(Persona::Owner);

    // Salma works her pattern on Monday 12 October; the owner is given that same shift.
    const QString owner = SeedIds::employee(u"layla");
    const TeamRoster roster(service.db());
    // This is a copy of Salma's day, kept so that the end of the test can show it unchanged after
    // two refused moves.
    const json::array salmaDay = roster.dayOf(salma, QStringLiteral("2026-10-12"));
    ASSERT_FALSE(salmaDay.empty());
    // The shift is taken from her pattern rather than assumed, so the test holds whichever shift
    // the seed gives her that day.
    const QString salmaShift = textAt(salmaDay.front().as_object(), "work_shift_id");
    // A PUT replaces the whole day. The second call swaps the owner's first shift for the long one
    // and doesn't add to it, which would itself be an overlap.
    const auto setOwner = [&](const QString &shift) {
        return service.send("PUT", QStringLiteral("/staff/schedules/days"),
                            json::object{{"employee_id", jsonString(owner)},
                                         {"on_date", "2026-10-12"},
                                         {"shifts", json::array{json::object{
                                                        {"work_shift_id", jsonString(shift)}}}}});
    };
    const auto move = [&] {
        return service.send("POST", QStringLiteral("/staff/schedules/days/move"),
                            json::object{{"employee_id", jsonString(salma)},
                                         {"to_employee_id", jsonString(owner)},
                                         {"on_date", "2026-10-12"},
                                         {"work_shift_id", jsonString(salmaShift)}});
    };
    ASSERT_EQ(setOwner(salmaShift).status, 200);
    // The owner already has this very shift. That gets its own code, ALREADY_ROSTERED, and is not
    // reported as an overlap of the shift with itself.
    const MockResponse already = move();
    EXPECT_EQ(already.status, 409);
    EXPECT_EQ(textAt(jsonOf(already), "code"), QStringLiteral("ALREADY_ROSTERED"));
    EXPECT_EQ(jsonOf(already).at("vars").at("date"), json::value("2026-10-12"));
    // A shift that overlaps salma's: the move is refused before either day is stored.
    const QString overlapping = textAt(
        jsonOf(service.send(
            "POST", QStringLiteral("/staff/work-shifts"),
            json::object{{"name", "Long"}, {"start_time", "00:30"}, {"end_time", "23:30"}})),
        "id");
    ASSERT_EQ(setOwner(overlapping).status, 200);
    // Taken after the owner's day was replaced and before the move, so it is the state that the
    // refused move must leave in place.
    const json::array ownerBefore = roster.dayOf(owner, QStringLiteral("2026-10-12"));
    const MockResponse clash = move();
    EXPECT_EQ(clash.status, 409);
    EXPECT_EQ(textAt(jsonOf(clash), "code"), QStringLiteral("SHIFTS_OVERLAP"));
    // A move touches two days. If Salma's shift were taken away before the owner's day was
    // checked, the refusal would lose it, and this comparison would fail.
    EXPECT_EQ(roster.dayOf(salma, QStringLiteral("2026-10-12")), salmaDay);
    EXPECT_EQ(roster.dayOf(owner, QStringLiteral("2026-10-12")), ownerBefore);
}

TEST_F(TeamScheduleTest, OnlyTheOwnerDecidesAHoliday)
{
    // 2026-10-06 is one of the seeded holidays. The 7th, tried at the end, is not, and deciding it
    // answers 404 instead of creating a holiday.
    const QString path = QStringLiteral("/staff/holidays/2026-10-06");
    service.actAs(Persona::Manager);
    EXPECT_EQ(
        textAt(jsonOf(service.send("PUT", path, json::object{{"decision", "holiday"}})), "code"),
        QStringLiteral("OWNER_ONLY"));
    service.actAs(Persona::Owner);
    // The decision must be a known word. The persona is already the owner here, so the 400 can
    // only be about the value.
    EXPECT_EQ(service.send("PUT", path, json::object{{"decision", "maybe"}}).status, 400);
    const MockResponse decided = service.send("PUT", path, json::object{{"decision", "holiday"}});
    ASSERT_EQ(decided.status, 200);
    EXPECT_EQ(textAt(jsonOf(decided), "decided_by"), SeedIds::owner());
    EXPECT_EQ(service
                  .send("PUT", QStringLiteral("/staff/holidays/2026-10-07"),
                        json::object{{"decision", "holiday"}})
                  .status,
              404);
}

TEST_F(TeamScheduleTest, PreferencesAreKeptWithTheirLog)
{
    const QString sherif = SeedIds::employee(u"sherif");
    const QString path
        = QStringLiteral("/staff/employees/") + sherif + QStringLiteral("/preferences");
    // The first three rows are refused and must leave neither a change nor a log entry. The last
    // one is accepted and is the state that the checks after the loop read.
    const struct
    {
        const char *name;
        json::object body;
        int status;
    } rows[] = {
        {"a bad time", {{"pref_time", "night"}}, 400},
        {"a weekday 7", {{"cant_work_days", json::array{7}}}, 400},
        {"a long note", {{"note", json::string(301, 'x')}}, 400},
        {"repeated days, blank note",
         {{"pref_time", "morning"}, {"cant_work_days", json::array{5, 1, 5}}, {"note", "   "}},
         204},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(service.send("PUT", path, row.body).status, row.status);
    }
    const json::object *employee = teamEmployeeRow(service.db(), sherif);
    // The accepted row sent 5, 1, 5. The days are stored without the repeat and in rising order.
    EXPECT_EQ(employee->at("cant_work_days"), (json::array{1, 5}));
    // The row says "manager" although the owner sent the request, so this field doesn't hold the
    // persona. The log entry's name is what identifies the owner.
    EXPECT_EQ(textAt(*employee, "prefs_set_by"), QStringLiteral("manager"));
    const json::value log = jsonOf(service.send("GET", path + QStringLiteral("/log")));
    // The seeded two, then the owner's, newest first.
    ASSERT_EQ(log.as_array().size(), 3u);
    EXPECT_EQ(textAt(log.as_array()[0], "changed_by_name"), QStringLiteral("Layla Mansour"));
    // A note of blanks is kept as null, not as an empty or blank text.
    EXPECT_TRUE(log.as_array()[0].at("note").is_null());
    const json::value audits
        = jsonOf(service.send("GET", QStringLiteral("/staff/roster/fairness/audits")));
    EXPECT_EQ(audits.as_array().size(), 4u);
}

TEST_F(TeamScheduleTest, CoverageNeedsFromTheGridOrTheTills)
{
    const QString query = QStringLiteral("/staff/roster/coverage?branch_id=") + SeedIds::zamalek();
    // MockRow is a handle on the stored row, so changing modules through it takes effect for the
    // next request.
    const MockRow org = service.db().table(QStringLiteral("orgs")).find(SeedIds::oakrunOrg());
    ASSERT_TRUE(org);
    (*org)["modules"] = json::array{"sulvane"};
    // With neither a saved grid nor the pos module, the needs come from the pattern. Adding pos
    // below changes the source to the tills.
    EXPECT_EQ(textAt(jsonOf(service.send("GET", query)), "source"), QStringLiteral("pattern"));
    (*org)["modules"] = json::array{"sulvane", "pos"};
    const json::value derived = jsonOf(service.send("GET", query));
    EXPECT_EQ(textAt(derived, "source"), QStringLiteral("pos"));
    const json::array &bands = derived.at("derived").as_array();
    ASSERT_EQ(bands.size(), 105u);
    // Thursday evenings need one more.
    EXPECT_TRUE(hasEntry(bands, {{"day_of_week", 4}, {"band_start", "19:00:00"}, {"staff", 4}}));
    EXPECT_TRUE(hasEntry(bands, {{"day_of_week", 3}, {"band_start", "19:00:00"}, {"staff", 3}}));
    EXPECT_EQ(derived.at("orders_per_staff"), 25);
    const auto save = [&](json::array needs) {
        return service.send("PUT", QStringLiteral("/staff/roster/coverage"),
                            json::object{{"branch_id", jsonString(SeedIds::zamalek())},
                                         {"needs", std::move(needs)}});
    };
    // A band that ends when it starts is refused. The accepted band below differs in its end and
    // also asks for 0 staff, which is a valid need.
    EXPECT_EQ(save({json::object{{"day_of_week", 1},
                                 {"band_start", "10:00:00"},
                                 {"band_end", "10:00:00"},
                                 {"staff", 2}}})
                  .status,
              400);
    ASSERT_EQ(save({json::object{{"day_of_week", 1},
                                 {"band_start", "10:00:00"},
                                 {"band_end", "12:00:00"},
                                 {"staff", 0}}})
                  .status,
              204);
    // The pos module is still on, so this shows that a saved grid takes precedence over the needs
    // derived from the tills.
    const json::value grid = jsonOf(service.send("GET", query));
    EXPECT_EQ(textAt(grid, "source"), QStringLiteral("grid"));
    EXPECT_EQ(grid.at("needs").as_array().size(), 1u);
    // Saving replaces the whole grid, so an empty list clears it.
    ASSERT_EQ(save({}).status, 204);
    EXPECT_TRUE(jsonOf(service.send("GET", query)).at("needs").as_array().empty());
}

TEST_F(TeamScheduleTest, FairnessCountsTheLastFourWeeksDecisionsPerBranch)
{
    const MockResponse answer
        = service.send("GET", QStringLiteral("/staff/roster/fairness?month=2026-10-01"));
    ASSERT_EQ(answer.status, 200) << answer.text().toStdString();
    const json::value view = jsonOf(answer);
    // The organisation's totals are the sums of the two branches checked below: 10 + 4 = 14
    // decided and 3 + 4 = 7 accepted.
    EXPECT_EQ(view.at("decided_4w"), 14);
    EXPECT_EQ(view.at("accepted_4w"), 7);
    EXPECT_EQ(view.at("learning_frozen"), false);
    const json::array &branches = view.at("branches").as_array();
    // Learning is frozen for Zamalek, with 3 of 10 accepted, while Maadi and the organisation as a
    // whole stay unfrozen. The state is therefore worked out per branch and doesn't spread
    // upwards.
    EXPECT_TRUE(hasEntry(branches, {{"branch_id", jsonString(SeedIds::zamalek())},
                                    {"decided", 10},
                                    {"accepted", 3},
                                    {"by_default_decided", 5},
                                    {"learning_frozen", true}}));
    EXPECT_TRUE(hasEntry(branches, {{"branch_id", jsonString(SeedIds::maadi())},
                                    {"decided", 4},
                                    {"accepted", 4},
                                    {"by_default_decided", 0},
                                    {"learning_frozen", false}}));
    // Branches come by name, and the organisation's rows count every shift of its people.
    for (std::size_t i = 1; i < branches.size(); ++i)
        EXPECT_LE(textAt(branches[i - 1], "branch_name"), textAt(branches[i], "branch_name"));
    qint64 shifts = 0;
    for (const json::value &row : view.at("rows").as_array())
        shifts += row.at("shifts").as_int64();
    EXPECT_GT(shifts, 0);

    // Each month fails for a different reason: the 2nd is not the first day of a month, month 13
    // doesn't exist, and a word is not a date.
    for (const char *month : {"2026-10-02", "2026-13-01", "october"}) {
        SCOPED_TRACE(month);
        EXPECT_EQ(service
                      .send("GET", QStringLiteral("/staff/roster/fairness?month=")
                                       + QString::fromLatin1(month))
                      .status,
                  400);
    }
}

TEST_F(TeamScheduleTest, ASuggestionIsDecidedOnceAndAnAcceptedDayOffPatternDropsTheWeekday)
{
    const QString zamalek = SeedIds::zamalek();
    // The list is fetched anew on each call and returned by value, so the one taken before the
    // decision can be compared with the one taken after it.
    const auto list = [&] {
        const MockResponse answer
            = service.send("GET", QStringLiteral("/staff/roster/suggestions?branch_id=") + zamalek
                                      + QStringLiteral("&week_start=2026-10-05"));
        EXPECT_EQ(answer.status, 200) << answer.text().toStdString();
        return jsonOf(answer).as_array();
    };
    const json::array before = list();
    // An id starts with the suggestion's kind, and "pattern|" marks one that changes the weekly
    // pattern instead of a single day.
    const auto seeded = std::find_if(before.begin(), before.end(), [](const json::value &s) {
        return textAt(s, "id").startsWith(QLatin1String("pattern|"));
    });
    // Must hold before the iterator is used, since the end of the list can't be dereferenced.
    ASSERT_NE(seeded, before.end());
    // The branch and week are what the list was asked for, and they are not repeated in its items.
    EXPECT_FALSE(seeded->as_object().contains("branch_id"));
    EXPECT_FALSE(seeded->as_object().contains("week_start"));
    const QString id = textAt(*seeded, "id");
    const QString person = textAt(*seeded, "employee_id");
    // The additions offered for one week are capped at three.
    EXPECT_LE(std::count_if(before.begin(), before.end(),
                            [](const json::value &s) {
                                return textAt(s, "id").startsWith(QLatin1String("add|"));
                            }),
              3);

    const json::object decide{
        {"branch_id", jsonString(zamalek)}, {"id", jsonString(id)}, {"accept", true}};
    const MockResponse first
        = service.send("POST", QStringLiteral("/staff/roster/suggestions/decide"), decide);
    EXPECT_EQ(first.status, 204) << first.text().toStdString();
    // The first decision used the suggestion up, so sending the same body again is a conflict and
    // doesn't apply it twice.
    const MockResponse again
        = service.send("POST", QStringLiteral("/staff/roster/suggestions/decide"), decide);
    EXPECT_EQ(again.status, 409);
    EXPECT_NE(again.text().indexOf(QStringLiteral("SUGGESTION_STALE")), -1);
    // The Friday pattern of that person at the branch is gone, and nothing took its place.
    for (const MockRow &row : service.db().table(QStringLiteral("schedule_assignments")).rows()) {
        if (textAt(*row, "employee_id") == person && textAt(*row, "branch_id") == zamalek) {
            EXPECT_NE(row->at("day_of_week"), 5);
        }
    }
    const json::array after = list();
    // A decided suggestion must not be offered again for the same week.
    EXPECT_TRUE(std::none_of(after.begin(), after.end(),
                             [&](const json::value &s) { return textAt(s, "id") == id; }));

    // An id without the parts of a listed one is a bad request, not a stale suggestion, so the 400
    // here contrasts with the 409 above.
    const MockResponse unknown
        = service.send("POST", QStringLiteral("/staff/roster/suggestions/decide"),
                       json::object{{"branch_id", jsonString(zamalek)}, {"id", "nodate"}});
    EXPECT_EQ(unknown.status, 400);
}

TEST_F(TeamScheduleTest, AnAcceptedSuggestionInAPublishedWeekMarksTheDayChanged)
{
    // The week of 2026-10-03 is published at Zamalek.
    const QString zamalek = SeedIds::zamalek();
    const MockResponse listed
        = service.send("GET", QStringLiteral("/staff/roster/suggestions?branch_id=") + zamalek
                                  + QStringLiteral("&week_start=2026-10-03"));
    ASSERT_EQ(listed.status, 200) << listed.text().toStdString();
    const json::array suggestions = jsonOf(listed).as_array();
    // Pattern suggestions are skipped because this test needs one tied to a date, which gives the
    // key for the day's rows.
    const auto added = std::find_if(suggestions.begin(), suggestions.end(), [](const auto &s) {
        return !textAt(s, "id").startsWith(QLatin1String("pattern|"));
    });
    ASSERT_NE(added, suggestions.end());
    // Employee and date joined by a bar are the key of both tables, the changed marks and the day
    // sets.
    const QString key = textAt(*added, "employee_id") + QLatin1Char('|') + textAt(*added, "date");
    // Some days are seeded as changed already. If this one were among them, finding the mark after
    // the decision would prove nothing.
    ASSERT_FALSE(service.db().table(QStringLiteral("roster_changed")).find(key));
    const MockResponse decided = service.send(
        "POST", QStringLiteral("/staff/roster/suggestions/decide"),
        json::object{
            {"branch_id", jsonString(zamalek)}, {"id", added->at("id")}, {"accept", true}});
    ASSERT_EQ(decided.status, 204) << decided.text().toStdString();
    EXPECT_TRUE(service.db().table(QStringLiteral("roster_changed")).find(key));
    const MockRow day = service.db().table(QStringLiteral("roster_day_sets")).find(key);
    // An accepted addition is stored as a day set, so the row must exist before its blocks are
    // read.
    ASSERT_TRUE(day);
    const json::array &blocks = day->at("blocks").as_array();
    // The day may hold other blocks besides the accepted one, so it is enough that one of them is
    // the suggested shift.
    EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(), [&](const json::value &block) {
        return block.at("work_shift_id") == added->at("work_shift_id");
    }));
}
