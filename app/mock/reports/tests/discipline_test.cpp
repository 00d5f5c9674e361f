// The staff discipline report of the demo service: the tallies and covers from the attendance
// records and swaps, the ranks within a department, the order of the rows, who sees which
// branch and the refused ranges.

#include "mock/reports/discipline.h"

#include "mock/home/handlers.h"
#include "mock/home/sales.h"
#include "mock/persona.h"
#include "mock/reports/tests/test_support.h"
#include "mock/seed_ids.h"
#include "mock/tests/test_support.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::mock::reports {
namespace {

namespace json = boost::json;
using testing::jsonOf;

// Gives the tests a server with the discipline mocks and six employees of one organisation. The
// helpers write attendance rows straight into the mock tables and read the report back through the
// server, so a test exercises the same route and persona checks as a client.
struct DisciplineMock : ReportsService
{
    // Resolved while the fixture object is built, so it is ready when SetUp calls employee(). It
    // falls back to an empty id if the owner persona has no organisation.
    QString org = personaOrgId(Persona::Owner).value_or(QString());

    // The base SetUp has to come first, because the lines after it already use the server and the
    // context.
    void SetUp() override
    {
        ReportsService::SetUp();
        registerDisciplineMocks(server);
        MockDb &db = context->db();
        home::seedHomeTables(db);
        // Two departments share the name "Bar" under different ids, so a rank worked out by name
        // instead of by id would show. One employee name starts in lower case, to tell a
        // case-blind order from a plain one.
        db.table(QStringLiteral("departments"))
            .insertAll({department("d-bar", "Bar"), department("d-kit", "Kitchen"),
                        department("d-bar2", "Bar")});
        db.table(QStringLiteral("employees"))
            .insertAll({employee("e1", "Rana", "d-bar"), employee("e2", "adel", "d-bar"),
                        employee("e3", "Badr", "d-bar"), employee("e4", "Chef Omar", "d-kit"),
                        employee("e5", "Nobody", ""), employee("e6", "Other bar", "d-bar2")});
    }

    static json::object department(const char *id, const char *name)
    {
        return json::object{{"id", id}, {"name", name}};
    }

    // The defaults make an employee who belongs in the report: on the payroll, active and with one
    // branch. The test on who is reported breaks these one at a time.
    json::object employee(const char *id, const char *name, const char *departmentId) const
    {
        json::object row{{"id", id},
                         {"name", name},
                         {"org_id", jsonString(org)},
                         {"on_payroll", true},
                         {"employment_status", "active"},
                         {"branch_ids", json::array{jsonString(SeedIds::zamalek())}}};
        // An empty id leaves the key out of the row altogether, which is how an employee without a
        // department is stored here. Pass "" for that, never a null pointer, since the first
        // character is read.
        if (*departmentId)
            row["department_id"] = departmentId;
        return row;
    }

    // Adds one attendance row. With covers set, the row says that employeeId stood in for that
    // colleague, and coverStatus must then be given too; without it the row is a plain day of the
    // employee's own.
    void record(const char *employeeId, const char *date, const char *status, int late = 0,
                const QString &branch = SeedIds::zamalek(), const char *covers = nullptr,
                const char *coverStatus = nullptr)
    {
        // The id comes from a counter, so several rows for the same employee and date stay
        // separate rows instead of clashing on their key.
        json::object row{{"id", jsonString(QString::number(++m_next))},
                         {"org_id", jsonString(org)},
                         {"branch_id", jsonString(branch)},
                         {"employee_id", employeeId},
                         {"business_date", date},
                         {"status", status},
                         {"late_minutes", late}};
        if (covers) {
            row["covered_employee_id"] = covers;
            row["cover_status"] = coverStatus;
        }
        context->db().table(QStringLiteral("attendance_records")).insert(std::move(row));
    }

    // Asks for the report as the given persona. An empty date or a missing branch leaves that
    // parameter out of the query instead of sending it empty, which is what lets a test try a
    // request without an end date.
    MockResponse report(Persona persona, const QString &from, const QString &to,
                        const std::optional<QString> &branch = std::nullopt)
    {
        api::ApiQuery query;
        if (!from.isEmpty())
            query.set(QStringLiteral("from"), {from});
        if (!to.isEmpty())
            query.set(QStringLiteral("to"), {to});
        if (branch)
            query.set(QStringLiteral("branch_id"), {*branch});
        return ask(persona, QStringLiteral("/staff/discipline-report"), std::move(query));
    }

    // Returns a copy of the employee's row. When there is none the failure is recorded but the
    // test goes on with an empty object, and the caller's next at() then throws and ends the test.
    json::object rowOf(const json::value &answer, const char *employeeId)
    {
        for (const json::value &row : answer.at("rows").as_array())
            if (row.at("employee_id").as_string() == employeeId)
                return row.as_object();
        ADD_FAILURE() << "no row for " << employeeId;
        return {};
    }

private:
    // GoogleTest builds a new fixture for each test, so the ids start again at 1 every time.
    int m_next = 0;
};

// Follows one absent employee and two colleagues through the tallies, to show that a cover row
// counts as a cover for both sides and as a working day for neither.
TEST_F(DisciplineMock, TalliesCountDaysAndCoversFromTheirOwnRecords)
{
    // Within September e1 has two late days of 12 and 5 minutes, one absence and one present day.
    record("e1", "2026-09-01", "late", 12);
    record("e1", "2026-09-02", "late", 5);
    record("e1", "2026-09-03", "absent");
    record("e1", "2026-09-04", "present");
    // Out of the range: not counted.
    record("e1", "2026-08-31", "absent");
    // e2 covers e1's absence and another that was refused; the cover is no day of e2's own.
    record("e2", "2026-09-03", "present");
    // The colleague covered is named in the row itself, so these three rows feed the tallies of e1
    // as well as those of e2 and e3.
    record("e2", "2026-09-03", "present", 0, SeedIds::zamalek(), "e1", "confirmed");
    record("e2", "2026-09-04", "present", 0, SeedIds::zamalek(), "e1", "rejected");
    record("e3", "2026-09-02", "present", 0, SeedIds::zamalek(), "e1", "pending");
    const MockResponse response = report(Persona::Owner, "2026-09-01", "2026-09-30");
    ASSERT_EQ(response.status, 200);
    const json::value answer = jsonOf(response.body);
    EXPECT_EQ(answer.at("from").as_string(), "2026-09-01");
    const json::object rana = rowOf(answer, "e1");
    EXPECT_EQ(rana.at("late_days").as_int64(), 2);
    EXPECT_EQ(rana.at("absent_days").as_int64(), 1);
    EXPECT_EQ(rana.at("present_days").as_int64(), 1);
    // 12 and 5 minutes; the days that were not late add nothing.
    EXPECT_EQ(rana.at("total_late_minutes").as_int64(), 17);
    // The confirmed and the pending cover, not the rejected one.
    EXPECT_EQ(rana.at("covered_by_others").as_int64(), 2);
    EXPECT_EQ(rana.at("department_name").as_string(), "Bar");
    // Of the three present rows under e2 the plain one is a day worked, the confirmed one a cover
    // given, and the rejected one counts nowhere.
    const json::object adel = rowOf(answer, "e2");
    EXPECT_EQ(adel.at("present_days").as_int64(), 1);
    EXPECT_EQ(adel.at("covers_given").as_int64(), 1);
    EXPECT_EQ(adel.at("covers_pending").as_int64(), 0);
    // The pending cover is all e3 has, yet it is enough for a row in the report, with no present
    // day in it.
    const json::object badr = rowOf(answer, "e3");
    EXPECT_EQ(badr.at("covers_given").as_int64(), 0);
    EXPECT_EQ(badr.at("covers_pending").as_int64(), 1);
    EXPECT_EQ(badr.at("present_days").as_int64(), 0);
}

// In d-bar, e2 and e3 are equally late and share rank 1, so the absent e1 takes rank 3 and rank 2
// is skipped. e6 is alone in the other "Bar" and ranks 1 there, which places it among the first
// department's rows, before e1.
TEST_F(DisciplineMock, RowsGoByDepartmentNameThenRankAndEqualRecordsShareARank)
{
    record("e1", "2026-09-01", "absent");
    record("e2", "2026-09-01", "late", 10);
    record("e3", "2026-09-01", "late", 10);
    record("e4", "2026-09-01", "present");
    record("e5", "2026-09-01", "present");
    record("e6", "2026-09-01", "absent");
    // From and to are the same date: both ends belong to the range.
    const json::value answer = jsonOf(report(Persona::Owner, "2026-09-01", "2026-09-01").body);
    std::vector<std::string> order;
    std::vector<qint64> ranks;
    // Order and rank are collected side by side, so position i in one list speaks of the same row
    // as position i in the other.
    for (const json::value &row : answer.at("rows").as_array()) {
        order.emplace_back(row.at("employee_id").as_string());
        ranks.push_back(row.at("rank_in_department").as_int64());
    }
    // Two departments named "Bar" rank apart; names break ties case-blind; no department last.
    EXPECT_EQ(order, (std::vector<std::string>{"e2", "e3", "e6", "e1", "e4", "e5"}));
    EXPECT_EQ(ranks, (std::vector<qint64>{1, 1, 1, 3, 1, 1}));
    const json::object nobody = rowOf(answer, "e5");
    // Without a department the keys are missing, not null or empty.
    EXPECT_FALSE(nobody.contains("department_id"));
    EXPECT_FALSE(nobody.contains("department_name"));
}

// The requester of a swap is the one covered and the peer the one who covers, dated by the
// requester's day. A waiting swap is pending for the peer but, unlike a pending attendance cover,
// does not yet count as cover received by the requester.
TEST_F(DisciplineMock, AnApprovedSwapIsACoverAndAWaitingOneIsPending)
{
    record("e1", "2026-09-01", "present");
    record("e2", "2026-09-01", "present");
    record("e3", "2026-09-01", "present");
    // Of the three swaps s1 is approved and in range, s2 still waits for the peer, and s3 is
    // approved but falls in October, outside the range asked for. So e3 ends with no cover given
    // and one pending.
    MockTable &swaps = context->db().table(QStringLiteral("swaps"));
    swaps.insert(json::object{{"id", "s1"},
                              {"status", "approved"},
                              {"requester_id", "e1"},
                              {"peer_id", "e2"},
                              {"requester_date", "2026-09-05"}});
    swaps.insert(json::object{{"id", "s2"},
                              {"status", "awaiting_peer"},
                              {"requester_id", "e1"},
                              {"peer_id", "e3"},
                              {"requester_date", "2026-09-06"}});
    swaps.insert(json::object{{"id", "s3"},
                              {"status", "approved"},
                              {"requester_id", "e1"},
                              {"peer_id", "e3"},
                              {"requester_date", "2026-10-06"}});
    const json::value answer = jsonOf(report(Persona::Owner, "2026-09-01", "2026-09-30").body);
    EXPECT_EQ(rowOf(answer, "e1").at("covered_by_others").as_int64(), 1);
    EXPECT_EQ(rowOf(answer, "e2").at("covers_given").as_int64(), 1);
    EXPECT_EQ(rowOf(answer, "e3").at("covers_given").as_int64(), 0);
    EXPECT_EQ(rowOf(answer, "e3").at("covers_pending").as_int64(), 1);
}

// The cover of e1 was recorded at Maadi, and the Zamalek report must still count it. e2 lists
// Zamalek as a branch too, but has no row there because both of its records are from Maadi: the
// branch of the record decides.
TEST_F(DisciplineMock, ABranchLimitsTheEmployeesButNotTheCoversTheyReceived)
{
    record("e1", "2026-09-01", "absent", 0, SeedIds::zamalek());
    record("e2", "2026-09-01", "present", 0, SeedIds::maadi(), "e1", "confirmed");
    record("e2", "2026-09-02", "present", 0, SeedIds::maadi());
    const json::value zamalek
        = jsonOf(report(Persona::Manager, "2026-09-01", "2026-09-30", SeedIds::zamalek()).body);
    // Stops here if e2 slipped in, since the figures below speak of a report with e1 alone.
    ASSERT_EQ(zamalek.at("rows").as_array().size(), 1u);
    EXPECT_EQ(rowOf(zamalek, "e1").at("covered_by_others").as_int64(), 1);
    // A manager asking for every branch sees only the branches they run.
    const json::value mine = jsonOf(report(Persona::Manager, "2026-09-01", "2026-09-30").body);
    EXPECT_EQ(mine.at("rows").as_array().size(), 1u);
    const json::value all = jsonOf(report(Persona::Owner, "2026-09-01", "2026-09-30").body);
    EXPECT_EQ(all.at("rows").as_array().size(), 2u);
}

// Three employees each fail one condition: e2 is off the payroll, e3 no longer employed and e4
// without a branch. e1 is left as it was.
TEST_F(DisciplineMock, OnlyActivePayrollStaffWithABranchAreReported)
{
    MockTable &employees = context->db().table(QStringLiteral("employees"));
    (*employees.find(QStringLiteral("e2")))["on_payroll"] = false;
    (*employees.find(QStringLiteral("e3")))["employment_status"] = "terminated";
    (*employees.find(QStringLiteral("e4")))["branch_ids"] = json::array();
    // All four get the same record, so a missing row can only come from the change made to the
    // employee.
    for (const char *id : {"e1", "e2", "e3", "e4"})
        record(id, "2026-09-01", "present");
    const json::value answer = jsonOf(report(Persona::Owner, "2026-09-01", "2026-09-30").body);
    ASSERT_EQ(answer.at("rows").as_array().size(), 1u);
    EXPECT_EQ(answer.at("rows").as_array()[0].at("employee_id"), "e1");
}

// Runs one table of requests through the report, with accepted ranges next to the refused ones so
// that the limit is pinned from both sides. The width is the difference between the dates:
// 2025-01-01 to 2026-02-05 is 365 + 35 = 400 and passes, a day more does not.
TEST_F(DisciplineMock, RefusalsSayWhy)
{
    const struct
    {
        const char *name;
        Persona persona;
        QString from;
        QString to;
        // Left empty, no branch is sent and the report covers what the persona may see.
        std::optional<QString> branch;
        int status;
        // An empty code on a 400 means the answer must carry no code at all; on other statuses it
        // means the code is not looked at.
        const char *code;
    } cases[] = {
        {"one day", Persona::Owner, "2026-09-01", "2026-09-01", std::nullopt, 200, ""},
        {"exactly 400 days", Persona::Owner, "2025-01-01", "2026-02-05", std::nullopt, 200, ""},
        {"401 days", Persona::Owner, "2025-01-01", "2026-02-06", std::nullopt, 400,
         "RANGE_TOO_WIDE"},
        {"backwards", Persona::Owner, "2026-09-02", "2026-09-01", std::nullopt, 400,
         "RANGE_BACKWARDS"},
        {"no leading zero", Persona::Owner, "2026-9-01", "2026-09-02", std::nullopt, 400, ""},
        {"not on the calendar", Persona::Owner, "2026-02-30", "2026-03-02", std::nullopt, 400, ""},
        {"missing to", Persona::Owner, "2026-09-01", "", std::nullopt, 400, ""},
        {"a branch the manager does not run", Persona::Manager, "2026-09-01", "2026-09-02",
         SeedIds::maadi(), 403, ""},
        {"an unknown branch", Persona::Owner, "2026-09-01", "2026-09-02", QStringLiteral("nope"),
         403, ""},
        {"another organisation's branch", Persona::Owner, "2026-09-01", "2026-09-02",
         SeedIds::quarrowBranches().front(), 403, ""},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        const MockResponse response = report(each.persona, each.from, each.to, each.branch);
        EXPECT_EQ(response.status, each.status);
        // An unknown branch and another organisation's branch get the same words, so the answer
        // does not tell which of the two it was. The manager's refusal is checked by status alone.
        if (each.status == 403 && each.persona == Persona::Owner) {
            EXPECT_EQ(jsonOf(response.body).at("error").as_string(),
                      "Forbidden: Branch belongs to a different org");
        }
        if (*each.code) {
            EXPECT_EQ(jsonOf(response.body).at("code").as_string(), each.code);
        } else if (each.status == 400) {
            // Badly written or missing dates are refused without a code; the two range errors are
            // the ones that carry one.
            EXPECT_FALSE(jsonOf(response.body).as_object().contains("code"));
        }
    }
}

} // namespace
} // namespace velto::mock::reports
