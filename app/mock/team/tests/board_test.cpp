/*
 * Drives the mock team service through its request routes to check who counts as present today,
 * how a manager's punch is taken, and what resolving an attendance flag does to pay. The fixture's
 * helpers write shifts, people and attendance records straight into the mock tables, and the tests
 * then send requests and read the JSON answers. Both the tables and the mock clock are shared
 * state inside the service, so rows must be in place and the clock set before the request that
 * depends on them.
 */
#include "mock/team/board_mock.h"
#include "mock/team/seed.h"
#include "test_support.h"

#include "mock/persona.h"
#include "mock/seed_ids.h"

#include <gtest/gtest.h>

#include <map>

using namespace velto::mock;
using namespace velto::mock::team;
using namespace velto::mock::team::testing;
namespace json = boost::json;

namespace {

// The mock clock starts at 10:00 in Cairo on Thursday 8 October 2026.
class TeamBoardTest : public ::testing::Test
{
protected:
    TeamService service;
    // Must name the same day as the mock clock: person() takes the weekday of its assignments from
    // it, and at() stays on that date.
    const QString today = QStringLiteral("2026-10-08");

    MockTable &table(const char *name) { return service.db().table(QString::fromLatin1(name)); }
    // The fixed keys are written after extra, so extra can add fields but cannot replace the id or
    // the times. The id doubles as the name, which is why the punch test can expect "windowed" as
    // the shift's name.
    void shift(const char *id, const char *start, const char *end, json::object extra = {})
    {
        extra["id"] = id;
        extra["org_id"] = jsonString(SeedIds::oakrunOrg());
        extra["name"] = id;
        extra["start_time"] = start;
        extra["end_time"] = end;
        table("work_shifts").insert(extra);
    }
    // Without a shiftId the person is an active employee with no schedule at all. With one, the
    // assignment covers a single weekday, the one today falls on.
    void person(const char *id, const char *shiftId = nullptr, json::object assignment = {})
    {
        table("employees")
            .insert(json::object{
                {"id", id},
                {"org_id", jsonString(SeedIds::oakrunOrg())},
                {"name", id},
                {"employment_status", "active"},
                {"branch_ids", json::array{jsonString(SeedIds::zamalek())}},
            });
        if (!shiftId)
            return;
        assignment["employee_id"] = id;
        assignment["work_shift_id"] = shiftId;
        assignment["day_of_week"] = teamDow(today);
        // A start well before today keeps the assignment in force unless the caller brings its own
        // date, as "not-yet" does.
        if (!assignment.contains("effective_from"))
            assignment["effective_from"] = "2026-01-01";
        table("schedule_assignments").insert(assignment);
    }
    // The business date is passed apart from the check-in time, so a record can belong to
    // yesterday and still be open today.
    void record(const char *id, const char *date, json::object fields)
    {
        fields["employee_id"] = id;
        fields["org_id"] = jsonString(SeedIds::oakrunOrg());
        fields["business_date"] = date;
        fields["branch_id"] = jsonString(SeedIds::zamalek());
        table("attendance_records").insert(fields);
    }
    // Keyed by employee id so that a test can pick out its own people whatever else the answer
    // lists. Reading an id that is missing with at() throws, which fails the test.
    std::map<std::string, json::object> presence()
    {
        std::map<std::string, json::object> byId;
        const json::value answer
            = jsonOf(service.send("GET", QStringLiteral("/staff/team/presence")));
        for (const json::value &row : answer.at("rows").as_array())
            byId.emplace(std::string(row.at("employee_id").as_string()), row.as_object());
        return byId;
    }
    // Takes Cairo wall time on the fixture's day. It affects requests sent afterwards; records
    // already stored keep their times.
    void at(int hour, int minute)
    {
        service.server->context().clock().setNowMs(
            MockClock::fromCairoMs(2026, 10, 8, hour, minute));
    }
};

TEST_F(TeamBoardTest, EachPersonsStateToday)
{
    shift("day", "09:00:00", "17:00:00");
    shift("late-day", "16:00", "23:00");
    shift("night", "22:00", "06:00", {{"crosses_midnight", true}});
    person("absent", "day");
    person("upcoming", "late-day");
    person("unscheduled");
    // The two dates sit one day either side of today, so an assignment that ended yesterday and
    // one that starts tomorrow must both count as no shift.
    person("ended", "day", {{"effective_to", "2026-10-07"}});
    person("not-yet", "day", {{"effective_from", "2026-10-09"}});
    person("late", "day");
    // Check-in times are in UTC, three hours behind Cairo on this date: 06:20Z is 09:20, twenty
    // minutes into the 09:00 shift.
    record("late", "2026-10-08",
           {{"check_in_at", "2026-10-08T06:20:00Z"}, {"late_minutes", 20}, {"status", "late"}});
    person("done", "day");
    record("done", "2026-10-08",
           {{"check_in_at", "2026-10-08T05:00:00Z"},
            {"check_out_at", "2026-10-08T06:30:00Z"},
            {"worked_minutes", 90}});
    person("overnight");
    // 19:00Z is 22:00 in Cairo the evening before. With no check-out the person still reads as
    // "in", although the record's business date is yesterday.
    record("overnight", "2026-10-07", {{"check_in_at", "2026-10-07T19:00:00Z"}});
    person("leave", "day");
    // Has the same approved leave as "leave" but no shift today, so the expected state is "off"
    // and not "on_leave": leave shows only where there was work to miss.
    person("leave-off");
    for (const char *id : {"leave", "leave-off"})
        table("staff_requests")
            .insert(json::object{{"employee_id", id},
                                 {"status", "approved"},
                                 {"kind", "leave"},
                                 {"on_date", "2026-10-07"},
                                 {"end_date", "2026-10-09"}});
    person("sleeper", "night");
    const auto rows = presence();

    // At 10:00 the 09:00 shift has begun, so a missing punch means "absent"; the 16:00 and 22:00
    // shifts have not, so their people are merely "off".
    const std::pair<const char *, const char *> expected[] = {
        {"absent", "absent"},  {"upcoming", "off"},  {"unscheduled", "off"}, {"ended", "off"},
        {"not-yet", "off"},    {"late", "late"},     {"done", "done"},       {"overnight", "in"},
        {"leave", "on_leave"}, {"leave-off", "off"}, {"sleeper", "off"},
    };
    for (const auto &[id, state] : expected)
        EXPECT_EQ(rows.at(id).at("state"), state) << id;
    // Two hours up to midnight and six after it make 480 minutes; a plain end minus start would be
    // negative.
    EXPECT_EQ(rows.at("sleeper").at("scheduled_minutes"), 480) << "22:00 to 06:00 the next day";
    EXPECT_EQ(rows.at("absent").at("scheduled_minutes"), 480);
    EXPECT_EQ(rows.at("unscheduled").at("scheduled_minutes"), 0);
    EXPECT_EQ(rows.at("done").at("worked_minutes"), 90);
}

TEST_F(TeamBoardTest, AManagersPunchOpensWithItsWindowAndAlternates)
{
    // The window opens 15 minutes before the 10:20 start, at 10:05: a punch at 10:00 is too early
    // and one at 10:06 is accepted.
    shift("windowed", "10:20", "18:00",
          {{"checkin_window_minutes", 15}, {"branch_id", jsonString(SeedIds::zamalek())}});
    shift("graced", "09:50", "18:00", {{"grace_minutes", 10}});
    person("w", "windowed");
    person("g", "graced");
    const auto punch = [&](const char *id) {
        return service.send("POST", QStringLiteral("/staff/attendance/punch"),
                            json::object{{"employee_id", id}, {"reason", "Phone died"}});
    };
    // The clock is still at 10:00, so this punch is also too early; the unset rules are reported
    // first.
    EXPECT_EQ(textAt(jsonOf(punch("w")), "code"), QStringLiteral("RULES_NOT_SET"));
    // The business has saved its rules.
    table("attendance_settings")
        .insert(json::object{{"org_id", jsonString(SeedIds::oakrunOrg())},
                             {"rules_saved_at", "2026-09-01T00:00:00Z"}});
    // A missing reason is likewise reported ahead of the early check-in.
    EXPECT_EQ(textAt(jsonOf(service.send("POST", QStringLiteral("/staff/attendance/punch"),
                                         json::object{{"employee_id", "w"}})),
                     "code"),
              QStringLiteral("REASON_REQUIRED"));

    const MockResponse early = punch("w");
    EXPECT_EQ(textAt(jsonOf(early), "code"), QStringLiteral("CHECKIN_TOO_EARLY"));
    EXPECT_EQ(jsonOf(early).at("vars").at("minutes"), 15);
    at(10, 6);
    const json::value in = jsonOf(punch("w"));
    EXPECT_EQ(in.at("status"), "present");
    EXPECT_EQ(in.at("late_minutes"), 0);
    EXPECT_EQ(in.at("work_shift_name"), "windowed");
    at(12, 6);
    // The same request now closes the open record: 10:06 to 12:06 is 120 minutes. A third punch
    // does not open a second record for the shift.
    const json::value out = jsonOf(punch("w"));
    EXPECT_EQ(out.at("check_out_method"), "manager");
    EXPECT_EQ(out.at("worked_minutes"), 120);
    EXPECT_EQ(textAt(jsonOf(punch("w")), "code"), QStringLiteral("SHIFT_ALREADY_WORKED"));

    // Ten minutes' grace: ten late is on time, eleven is late.
    at(10, 0);
    EXPECT_EQ(jsonOf(punch("g")).at("late_minutes"), 0);
    // Without removing the record, the next punch would check this person out instead of in.
    table("attendance_records").removeWhere([](const json::object &row) {
        return row.at("employee_id") == "g";
    });
    at(10, 1);
    const json::value late = jsonOf(punch("g"));
    // Once past the grace the whole delay counts from 09:50, so the result is 11 minutes and not
    // 1.
    EXPECT_EQ(late.at("late_minutes"), 11);
    EXPECT_EQ(late.at("status"), "late");
}

TEST_F(TeamBoardTest, ResolvingAFlagMayDeductPay)
{
    person("flagged");
    // Each call stores a new open flag and returns the id the table gave it, so no case meets a
    // flag that another case has already resolved.
    const auto flag = [&](json::object extra) {
        extra["employee_id"] = "flagged";
        extra["branch_id"] = jsonString(SeedIds::zamalek());
        if (!extra.contains("kind"))
            extra["kind"] = "left_mid_shift";
        extra["detected_at"] = "2026-10-08T06:00:00Z";
        return textAt(json::value(table("attendance_flags").insert(extra)), "id");
    };
    const auto resolve = [&](const QString &id, json::object body) {
        return service.send("PATCH", QStringLiteral("/staff/flags/") + id, body);
    };
    struct Row
    {
        const char *name;
        Persona persona;
        json::object body;
        const char *outcome; // the deduction's status, "" for none, or the refusal's code
    };
    // The manager's limit includes its boundary: 100000 piastres is approved at once and 100001
    // waits as pending, while the owner's 900000 is approved directly. An amount must be a
    // positive number, so zero and the text "50" get the same refusal.
    const Row rows[] = {
        {"no amount",
         Persona::Manager,
         {{"action", "deduct"}, {"amount_piastres", 0}},
         "AMOUNT_REQUIRED"},
        {"a text amount",
         Persona::Manager,
         {{"action", "deduct"}, {"amount_piastres", "50"}},
         "AMOUNT_REQUIRED"},
        {"within a manager's limit",
         Persona::Manager,
         {{"action", "deduct"}, {"amount_piastres", 100000}},
         "approved"},
        {"past it",
         Persona::Manager,
         {{"action", "deduct"}, {"amount_piastres", 100001}},
         "pending"},
        {"the owner's",
         Persona::Owner,
         {{"action", "deduct"}, {"amount_piastres", 900000}},
         "approved"},
        {"an unpaid excuse without a figure", Persona::Owner, {{"action", "excuse_unpaid"}}, ""},
        {"a rejection of no cover", Persona::Owner, {{"action", "reject"}}, "FLAG_ACTION_UNKNOWN"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        service.actAs(row.persona);
        const QString id = flag({});
        const MockResponse answer = resolve(id, row.body);
        const QString outcome = QString::fromLatin1(row.outcome);
        // A refused flag stays open, so the check for a second decision below does not apply to
        // it.
        if (answer.status != 200) {
            EXPECT_EQ(textAt(jsonOf(answer), "code"), outcome);
            continue;
        }
        const json::value resolved = jsonOf(answer);
        if (outcome.isEmpty())
            EXPECT_TRUE(resolved.at("deduction_id").is_null());
        else
            EXPECT_EQ(textAt(resolved, "deduction_status"), outcome);
        // A decision is final: even a harmless "ignore" is refused afterwards, also when the
        // deduction itself is still pending.
        EXPECT_EQ(textAt(jsonOf(resolve(id, {{"action", "ignore"}})), "code"),
                  QStringLiteral("FLAG_HANDLED"));
    }
    // Only open flags are listed unless all are asked for.
    service.actAs(Persona::Owner);
    // Counts this test's person alone, so flags belonging to others cannot shift the totals.
    const auto listed = [&](const char *query) {
        std::size_t mine = 0;
        const json::value flags
            = jsonOf(service.send("GET", QStringLiteral("/staff/flags") + QLatin1String(query)));
        for (const json::value &row : flags.as_array())
            mine += row.at("employee_id") == "flagged";
        return mine;
    };
    const QString open = flag({});
    // The three refused above stay open beside the new one; every flag with all.
    EXPECT_EQ(listed(""), 4u);
    // Seven cases and the extra flag make eight, resolved ones included.
    EXPECT_EQ(listed("?all=true"), std::size(rows) + 1);
    (void)open;
    // Nobody decides a flag about themselves.
    (*table("employees").find(QStringLiteral("flagged")))["user_id"]
        = jsonString(personaUserId(Persona::Owner));
    // The owner is still the acting persona, and the employee row now carries that persona's user
    // id. This comes after the counts because it adds one more flag.
    EXPECT_EQ(textAt(jsonOf(resolve(flag({}), {{"action", "ignore"}})), "code"),
              QStringLiteral("OWN_DECISION"));
}

} // namespace
