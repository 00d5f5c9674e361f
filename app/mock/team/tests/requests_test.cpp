/*
 * Files staff requests through the mock service and decides on them, checking how each kind is
 * completed or refused and who may move a request to which state. A filed request waits as
 * pending, except the owner's own, which comes back approved; a decision then approves, rejects or
 * cancels it. The answer to a filing holds the id that the decision needs, so tests keep that
 * response and hand it on. Requests stay in the database for the rest of a test, so dates are
 * spread to keep unrelated ones from overlapping.
 */
#include "test_support.h"

#include "mock/persona.h"
#include "mock/seed_ids.h"

#include <gtest/gtest.h>

using namespace velto::mock;
using namespace velto::mock::team::testing;
namespace json = boost::json;

namespace {

class TeamRequestsTest : public ::testing::Test
{
protected:
    TeamService service;
    const QString salma = SeedIds::employee(u"salma");

    // The user id ties the employee to a login: given a persona's id, the row's requests count as
    // that persona's own. The role decides who stands above them. Returns the id, ready to pass to
    // file().
    QString person(const char *id, const char *role, const QString &userId)
    {
        service.db()
            .table(QStringLiteral("employees"))
            .insert(json::object{
                {"id", id},
                {"org_id", jsonString(SeedIds::oakrunOrg())},
                {"name", id},
                {"role", role},
                {"user_id", jsonString(userId)},
                {"branch_ids", json::array{jsonString(SeedIds::zamalek())}},
            });
        return QString::fromLatin1(id);
    }
    // A body without a date gets 2 November, so two requests of one kind that both rely on the
    // default fall on the same day.
    MockResponse file(const QString &employee, json::object body)
    {
        body["employee_id"] = jsonString(employee);
        if (!body.contains("on_date"))
            body["on_date"] = "2026-11-02";
        return service.send("POST", QStringLiteral("/staff/requests"), body);
    }
    // Takes the id from the body of the filing, so the filing must have succeeded. The same
    // response can be used for several decisions, as the id does not change with the state.
    MockResponse decide(const MockResponse &filed, json::object body)
    {
        return service.send("PATCH",
                            QStringLiteral("/staff/requests/") + textAt(jsonOf(filed), "id")
                                + QStringLiteral("/decision"),
                            body);
    }
    static QString codeOf(const MockResponse &response) { return textAt(jsonOf(response), "code"); }
};

TEST_F(TeamRequestsTest, EachKindIsShapedOrRefusedAsFiled)
{
    // With an empty code the request must be stored, and field and stored name the one value to
    // check. A null in stored is a real expectation: the key has to be there and hold null. With a
    // code set, neither is read.
    struct Row
    {
        const char *name;
        json::object body;
        const char *code; // empty: filed
        const char *field = nullptr;
        json::value stored = nullptr;
    };
    // An excuse from 22:00 to 02:00 ends before it starts by the clock, so it runs into the next
    // day and gets 3 November as its end. From 09:00 to 09:00:30 counts as empty, so half a minute
    // does not make a window. A half day that names no half is stored as the first. A mission
    // takes its trimmed note as title, and marks without letters or digits do not count as words.
    const Row rows[] = {
        {"an excuse past midnight",
         {{"kind", "excuse"}, {"from_time", "22:00"}, {"to_time", "02:00"}},
         "",
         "end_date",
         "2026-11-03"},
        {"an excuse within the day",
         {{"kind", "excuse"},
          {"from_time", "10:00"},
          {"to_time", "11:00"},
          {"on_date", "2026-11-09"}},
         "",
         "end_date",
         nullptr},
        {"an empty window",
         {{"kind", "excuse"}, {"from_time", "09:00"}, {"to_time", "09:00:30"}},
         "WINDOW_EMPTY"},
        {"an excuse without its end",
         {{"kind", "excuse"}, {"from_time", "09:00"}},
         "EXCUSE_TIMES_REQUIRED"},
        {"a half day",
         {{"kind", "leave"}, {"is_half_day", true}, {"on_date", "2026-11-10"}},
         "",
         "leave_half",
         "first"},
        {"a whole day", {{"kind", "leave"}, {"on_date", "2026-11-11"}}, "", "leave_half", nullptr},
        {"a half day over two dates",
         {{"kind", "leave"}, {"is_half_day", true}, {"end_date", "2026-11-03"}},
         "HALF_DAY_ONE_DATE"},
        {"a half of a whole day",
         {{"kind", "leave"}, {"leave_half", "first"}},
         "HALF_ONLY_FOR_HALF_DAY"},
        {"a middle half",
         {{"kind", "leave"}, {"is_half_day", true}, {"leave_half", "middle"}},
         "HALF_DAY_WHICH_HALF"},
        {"a leave ending before it starts",
         {{"kind", "leave"}, {"end_date", "2026-11-01"}},
         "END_BEFORE_START"},
        {"a leave naming a shift",
         {{"kind", "leave"}, {"work_shift_id", "s"}},
         "SHIFT_NOT_FOR_KIND"},
        {"a mission titled by its note",
         {{"kind", "mission"}, {"reason", "  Bank visit "}, {"on_date", "2026-11-12"}},
         "",
         "title",
         "Bank visit"},
        {"a mission without words",
         {{"kind", "mission"}, {"title", "!!"}, {"reason", " - "}},
         "MISSION_TITLE_REQUIRED"},
        {"a late arrival without its time",
         {{"kind", "late_arrival"}},
         "LATE_ARRIVAL_TIME_REQUIRED"},
        {"an early departure without its time",
         {{"kind", "early_departure"}},
         "EARLY_DEPARTURE_TIME_REQUIRED"},
        {"a correction of nothing",
         {{"kind", "correction"}, {"from_time", "09:00"}},
         "CORRECTION_TARGET_REQUIRED"},
        {"a correction without a time",
         {{"kind", "correction"}, {"work_shift_id", "s"}},
         "CORRECTION_TIME_REQUIRED"},
        {"another kind", {{"kind", "holiday"}}, "REQUEST_KIND_UNKNOWN"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // All rows go to the same employee. Those that are stored keep to separate dates within a
        // kind, while the refused ones can share the default date because they leave nothing
        // behind.
        const MockResponse answer = file(salma, row.body);
        const QString code = QString::fromLatin1(row.code);
        if (code.isEmpty()) {
            // The answer's text is printed on failure, as it says which rule refused the request.
            ASSERT_EQ(answer.status, 201) << answer.text().toStdString();
            EXPECT_EQ(jsonOf(answer).at("status"), "pending");
            EXPECT_EQ(jsonOf(answer).at(row.field), row.stored);
        } else {
            EXPECT_EQ(answer.status, 400);
            EXPECT_EQ(codeOf(answer), code);
        }
    }
    // Sent without file(), which would fill in the missing date.
    const MockResponse undated
        = service.send("POST", QStringLiteral("/staff/requests"),
                       json::object{{"employee_id", jsonString(salma)}, {"kind", "leave"}});
    EXPECT_EQ(errorOf(undated),
              QStringLiteral("Bad request: Json deserialize error: missing field `on_date`"));
    // Both the employee and the date are missing here, and the answer names the employee, so that
    // check comes before the one for the date.
    EXPECT_EQ(codeOf(service.send("POST", QStringLiteral("/staff/requests"),
                                  json::object{{"kind", "leave"}})),
              QStringLiteral("EMPLOYEE_REQUIRED"));
}

TEST_F(TeamRequestsTest, OverlappingRequestsOfOneKindAreRefusedWhileTheFirstStands)
{
    const MockResponse first = file(salma, {{"kind", "leave"}, {"end_date", "2026-11-03"}});
    ASSERT_EQ(first.status, 201);
    // The first leave covers 2 and 3 November with its end date included, so the 4th is the first
    // free day.
    EXPECT_EQ(file(salma, {{"kind", "leave"}, {"on_date", "2026-11-04"}}).status, 201)
        << "the next day";
    // Covers 3 to 5 November and so meets both leaves already filed, on the 3rd and on the 4th.
    // One shared day is enough.
    const json::object overlapping{
        {"kind", "leave"}, {"on_date", "2026-11-03"}, {"end_date", "2026-11-05"}};
    EXPECT_EQ(codeOf(file(salma, overlapping)), QStringLiteral("OVERLAPPING_REQUEST"));
    EXPECT_EQ(
        file(salma, {{"kind", "excuse"}, {"from_time", "10:00"}, {"to_time", "11:00"}}).status, 201)
        << "another kind";
    // A rejected request no longer holds its dates, which is why 2 November can be filed again
    // right after.
    ASSERT_EQ(decide(first, {{"status", "rejected"}, {"note", "Busy week"}}).status, 200);
    EXPECT_EQ(file(salma, {{"kind", "leave"}, {"on_date", "2026-11-02"}}).status, 201);
    const json::object correction{
        {"kind", "correction"}, {"work_shift_id", "s"}, {"from_time", "09:00"}};
    EXPECT_EQ(file(salma, correction).status, 201);
    EXPECT_EQ(file(salma, correction).status, 201) << "corrections never overlap";
}

TEST_F(TeamRequestsTest, ClosedMonthsRefuseFilingAndApprovingButNotRejecting)
{
    // Filed while November is still open; once the period below is in place, this filing would be
    // refused.
    const MockResponse pending = file(salma, {{"kind", "leave"}, {"on_date", "2026-11-20"}});
    ASSERT_EQ(pending.status, 201);
    // A period with the status generated already closes its month, though it is not paid, as the
    // vars in the refusal show.
    service.db()
        .table(QStringLiteral("payroll_periods"))
        .insert(json::object{{"org_id", jsonString(SeedIds::oakrunOrg())},
                             {"status", "generated"},
                             {"start_date", "2026-11-01"},
                             {"end_date", "2026-11-30"}});
    // Only the last day, 1 November, falls in the closed month, and that is enough. The message
    // still names the request's first day, 31 October.
    const MockResponse refused
        = file(salma, {{"kind", "leave"}, {"on_date", "2026-10-31"}, {"end_date", "2026-11-01"}});
    EXPECT_EQ(codeOf(refused), QStringLiteral("PERIOD_CLOSED"));
    EXPECT_EQ(jsonOf(refused).at("vars").at("paid"), false);
    EXPECT_EQ(
        errorOf(refused),
        QStringLiteral("That month's payroll is approved — this change dated 2026-10-31 can't "
                       "change it. Reopen it first, or add it to the next open month."));
    // The pay choice is included so that the refusal can only be about the period and not about a
    // leave approved without saying whether it is paid.
    EXPECT_EQ(codeOf(decide(pending, {{"status", "approved"}, {"is_paid", true}})),
              QStringLiteral("PERIOD_CLOSED"));
    // Rejecting is allowed in a closed month.
    EXPECT_EQ(decide(pending, {{"status", "rejected"}, {"note", "Closed"}}).status, 200);
}

TEST_F(TeamRequestsTest, DecisionsFollowTheStatesAndWhoOutranksWhom)
{
    const MockResponse leave = file(salma, {{"kind", "leave"}});
    // Neither this refusal nor the next changes the request: it is still pending when the approval
    // below goes through.
    EXPECT_EQ(codeOf(decide(leave, {{"status", "approved"}})),
              QStringLiteral("LEAVE_PAY_REQUIRED"));
    EXPECT_EQ(codeOf(decide(leave, {{"status", "done"}})), QStringLiteral("STATUS_UNKNOWN"));
    const MockResponse approved = decide(leave, {{"status", "approved"}, {"is_paid", false}});
    ASSERT_EQ(approved.status, 200);
    EXPECT_EQ(jsonOf(approved).at("is_paid"), false);
    EXPECT_EQ(jsonOf(approved).at("decided_by_name"), "Layla Mansour");
    struct Step
    {
        const char *target;
        const char *message;
    };
    // An approved request can be neither approved again nor rejected. Both attempts share one code
    // and differ in the message, so the text is checked too.
    for (const Step &step :
         {Step{"approved", "This request is already approved"},
          Step{"rejected", "An approved request cannot be rejected — cancel it instead"}}) {
        const MockResponse answer = decide(leave, {{"status", step.target}, {"is_paid", true}});
        EXPECT_EQ(codeOf(answer), QStringLiteral("REQUEST_ALREADY_DECIDED"));
        EXPECT_EQ(errorOf(answer), QString::fromUtf8(step.message));
    }
    // Cancelling something already approved needs a note, whereas the manager further down
    // withdraws a pending request without one.
    EXPECT_EQ(codeOf(decide(leave, {{"status", "cancelled"}})),
              QStringLiteral("CANCEL_REASON_REQUIRED"));
    ASSERT_EQ(decide(leave, {{"status", "cancelled"}, {"note", "Plans changed"}}).status, 200);
    // Cancelled is final: even a complete approval is turned down.
    EXPECT_EQ(errorOf(decide(leave, {{"status", "approved"}, {"is_paid", true}})),
              QStringLiteral("This request was already cancelled and cannot be changed"));

    // A branch manager's own request goes above them; they cancel it while it waits, unasked.
    const QString manager = person("karim-row", "branch_manager", personaUserId(Persona::Manager));
    const MockResponse managers = file(manager, {{"kind", "late_arrival"}, {"to_time", "10:00"}});
    const QString other = person("other-manager", "branch_manager", QStringLiteral("user-other"));
    // Both requests are filed before the switch of persona, so the steps after it test deciding
    // alone.
    const MockResponse others
        = file(other, {{"kind", "excuse"}, {"from_time", "10:00"}, {"to_time", "11:00"}});
    service.actAs(Persona::Manager);
    EXPECT_EQ(codeOf(decide(managers, {{"status", "approved"}})), QStringLiteral("OWN_REQUEST"));
    EXPECT_EQ(decide(managers, {{"status", "cancelled"}}).status, 200);

    // Another manager's request is the owner's to decide; an administrator's is nobody's.
    EXPECT_EQ(codeOf(decide(others, {{"status", "approved"}})),
              QStringLiteral("MANAGER_REQUEST_ABOVE"));
    service.actAs(Persona::Owner);
    // No pay choice is sent. For a leave that would be refused; an excuse falls back to paid.
    const MockResponse excused = decide(others, {{"status", "approved"}});
    ASSERT_EQ(excused.status, 200);
    EXPECT_EQ(jsonOf(excused).at("is_paid"), true) << "an excuse is paid unless told otherwise";
    const QString admin = person("admin-row", "org_admin", QStringLiteral("user-admin"));
    // The administrator's request is marked as going to the owner and yet the owner may not decide
    // it.
    const MockResponse admins = file(admin, {{"kind", "leave"}, {"on_date", "2026-11-16"}});
    EXPECT_EQ(jsonOf(admins).at("can_decide"), false);
    EXPECT_EQ(jsonOf(admins).at("to_owner"), true);
    // The rejection comes with a note, so the refusal is about rank and not about a missing
    // reason.
    EXPECT_EQ(codeOf(decide(admins, {{"status", "rejected"}, {"note", "No"}})),
              QStringLiteral("MANAGER_REQUEST_ABOVE"));
}

TEST_F(TeamRequestsTest, TheOwnersOwnRequestsApproveThemselves)
{
    // The same role as the administrator in the test before, but with the owner persona's user id,
    // so the caller is filing for themselves.
    const QString own = person("layla-row", "org_admin", personaUserId(Persona::Owner));
    const MockResponse late = file(own, {{"kind", "late_arrival"}, {"to_time", "10:00"}});
    ASSERT_EQ(late.status, 201);
    EXPECT_EQ(jsonOf(late).at("status"), "approved");
    // Pay does not apply to a late arrival, so the field stays null even though the request is
    // approved.
    EXPECT_TRUE(jsonOf(late).at("is_paid").is_null());
    EXPECT_EQ(jsonOf(file(own, {{"kind", "excuse"}, {"from_time", "12:00"}, {"to_time", "13:00"}}))
                  .at("is_paid"),
              true);
    // Filing approves at once here, so the pay choice that is otherwise due at the decision is
    // already required. The same leave from an ordinary employee would be stored as pending
    // without it.
    EXPECT_EQ(codeOf(file(own, {{"kind", "leave"}})), QStringLiteral("LEAVE_PAY_REQUIRED"));
}

} // namespace
