/*
 * Sends shift and schedule requests to an in-memory demo service and checks status, error code and
 * stored rows. A test builds a JSON body, passes it through TeamService::send, and reads the
 * answer with jsonOf, textAt and errorOf. Where the requests can't bring about a state, a test
 * edits the tables through db() and then asks the service again. The second fixture builds on the
 * first: it creates shifts, then puts the owner on them. googletest makes a new fixture per test,
 * so changed tables and the chosen persona end with the test, while steps inside one test build on
 * those before them.
 */
#include "mock/team/seed.h"
#include "mock/team/shifts_mock.h"
#include "test_support.h"

#include "mock/seed_ids.h"

#include <gtest/gtest.h>

using namespace velto::mock;
using namespace velto::mock::team;
using namespace velto::mock::team::testing;
namespace json = boost::json;

namespace {

// Builds a body that passes validation unless the arguments break it. A test can then change one
// field and know which rule answered.
json::object shiftBody(const char *start, const char *end, json::object extra = {})
{
    json::object body{{"name", "Night"}, {"start_time", start}, {"end_time", end}};
    // Entries in extra replace the defaults of the same key: {"name", nullptr} turns "Night" into
    // null rather than adding a second name.
    for (const auto &entry : extra)
        body[entry.key()] = entry.value();
    return body;
}

} // namespace

// Holds one service for the whole test, so shifts made by create pile up in it. Tests that count
// rows depend on what ran before in the same body.
class TeamShiftsTest : public ::testing::Test
{
protected:
    TeamService service;

    // Returns the raw answer, refused or not; callers check the status themselves before they rely
    // on the shift.
    MockResponse create(const json::object &body) const
    {
        return service.send("POST", QStringLiteral("/staff/work-shifts"), body);
    }
};

TEST_F(TeamShiftsTest, AnswersCarryDefaultsMidnightAndThePresenceCap)
{
    struct Row
    {
        const char *name;
        json::object body;
        // Without a value no settings row is inserted, and the service falls back to its own
        // default cap.
        std::optional<double> capHours;
        bool crossesMidnight;
        bool overCap;
    };
    // The hours behind the flags: 22:00 to 06:00 is 8 hours, and 09:00 to "09:00:00" counts as a
    // full 24 hours ending the next day. Equal texts such as 08:00 and 08:00 are refused instead,
    // see ValidationRefusals. Nine hours pass the default cap but not a cap of 8. The last row has
    // 8 ordinary hours, yet Friday's own 07:00 to 18:00 makes 11, and one such day is enough to
    // set over_presence_cap.
    const Row rows[] = {
        {"night", shiftBody("22:00", "06:00"), std::nullopt, true, false},
        {"whole day, texts differ", shiftBody("09:00", "09:00:00"), std::nullopt, true, true},
        {"nine hours under the default cap", shiftBody("08:00", "17:00"), std::nullopt, false,
         false},
        {"nine hours over an eight-hour cap", shiftBody("08:00", "17:00"), 8, false, true},
        {"one long day of its own",
         shiftBody("08:00", "16:00",
                   {{"day_times",
                     json::array{json::object{
                         {"day_of_week", 5}, {"start_time", "07:00"}, {"end_time", "18:00"}}}}}),
         std::nullopt, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A service per row keeps the eight-hour cap of one row from reaching the rows after it.
        TeamService fresh;
        // The cap must be in the table before the POST, because the flag is read from that POST's
        // answer.
        if (row.capHours)
            fresh.db()
                .table(QStringLiteral("attendance_settings"))
                .insert(json::object{{"org_id", jsonString(SeedIds::oakrunOrg())},
                                     {"limit_presence_hours", *row.capHours}});
        const MockResponse answer
            = fresh.send("POST", QStringLiteral("/staff/work-shifts"), row.body);
        // Stops here on a refusal: an error body has no crosses_midnight, and at() throws on a
        // missing key.
        ASSERT_EQ(answer.status, 201) << answer.text().toStdString();
        const json::value shift = jsonOf(answer);
        EXPECT_EQ(shift.at("crosses_midnight"), row.crossesMidnight);
        EXPECT_EQ(shift.at("over_presence_cap"), row.overCap);
    }
    // A name is kept as typed, even the word a missing name reads as.
    const MockResponse named = create(shiftBody("10:00", "18:00", {{"name", "null"}}));
    ASSERT_EQ(named.status, 201) << named.text().toStdString();
    EXPECT_EQ(textAt(jsonOf(named), "name"), QStringLiteral("null"));
    const json::value stored = jsonOf(create(shiftBody("22:00", "06:00")));
    // Times come back with seconds even when sent as HH:MM, so a comparison with the text that was
    // sent would fail.
    EXPECT_EQ(textAt(stored, "start_time"), QStringLiteral("22:00:00"));
    EXPECT_EQ(stored.at("grace_minutes"), 15);
    EXPECT_EQ(stored.at("overtime_multiplier"), 1.5);
    EXPECT_EQ(stored.at("checkin_window_minutes"), 120);
    // A body without valid_days means the full week, while an empty array is refused with
    // SHIFT_DAYS_REQUIRED.
    EXPECT_EQ(stored.at("valid_days").as_array().size(), 7u);
    EXPECT_TRUE(stored.at("day_times").as_array().empty());
}

// Checks that a bad body is refused with its own code and message, and that a refusal leaves the
// table as it was.
TEST_F(TeamShiftsTest, ValidationRefusals)
{
    struct Row
    {
        const char *name;
        json::object body;
        const char *code;
        const char *error;
    };
    // The rows also fix the edges: a blank name counts as missing, the night multiplier's upper
    // limit of 100 is itself refused, and days must be numbers, so "1" fails like 7 does. Day
    // times are checked twice: two entries for one day are invalid, and a single well-formed entry
    // still fails when its day isn't in valid_days.
    const Row rows[] = {
        {"no name", shiftBody("08:00", "16:00", {{"name", "  "}}), "SHIFT_NAME_REQUIRED",
         "Shift name is required"},
        {"null name", shiftBody("08:00", "16:00", {{"name", nullptr}}), "SHIFT_NAME_REQUIRED",
         "Shift name is required"},
        {"same times", shiftBody("08:00", "08:00"), "SHIFT_EMPTY",
         "A shift cannot start and end at the same time"},
        {"negative grace", shiftBody("08:00", "16:00", {{"grace_minutes", -1}}),
         "SHIFT_SETTING_INVALID", "grace_minutes cannot be negative"},
        {"zero multiplier", shiftBody("08:00", "16:00", {{"overtime_multiplier", 0}}),
         "SHIFT_SETTING_INVALID", "overtime_multiplier must be positive"},
        {"night multiplier 100", shiftBody("08:00", "16:00", {{"ot_night_multiplier", 100}}),
         "SHIFT_SETTING_INVALID", "ot_night_multiplier must be above 0 and below 100"},
        {"no days", shiftBody("08:00", "16:00", {{"valid_days", json::array()}}),
         "SHIFT_DAYS_REQUIRED",
         "valid_days needs at least one day, 0 (Sunday) through 6 (Saturday)"},
        {"day 7", shiftBody("08:00", "16:00", {{"valid_days", json::array{7}}}),
         "SHIFT_DAYS_REQUIRED",
         "valid_days needs at least one day, 0 (Sunday) through 6 (Saturday)"},
        {"day as text", shiftBody("08:00", "16:00", {{"valid_days", json::array{"1"}}}),
         "SHIFT_DAYS_REQUIRED",
         "valid_days needs at least one day, 0 (Sunday) through 6 (Saturday)"},
        {"two entries for Tuesday",
         shiftBody(
             "08:00", "16:00",
             {{"day_times",
               json::array{
                   json::object{{"day_of_week", 2}, {"start_time", "09:00"}, {"end_time", "17:00"}},
                   json::object{
                       {"day_of_week", 2}, {"start_time", "10:00"}, {"end_time", "18:00"}}}}}),
         "SHIFT_DAY_TIMES_INVALID",
         "day_times: one entry per day, 0 (Sunday) through 6 (Saturday)"},
        {"own times on an off day",
         shiftBody("08:00", "16:00",
                   {{"valid_days", json::array{1, 2, 3, 4, 5}},
                    {"day_times",
                     json::array{json::object{
                         {"day_of_week", 0}, {"start_time", "09:00"}, {"end_time", "17:00"}}}}}),
         "SHIFT_DAY_TIMES_OFF_DAY", "day 0 has its own times but isn't one of the block's days"},
        // A shift without readable times would break every answer that reads it later.
        {"unreadable end", shiftBody("08:00", "late"), "SHIFT_TIME_INVALID",
         "Json deserialize error: end_time must be a time of day (HH:MM)"},
    };
    // The checks in this loop are EXPECT, so one failing row doesn't hide the rows after it; the
    // trace names the row.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const MockResponse answer = create(row.body);
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(textAt(jsonOf(answer), "code"), QString::fromLatin1(row.code));
        EXPECT_EQ(errorOf(answer), QString::fromUtf8(row.error));
    }
    // Four is the seeded number of shifts. A refused body that was stored anyway would raise it.
    EXPECT_EQ(service.db().table(QStringLiteral("work_shifts")).length(), 4u);
}

// Follows one seeded shift through three steps that need this order: a refused change of days, the
// same change after the Friday entries end, and a refused delete.
TEST_F(TeamShiftsTest, DaysInUseAndShiftsInUseAreKept)
{
    const QString morning = TeamSeedIds::workShift(u"oakrun", u"morning");
    const QString path = QStringLiteral("/staff/work-shifts/") + morning;
    json::object body = shiftBody("07:00", "15:00", {{"name", "Early"}});
    body["valid_days"] = json::array{0, 1, 2, 3, 4, 6}; // Friday off
    // The body renames the shift and drops Friday in one request. The refusal must hold back both,
    // so the answer still speaks of "Morning" and lists day 5 alone as taken away.
    const MockResponse refused = service.send("PATCH", path, body);
    EXPECT_EQ(refused.status, 409);
    const json::value vars = jsonOf(refused).at("vars");
    EXPECT_EQ(vars.at("name"), "Morning");
    EXPECT_EQ(vars.at("days"), (json::array{5}));
    EXPECT_TRUE(errorOf(refused).endsWith(
        QStringLiteral(" roster entries still put Morning on the days you took away — move them "
                       "first.")));

    // Once every Friday assignment has ended, the days may change and the name follows.
    for (const MockRow &row : service.db().table(QStringLiteral("schedule_assignments")).rows()) {
        // Writes through the row handle into the stored assignment, which the next PATCH reads.
        // The end date is a week before the mock clock's default day, 2026-10-08. Rows for other
        // days or for every day stay open.
        if (textAt(*row, "work_shift_id") == morning && row->at("day_of_week") == 5)
            (*row)["effective_to"] = "2026-10-01";
    }
    const MockResponse changed = service.send("PATCH", path, body);
    ASSERT_EQ(changed.status, 200) << changed.text().toStdString();
    for (const MockRow &row : service.db().table(QStringLiteral("schedule_assignments")).rows()) {
        // Assignments carry a copy of the shift's name, so a rename has to reach them too,
        // including the Friday rows that were just ended.
        if (textAt(*row, "work_shift_id") == morning) {
            EXPECT_EQ(textAt(*row, "work_shift_name"), QStringLiteral("Early"));
        }
    }
    // The ended Friday rows don't free the shift, as its assignments on other days are still open.
    const MockResponse inUse = service.send("DELETE", path);
    EXPECT_EQ(inUse.status, 409);
    EXPECT_EQ(textAt(jsonOf(inUse), "code"), QStringLiteral("SHIFT_IN_USE"));
}

// Checks what the manager may change and see: Zamalek's shift, but not one that applies to the
// whole business.
TEST_F(TeamShiftsTest, BranchLimitedPersonaScope)
{
    // Both shifts are made before actAs, with the persona the service starts with; from then on
    // requests are answered as the manager.
    const QString zamalekShift
        = textAt(jsonOf(create(
                     shiftBody("08:00", "16:00", {{"branch_id", jsonString(SeedIds::zamalek())}}))),
                 "id");
    // Asserted because the count at the end proves nothing unless a Maadi shift exists to be left
    // out.
    ASSERT_EQ(
        create(shiftBody("08:00", "16:00", {{"branch_id", jsonString(SeedIds::maadi())}})).status,
        201);
    service.actAs(Persona::Manager);
    // The seeded morning shift belongs to no single branch, so changing it needs the right for
    // every branch. The body itself is well formed, which leaves the persona as the reason for the
    // refusal.
    const MockResponse everywhere = service.send(
        "PATCH",
        QStringLiteral("/staff/work-shifts/") + TeamSeedIds::workShift(u"oakrun", u"morning"),
        shiftBody("07:00", "15:00", {{"name", "Morning"}}));
    EXPECT_EQ(errorOf(everywhere),
              QStringLiteral("Forbidden: This needs Edit the schedule for every branch "
                             "(hr.schedule.edit)."));
    EXPECT_EQ(service
                  .send("PATCH", QStringLiteral("/staff/work-shifts/") + zamalekShift,
                        shiftBody("09:00", "17:00"))
                  .status,
              200);
    // The manager lists the whole-business shifts and Zamalek's, never Maadi's.
    const json::value list = jsonOf(service.send("GET", QStringLiteral("/staff/work-shifts")));
    // The table holds six shifts by now, four seeded and two created above. A leaked Maadi shift
    // would make this four.
    EXPECT_EQ(list.as_array().size(), 3u);
}

// Adds helpers that put one employee on shifts. TEST_F ties a test to the fixture it names, so the
// shift tests above don't run again under this one.
class TeamAssignmentsTest : public TeamShiftsTest
{
protected:
    // The owner is on no roster, so no seeded assignment gets in the way.
    const QString owner = SeedIds::employee(u"layla");

    // Creates a shift and returns its id, or an empty text if the create was refused.
    QString shiftId(const char *start, const char *end) const
    {
        json::object body = shiftBody(start, end);
        // Names the shift after its hours, so that a clash answer can be checked by name, as in
        // "22:00-06:00".
        body["name"] = json::string(std::string(start) + "-" + end);
        return textAt(jsonOf(create(body)), "id");
    }

    // Without a day the request sends null, which means every day. No end date is sent, so the
    // assignment stays open.
    MockResponse assign(const QString &shift, std::optional<int> day,
                        const char *from = "2026-09-01") const
    {
        return service.send("POST", QStringLiteral("/staff/schedules"),
                            json::object{{"employee_id", jsonString(owner)},
                                         {"work_shift_id", jsonString(shift)},
                                         {"day_of_week", day ? json::value(*day) : json::value()},
                                         {"effective_from", from}});
    }
};

// Checks overlap across midnight, where the two blocks start on different dates.
TEST_F(TeamAssignmentsTest, ANightShiftClashesWithTheNextMorningOnly)
{
    ASSERT_EQ(assign(shiftId("22:00", "06:00"), std::nullopt).status, 201);
    // Monday's night lasts until 06:00 on Tuesday and this block starts at 05:00, so they share
    // one hour.
    const MockResponse clash = assign(shiftId("05:00", "13:00"), 2);
    ASSERT_EQ(clash.status, 409);
    const json::value vars = jsonOf(clash).at("vars");
    EXPECT_EQ(vars.at("a"), "22:00-06:00");
    // The stored night is a and the block being added is b. The mock clock's day, 2026-10-08, is a
    // Thursday, which makes 2026-10-13 the first Tuesday after it.
    EXPECT_EQ(vars.at("b"), "05:00-13:00");
    // 2026-10-12 is a Monday; its night runs into Tuesday's early start.
    EXPECT_EQ(vars.at("a_date"), "2026-10-12");
    EXPECT_EQ(vars.at("b_date"), "2026-10-13");
    // Touching blocks do not clash.
    EXPECT_EQ(assign(shiftId("06:00", "14:00"), 2).status, 201);
}

TEST_F(TeamAssignmentsTest, OlderAssignmentsAndSwitchedOffShiftsDoNotClash)
{
    const QString night = shiftId("22:00", "06:00");
    ASSERT_EQ(assign(night, std::nullopt, "2026-10-01").status, 201);
    // Older than the stored every-day night for Tuesday: the stored one wins there.
    const QString early = shiftId("05:00", "13:00");
    EXPECT_EQ(assign(early, 2, "2026-08-01").status, 409);
    // Switches the shift off in the table and leaves its assignment in place. The next create
    // passes because an inactive shift no longer takes up hours.
    service.db()
        .table(QStringLiteral("work_shifts"))
        .update(night, json::object{{"is_active", false}});
    EXPECT_EQ(assign(early, 2).status, 201);
}

// Checks which refusal comes first when a request breaks several rules, then the order of the list
// and what is left when a shift disappears.
TEST_F(TeamAssignmentsTest, CreateRefusalsAndTheListOrder)
{
    // Limited to Maadi and to days 1 and 2, so that one shift can serve both the wrong-day and the
    // wrong-branch row.
    const QString maadiShift
        = textAt(jsonOf(create(shiftBody("08:00", "16:00",
                                         {{"branch_id", jsonString(SeedIds::maadi())},
                                          {"valid_days", json::array{1, 2}}}))),
                 "id");
    const QString salma = SeedIds::employee(u"salma");
    struct Row
    {
        const char *name;
        json::object body;
        int status;
        const char *code;
    };
    // Salma isn't at Maadi, so the day rows break more than one rule and show the order of checks.
    // Day 9 fails as a day before the shift's own days are looked at. Day 4 fails on the shift's
    // days before the branch is compared. Day 1 passes both and gets as far as the branch.
    const Row rows[] = {
        {"unknown employee",
         {{"employee_id", "nobody"}, {"work_shift_id", jsonString(maadiShift)}},
         404,
         "EMPLOYEE_NOT_FOUND"},
        {"day 9",
         {{"employee_id", jsonString(salma)},
          {"work_shift_id", jsonString(maadiShift)},
          {"day_of_week", 9}},
         400,
         "DAY_OF_WEEK_INVALID"},
        {"unknown shift",
         {{"employee_id", jsonString(salma)}, {"work_shift_id", "none"}},
         404,
         "SHIFT_NOT_FOUND"},
        {"not on that day",
         {{"employee_id", jsonString(salma)},
          {"work_shift_id", jsonString(maadiShift)},
          {"day_of_week", 4}},
         400,
         "SHIFT_NOT_ON_DAY"},
        {"other branch",
         {{"employee_id", jsonString(salma)},
          {"work_shift_id", jsonString(maadiShift)},
          {"day_of_week", 1}},
         400,
         "SHIFT_OTHER_BRANCH"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const MockResponse answer
            = service.send("POST", QStringLiteral("/staff/schedules"), row.body);
        EXPECT_EQ(answer.status, row.status);
        EXPECT_EQ(textAt(jsonOf(answer), "code"), QString::fromLatin1(row.code));
    }

    const QString late = shiftId("15:00", "23:00");
    // The first two share 2026-09-01, so their order depends on the day alone; the third starts
    // later and has to come first. Repeating one shift for the same person doesn't clash with
    // itself.
    ASSERT_EQ(assign(late, std::nullopt).status, 201);
    ASSERT_EQ(assign(late, 3).status, 201);
    ASSERT_EQ(assign(late, 1, "2026-10-05").status, 201);
    // send splits the path at the question mark, so employee_id arrives as a query entry and not
    // as part of the path.
    const json::value list
        = jsonOf(service.send("GET", QStringLiteral("/staff/schedules?employee_id=") + owner));
    ASSERT_EQ(list.as_array().size(), 3u);
    // Latest first, then single days before every day.
    EXPECT_EQ(list.as_array()[0].at("day_of_week"), 1);
    EXPECT_EQ(list.as_array()[1].at("day_of_week"), 3);
    EXPECT_TRUE(list.as_array()[2].at("day_of_week").is_null());

    // A missing shift answers no name and can still be deleted.
    service.db().table(QStringLiteral("work_shifts")).remove(late);
    // The shift was taken straight out of the table, since DELETE refuses one that is in use. Its
    // assignments stay behind with an id that leads nowhere.
    const json::value orphaned
        = jsonOf(service.send("GET", QStringLiteral("/staff/schedules?employee_id=") + owner));
    EXPECT_TRUE(orphaned.as_array()[0].at("work_shift_name").is_null());
    EXPECT_EQ(service
                  .send("DELETE",
                        QStringLiteral("/staff/schedules/") + textAt(orphaned.as_array()[0], "id"))
                  .status,
              204);
}
