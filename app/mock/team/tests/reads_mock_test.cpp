/*
 * Sends GET requests to the mock staff endpoints as different personas and checks which rows come
 * back, in what order and with which errors. A persona set with actAs holds for the later requests
 * on that service, so the order of calls within a test matters. The expected counts rest on the
 * seed together with the rows a test inserts, so changing the seed can move them.
 */
#include "mock/team/reads.h"
#include "mock/team/seed.h"
#include "test_support.h"

#include "mock/seed_ids.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velto::mock;
using namespace velto::mock::team;
using namespace velto::mock::team::testing;
namespace json = boost::json;

TEST(TeamReadMocks, OpenShiftsNeedTheirRangeAndStayInScope)
{
    TeamService service;
    MockTable &shifts = service.db().table(QStringLiteral("open_shifts"));
    shifts.insert(
        json::object{{"branch_id", jsonString(SeedIds::maadi())}, {"on_date", "2026-10-10"}});
    // This row and the one without a branch share the date of the Maadi row, yet the owner's
    // answer has three rows and not five: the date range alone does not bring a shift into view.
    shifts.insert(
        json::object{{"branch_id", jsonString(SeedIds::dokki())}, {"on_date", "2026-10-10"}});
    shifts.insert(json::object{{"branch_id", nullptr}, {"on_date", "2026-10-10"}});
    // A row expects either a count or an error. The error is read only when count is empty, so
    // rows with a count can leave it null.
    struct Row
    {
        const char *name;
        Persona persona;
        const char *query;
        std::optional<std::size_t> count;
        const char *error;
    };
    const Row rows[] = {
        // Both seeded Zamalek shifts (10 and 11 October) and Maadi's, the range's ends included.
        {"owner", Persona::Owner, "?from=2026-10-10&to=2026-10-11", 3, nullptr},
        {"owner, one day", Persona::Owner, "?from=2026-10-11&to=2026-10-11", 1, nullptr},
        // Zamalek's three: Friday's evening, Saturday's and Sunday's.
        {"zamalek manager", Persona::Manager, "?from=2026-10-01&to=2026-10-31", 3, nullptr},
        {"no from", Persona::Owner, "?to=2026-10-31", std::nullopt,
         "Bad request: Query deserialize error: missing field `from`"},
        {"no to", Persona::Owner, "?from=2026-10-01", std::nullopt,
         "Bad request: Query deserialize error: missing field `to`"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Set anew for each row, because the persona of the row before would otherwise still be in
        // force.
        service.actAs(row.persona);
        const MockResponse answer = service.send("GET", QStringLiteral("/staff/open-shifts")
                                                            + QString::fromLatin1(row.query));
        if (row.count) {
            // A failed assertion ends the test here, before an error body is read as an array.
            ASSERT_EQ(answer.status, 200);
            EXPECT_EQ(jsonOf(answer).as_array().size(), *row.count);
        } else {
            EXPECT_EQ(errorOf(answer), QString::fromUtf8(row.error));
        }
    }
}

// The pay lines of the people the caller sees, newest first; without any pay line right the
// refusal names the payroll right.
TEST(TeamReadMocks, AdjustmentsOfThePeopleInSight)
{
    TeamService service;
    // Holds the service by reference, so the same call answers for whichever persona is current
    // when it runs.
    const auto list = [&](const char *query = "") {
        return service.send("GET",
                            QStringLiteral("/staff/adjustments") + QString::fromLatin1(query));
    };
    const json::value all = jsonOf(list());
    // Without this, an empty answer would let the loop below pass with nothing checked.
    ASSERT_FALSE(all.as_array().empty());
    for (std::size_t i = 0; i < all.as_array().size(); ++i) {
        const json::value &row = all.as_array()[i];
        // The organisation is looked up through the employee the line belongs to.
        EXPECT_EQ(teamOrgOfEmployee(service.db(), textAt(row, "employee_id")),
                  SeedIds::oakrunOrg());
        if (i > 0) {
            // Compared as text, which follows time order as long as the timestamps share one ISO
            // format. Equal times are allowed.
            EXPECT_GE(textAt(all.as_array()[i - 1], "created_at"), textAt(row, "created_at"));
        }
    }
    const json::value pending = jsonOf(list("?status=pending"));
    for (const json::value &row : pending.as_array())
        EXPECT_EQ(textAt(row, "status"), QStringLiteral("pending"));
    // Strictly fewer rows than the unfiltered list, which shows that the filter dropped something.
    EXPECT_LT(pending.as_array().size(), all.as_array().size());

    service.actAs(Persona::Manager);
    const json::value zamalek = jsonOf(list());
    for (const json::value &row : zamalek.as_array()) {
        const json::object *employee = teamEmployeeRow(service.db(), textAt(row, "employee_id"));
        ASSERT_NE(employee, nullptr);
        const json::array &branches = employee->at("branch_ids").as_array();
        // It is enough that Zamalek is one of the employee's branches; its place in the list does
        // not matter.
        EXPECT_NE(std::find(branches.begin(), branches.end(),
                            json::value(jsonString(SeedIds::zamalek()))),
                  branches.end());
    }
    service.actAs(Persona::Limited);
    const MockResponse refused = list();
    EXPECT_EQ(refused.status, 403);
    EXPECT_TRUE(errorOf(refused).contains(QStringLiteral("(hr.payroll.read)")))
        << errorOf(refused).toStdString();
}

TEST(TeamRequestsMock, InboxListsPendingFirstForTheCaller)
{
    TeamService service;
    const json::value all = jsonOf(service.send("GET", QStringLiteral("/staff/requests")));
    // Seven of the eight seeded requests are the first organisation's.
    const json::array &list = all.as_array();
    ASSERT_EQ(list.size(), 7u);
    // Turns true at the first row that is not pending and stays so; a pending row after that
    // breaks the order. Pending, approved, pending would fail at the third row. The flag is
    // updated after the check, so a row is judged only by those before it.
    bool decidedSeen = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const bool pending = textAt(list[i], "status") == u"pending";
        EXPECT_FALSE(pending && decidedSeen);
        decidedSeen = decidedSeen || !pending;
        // Dates are compared only between two neighbouring pending rows, latest first. Nothing is
        // asked of the order among decided ones.
        if (i > 0 && pending && textAt(list[i - 1], "status") == u"pending") {
            EXPECT_GE(textAt(list[i - 1], "on_date"), textAt(list[i], "on_date"));
        }
    }
    // A branch manager's own mission goes to the owner, who may decide it.
    const auto mission = std::find_if(list.begin(), list.end(), [](const json::value &row) {
        return textAt(row, "kind") == u"mission";
    });
    // Has to stop the test when no mission is found, since the lines below dereference the
    // iterator.
    ASSERT_NE(mission, list.end());
    EXPECT_EQ(mission->at("to_owner"), true);
    EXPECT_EQ(mission->at("can_decide"), true);
    EXPECT_EQ(mission->at("is_own"), false);
    // The start date drops one of the seven requests.
    EXPECT_EQ(jsonOf(service.send("GET", QStringLiteral("/staff/requests?from=2026-10-01")))
                  .as_array()
                  .size(),
              6u);
    // An unknown filter value is refused with a code; it does not come back as an empty list.
    EXPECT_EQ(
        textAt(jsonOf(service.send("GET", QStringLiteral("/staff/requests?status=gone"))), "code"),
        QStringLiteral("STATUS_UNKNOWN"));
    EXPECT_EQ(
        textAt(jsonOf(service.send("GET", QStringLiteral("/staff/requests?kind=nap"))), "code"),
        QStringLiteral("REQUEST_KIND_UNKNOWN"));

    // The Zamalek manager sees Zamalek's requests only, and may decide a barista's.
    service.actAs(Persona::Manager);
    const json::value seen = jsonOf(service.send("GET", QStringLiteral("/staff/requests")));
    ASSERT_FALSE(seen.as_array().empty());
    for (const json::value &request : seen.as_array()) {
        const json::object *employee
            = teamEmployeeRow(service.db(), textAt(request, "employee_id"));
        ASSERT_NE(employee, nullptr);
        // Only the first branch is compared here, so the check relies on Zamalek standing first
        // for these employees.
        EXPECT_EQ(employee->at("branch_ids").as_array().front(), jsonString(SeedIds::zamalek()));
        // The right to decide is expected only on pending rows; for decided ones the test leaves
        // it open.
        if (textAt(request, "status") == u"pending") {
            EXPECT_EQ(request.at("can_decide"), true);
        }
    }
}
