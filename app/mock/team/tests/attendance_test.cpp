/*
 * Checks how the mock attendance service turns a shift and two punch times into status and
 * minutes, and when it refuses to record, correct or list. The time zone test calls the shift-end
 * helpers directly; the rest go through HTTP-style requests on a fixture that first creates a
 * 09:00 to 17:00 shift. Expected figures depend on that shift's grace, overtime threshold and
 * unpaid break, so changing it in the setup changes them too. Some tests insert rows straight into
 * the tables to reach a state, such as a closed month, before sending the request under test.
 */
#include "mock/team/attendance_mock.h"
#include "mock/team/seed.h"
#include "test_support.h"

#include "mock/seed_ids.h"

#include <gtest/gtest.h>

using namespace velto::mock;
using namespace velto::mock::team;
using namespace velto::mock::team::testing;
namespace json = boost::json;

// A shift past midnight ends at its end time on the next calendar day: Cairo keeps summer time,
// so on the nights the clocks change that is not the same day's end plus 24 hours.
TEST(TeamShiftEnd, NightsWhenCairoChangesItsClocks)
{
    velto::state::testing::TzTime zones;
    struct Row
    {
        const char *date;
        const char *end;
    };
    // The 22:00 to 06:00 shift lasts 9, 7 and 8 hours in these rows. On 29 October it starts at
    // 19:00Z and ends at 04:00Z; adding 24 hours to that morning's 06:00 (03:00Z) would end it an
    // hour early. On 23 April the same shortcut would end it an hour late.
    const Row rows[] = {
        {"2026-10-29", "2026-10-30T04:00:00.000Z"}, // summer time ends: 06:00 is UTC+2
        {"2026-04-23", "2026-04-24T03:00:00.000Z"}, // summer time starts: 06:00 is UTC+3
        {"2026-10-08", "2026-10-09T03:00:00.000Z"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.date);
        // An end time earlier than the start time is what puts the end on the following date.
        const auto end = teamShiftEnd(*zones.port, QStringLiteral("Africa/Cairo"),
                                      QString::fromLatin1(row.date), QStringLiteral("22:00"),
                                      QStringLiteral("06:00"));
        // The result may be empty, so it is checked before being dereferenced; a failure here ends
        // the test and skips the remaining rows.
        ASSERT_TRUE(end);
        EXPECT_EQ(isoMillis(*end), QString::fromLatin1(row.end));
    }
    // An unknown zone is read as Cairo.
    EXPECT_EQ(teamWallClock(*zones.port, QStringLiteral("Mars/Olympus"),
                            QStringLiteral("2026-10-08"), QStringLiteral("10:00")),
              utcMillis(2026, 10, 8, 7));
}

class TeamAttendanceTest : public ::testing::Test
{
protected:
    TeamService service;
    QString shiftId;

    void SetUp() override
    {
        // The shift is 480 minutes long. Lateness counts from 09:10, overtime from 17:30, and 30
        // minutes of break come off the time worked.
        const MockResponse shift = service.send("POST", QStringLiteral("/staff/work-shifts"),
                                                json::object{{"name", "Day"},
                                                             {"start_time", "09:00"},
                                                             {"end_time", "17:00"},
                                                             {"grace_minutes", 10},
                                                             {"overtime_threshold_minutes", 30},
                                                             {"paid_break", false},
                                                             {"break_minutes", 30}});
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty shift id.
        ASSERT_EQ(shift.status, 201);
        shiftId = textAt(jsonOf(shift), "id");
    }

    // Cairo is UTC+3 in early October.
    static QString at(const char *date, const char *time)
    {
        // Gives, for example, 2026-10-05T09:10:00+03:00. The offset is fixed, so it suits the July
        // and October dates used below; on a winter date, when Cairo is at UTC+2, 09:00 would be
        // read as 08:00 local time.
        return QString::fromLatin1(date) + QLatin1Char('T') + QString::fromLatin1(time)
               + QStringLiteral(":00+03:00");
    }

    // Posts a manual record for the fixture's shift and returns the raw answer, so the same helper
    // serves both accepted and refused requests.
    MockResponse record(const char *person, const char *date, const char *in, const char *out,
                        json::object extra = {}) const
    {
        json::object body{
            {"employee_id", jsonString(SeedIds::employee(QString::fromLatin1(person)))},
            {"branch_id", jsonString(SeedIds::zamalek())},
            {"business_date", date},
            {"work_shift_id", jsonString(shiftId)},
            {"reason", "Forgot to punch"}};
        // A null time leaves the field out of the body altogether, which is how a missing punch is
        // expressed.
        if (in)
            body["check_in_at"] = jsonString(at(date, in));
        if (out)
            body["check_out_at"] = jsonString(at(date, out));
        // Applied last so that a test can replace a default, as the blank reason does, or add a
        // field such as status.
        for (const auto &entry : extra)
            body[entry.key()] = entry.value();
        return service.send("POST", QStringLiteral("/staff/attendance"), body);
    }
};

TEST_F(TeamAttendanceTest, MinutesAndStatusDerivedFromTheShift)
{
    struct Row
    {
        const char *name;
        const char *date;
        const char *in;
        const char *out;
        const char *status;
        int late, worked, earlyLeave, overtime;
    };
    // Late minutes count from the end of the grace: 09:11 is 11 minutes after the start, less 10,
    // so 1. Leaving at 13:29 gives 269 minutes, less the 30 of break, so 239 worked and 211 left
    // early. Half a day is measured against the full 480 minutes, not the 450 without the break.
    // Leaving at 17:45 is 45 minutes over, less the threshold of 30, so 15 of overtime.
    const Row rows[] = {
        {"inside the grace", "2026-10-01", "09:10", nullptr, "present", 0, 0, 0, 0},
        {"a minute past the grace", "2026-10-02", "09:11", nullptr, "late", 1, 0, 0, 0},
        // The unpaid break comes off; 239 minutes is under half of eight hours.
        {"short stay", "2026-10-03", "09:00", "13:29", "half_day", 0, 239, 211, 0},
        {"half a day exactly", "2026-10-04", "09:00", "13:30", "present", 0, 240, 210, 0},
        {"stayed late", "2026-10-05", "09:00", "17:45", "present", 0, 495, 0, 15},
        // A break longer than the stay leaves 0, never a negative figure.
        {"twenty minutes", "2026-10-06", "09:00", "09:20", "half_day", 0, 0, 460, 0},
        {"no check-in", "2026-10-07", nullptr, nullptr, "absent", 0, 0, 0, 0},
    };
    // The rows use different dates because a second record for the same person, day and shift
    // would be refused with 409.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const MockResponse answer = record("youssef", row.date, row.in, row.out);
        ASSERT_EQ(answer.status, 201) << answer.text().toStdString();
        const json::value stored = jsonOf(answer);
        EXPECT_EQ(textAt(stored, "status"), QString::fromLatin1(row.status));
        EXPECT_EQ(stored.at("late_minutes"), row.late);
        EXPECT_EQ(stored.at("worked_minutes"), row.worked);
        EXPECT_EQ(stored.at("early_leave_minutes"), row.earlyLeave);
        EXPECT_EQ(stored.at("overtime_minutes"), row.overtime);
        // 09:00 in Cairo at UTC+3 is 06:00Z. The scheduled start is filled in even for the absent
        // row, which has no punches.
        EXPECT_EQ(textAt(stored, "scheduled_start_at"),
                  QString::fromLatin1(row.date) + QStringLiteral("T06:00:00.000Z"));
    }
}

TEST_F(TeamAttendanceTest, CreateRefusals)
{
    // This record has to exist first: the duplicate row below repeats its person, date and shift
    // with another check-in time, and is still refused.
    ASSERT_EQ(record("youssef", "2026-10-05", "09:00", nullptr).status, 201);
    // O7 covers O6's shift that day.
    service.db()
        .table(QStringLiteral("attendance_records"))
        .insert(json::object{{"org_id", jsonString(SeedIds::oakrunOrg())},
                             {"employee_id", jsonString(SeedIds::employee(u"youssef"))},
                             {"employee_name", "Youssef Nabil"},
                             {"covered_employee_id", jsonString(SeedIds::employee(u"salma"))},
                             {"cover_status", "pending"},
                             {"business_date", "2026-10-06"},
                             {"work_shift_id", jsonString(shiftId)}});
    struct Row
    {
        const char *name;
        MockResponse answer;
        int status;
        const char *error;
    };
    // The requests are sent while this array is being built, from top to bottom, before the loop
    // checks anything. They are all expected to be refused, so Salma's 2026-10-05 can be used
    // several times. A reason of one space counts as none, and the cover refusal takes its name
    // from the row inserted above.
    const Row rows[] = {
        {"same day and shift", record("youssef", "2026-10-05", "10:00", nullptr), 409,
         "This employee already has a record for that day and shift — correct it instead"},
        {"no reason", record("salma", "2026-10-05", "09:00", nullptr, {{"reason", " "}}), 400,
         "Bad request: A manual attendance record needs a reason"},
        {"out before in", record("salma", "2026-10-05", "12:00", "11:00"), 400,
         "Bad request: Check-out is before check-in"},
        {"covered", record("salma", "2026-10-06", "09:00", nullptr), 409,
         "Youssef Nabil is covering this shift. A manager ends or rejects the cover first."},
        {"unknown status", record("salma", "2026-10-05", "09:00", nullptr, {{"status", "gone"}}),
         400,
         "Bad request: Unknown attendance status 'gone' — expected one of present, late, absent, "
         "half_day, on_leave"},
        {"missing date", service.send("POST", QStringLiteral("/staff/attendance"), json::object{}),
         422, "Json deserialize error: missing field"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.answer.status, row.status);
        // Read as UTF-8 because one expected message contains a long dash, which Latin-1 would
        // split into three wrong characters.
        EXPECT_EQ(errorOf(row.answer), QString::fromUtf8(row.error));
    }
}

TEST_F(TeamAttendanceTest, ClosedMonthsRefuseWritesAndMarkRecords)
{
    // The seed's August and September are paid already; July is open.
    const MockResponse open = record("youssef", "2026-07-15", "09:00", "17:00");
    // The record must be created while July is still open; the correction at the end of the test
    // needs its id.
    ASSERT_EQ(open.status, 201);
    EXPECT_EQ(jsonOf(open).at("month_closed"), false);
    MockTable &periods = service.db().table(QStringLiteral("payroll_periods"));
    // A "generated" period is enough to close the month, and the refusal then reports paid as
    // false.
    periods.insert(json::object{{"org_id", jsonString(SeedIds::oakrunOrg())},
                                {"status", "generated"},
                                {"start_date", "2026-07-01"},
                                {"end_date", "2026-07-31"}});
    const MockResponse approved = record("salma", "2026-07-16", "09:00", nullptr);
    EXPECT_EQ(approved.status, 409);
    EXPECT_EQ(jsonOf(approved).at("vars").at("paid"), false);
    EXPECT_TRUE(errorOf(approved).startsWith(QStringLiteral("That month's payroll is approved")));
    // The "generated" period stays in place, so two periods now cover July; the refusal must
    // report the paid one.
    periods.insert(json::object{{"org_id", jsonString(SeedIds::oakrunOrg())},
                                {"status", "paid"},
                                {"start_date", "2026-07-01"},
                                {"end_date", "2026-07-31"}});
    // The record was accepted while the month was open, yet correcting it is now refused: what
    // counts is the period's state when the correction arrives.
    const MockResponse corrected = service.send(
        "PATCH", QStringLiteral("/staff/attendance/") + textAt(jsonOf(open), "id"),
        json::object{{"reason", "Typo"}, {"check_out_at", jsonString(at("2026-07-15", "18:00"))}});
    EXPECT_EQ(corrected.status, 409);
    EXPECT_EQ(jsonOf(corrected).at("vars").at("paid"), true);
    EXPECT_EQ(errorOf(corrected),
              QStringLiteral("That month is paid — a correction dated 2026-07-15 can't change it. "
                             "Add it to the next open month instead."));
}

TEST_F(TeamAttendanceTest, CorrectionsKeepAHandSetStatusUntilAskedToDerive)
{
    // 09:30 is 20 minutes past the grace and would be late by derivation, so the hand-set
    // "present" can be told apart from a derived status.
    const MockResponse created
        = record("youssef", "2026-10-05", "09:30", "17:00", {{"status", "present"}});
    ASSERT_EQ(created.status, 201);
    const QString path = QStringLiteral("/staff/attendance/") + textAt(jsonOf(created), "id");
    // Sends the same check-in time again. The hand-set status holds while the minutes are still
    // worked out as 20 late, and the method stays "manual" because the time did not change.
    const json::value kept = jsonOf(
        service.send("PATCH", path,
                     json::object{{"reason", "Same time"},
                                  {"check_in_at", jsonString(at("2026-10-05", "09:30"))}}));
    EXPECT_EQ(textAt(kept, "status"), QStringLiteral("present"));
    EXPECT_EQ(kept.at("status_overridden"), true);
    EXPECT_EQ(kept.at("late_minutes"), 20);
    EXPECT_EQ(textAt(kept, "check_in_method"), QStringLiteral("manual"));
    // A status of "derived" asks the service to drop the hand-set one and work it out again, so
    // 09:40 becomes late. Only the check-in was changed, so only its method turns into
    // "correction"; the check-out keeps "manual".
    const json::value derived
        = jsonOf(service.send("PATCH", path,
                              json::object{{"reason", "Checked the camera"},
                                           {"check_in_at", jsonString(at("2026-10-05", "09:40"))},
                                           {"status", "derived"}}));
    EXPECT_EQ(textAt(derived, "status"), QStringLiteral("late"));
    EXPECT_EQ(derived.at("status_overridden"), false);
    EXPECT_EQ(textAt(derived, "check_in_method"), QStringLiteral("correction"));
    EXPECT_EQ(textAt(derived, "check_out_method"), QStringLiteral("manual"));
}

TEST_F(TeamAttendanceTest, ListRangesAndTheQueueRead)
{
    ASSERT_EQ(record("youssef", "2026-10-20", "09:00", "17:00").status, 201);
    ASSERT_EQ(record("salma", "2026-10-21", "09:00", "17:00").status, 201);
    struct Row
    {
        const char *query;
        const char *code;
    };
    // The last range is one day too wide: from 2025-01-01 to 2026-02-06 is 401 days, 365 to the
    // new year and 36 more.
    const Row refused[] = {
        {"", "RANGE_REQUIRED"},
        {"?from=2026-10-01", "RANGE_REQUIRED"},
        {"?from=2026-10-05&to=2026-10-01", "RANGE_BACKWARDS"},
        {"?from=2025-01-01&to=2026-02-06", "RANGE_TOO_WIDE"},
    };
    for (const Row &row : refused) {
        SCOPED_TRACE(row.query);
        const MockResponse answer = service.send("GET", QStringLiteral("/staff/attendance")
                                                            + QString::fromLatin1(row.query));
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(textAt(jsonOf(answer), "code"), QString::fromLatin1(row.code));
    }
    // The widest range accepted, with its two dates 400 days apart, checks the other side of the
    // RANGE_TOO_WIDE limit.
    EXPECT_EQ(service.send("GET", QStringLiteral("/staff/attendance?from=2025-01-01&to=2026-02-05"))
                  .status,
              200);
    // Asking for pending covers needs no dates, unlike the plain list, which answers
    // RANGE_REQUIRED without them.
    EXPECT_EQ(service.send("GET", QStringLiteral("/staff/attendance?cover_status=pending")).status,
              200);
    const json::value list = jsonOf(
        service.send("GET", QStringLiteral("/staff/attendance?from=2026-10-15&to=2026-10-31")));
    // The size is asserted before indexing, and it also shows that the window holds just the two
    // records made above. The later date comes first.
    ASSERT_EQ(list.as_array().size(), 2u);
    EXPECT_EQ(textAt(list.as_array()[0], "business_date"), QStringLiteral("2026-10-21"));
    const json::value summary = jsonOf(service.send(
        "GET", QStringLiteral("/staff/attendance/summary?from=2026-10-15&to=2026-10-31")));
    ASSERT_EQ(summary.as_array().size(), 2u);
    EXPECT_EQ(textAt(summary.as_array()[0], "employee_name"), QStringLiteral("Salma Yehia"));
    EXPECT_EQ(summary.as_array()[0].at("present_days"), 1);
    // 09:00 to 17:00 is 480 minutes, less the unpaid break of 30.
    EXPECT_EQ(summary.as_array()[0].at("total_worked_minutes"), 450);
}
