/*
 * Checks the employee and department routes of the mock team service: creating, updating, listing
 * and archiving people, what a branch-limited manager may see, and how departments and role counts
 * follow the data. Tests send requests and compare both the answer and the stored row, since a
 * refusal must leave the tables as they were. The fixture builds request bodies from the seeded
 * rows, so the tests depend on the seed's people, phone numbers and departments. Some tests also
 * edit stored rows directly to reach a state before the request under test.
 */
#include "mock/team/reads.h"
#include "mock/team/seed.h"
#include "test_support.h"

#include "mock/seed_ids.h"

#include <gtest/gtest.h>

using namespace velto::mock;
using namespace velto::mock::team;
using namespace velto::mock::team::testing;
namespace json = boost::json;

class TeamEmployeesTest : public ::testing::Test
{
protected:
    TeamService service;

    // Returns a copy, so a value taken before a request stays as a snapshot to compare with
    // afterwards. The key must name a seeded employee, because the row is dereferenced unchecked.
    json::object employee(const char16_t *key) const
    {
        return *teamEmployeeRow(service.db(), SeedIds::employee(key));
    }

    static QString path(const char16_t *key)
    {
        return QStringLiteral("/staff/employees/") + SeedIds::employee(key);
    }

    // The stored row as a full replacement body, with changes on top.
    json::object putBody(const char16_t *key, const json::object &changes) const
    {
        // Starting from the whole row matters because the update is a full replacement; each
        // change then overwrites one top-level key and leaves the rest as stored.
        json::object body = employee(key);
        for (const auto &entry : changes)
            body[entry.key()] = entry.value();
        return body;
    }

    // The smallest valid body: a branch and a name. Extras are applied last, so they can also
    // replace the name.
    json::object newEmployee(const json::object &extra = {}) const
    {
        json::object body{{"branch_id", jsonString(SeedIds::zamalek())}, {"name", "Nour Adel"}};
        for (const auto &entry : extra)
            body[entry.key()] = entry.value();
        return body;
    }
};

// Phones are compared in canonical form: spaces are dropped and the leading 0 becomes +20, so
// "0100 999 8877" is stored as +201009998877. The conflict check relies on this, as the second
// request writes the same number differently.
TEST_F(TeamEmployeesTest, CreateStoresTheCanonicalPhoneAndRefusesATakenOne)
{
    const MockResponse created
        = service.send("POST", QStringLiteral("/staff/employees"),
                       newEmployee({{"phone", "0100 999 8877"}, {"base_salary_piastres", 520000}}));
    ASSERT_EQ(created.status, 201) << created.text().toStdString();
    const json::value read = jsonOf(created);
    EXPECT_EQ(textAt(read, "phone"), QStringLiteral("+201009998877"));
    // The request never mentions access or a hire date. Giving a phone turns app access on, and
    // the hire date falls back to the mock's today.
    EXPECT_EQ(read.at("app_access"), true);
    EXPECT_EQ(textAt(read, "kind"), QStringLiteral("app"));
    EXPECT_EQ(read.at("base_salary_piastres"), 520000);
    EXPECT_EQ(textAt(read, "hire_date"), QStringLiteral("2026-10-08"));

    // The same number written another way belongs to an active app user.
    const MockResponse taken
        = service.send("POST", QStringLiteral("/staff/employees"),
                       newEmployee({{"name", "Other"}, {"phone", "+20 100 999 8877"}}));
    EXPECT_EQ(taken.status, 409);
    const json::value refusal = jsonOf(taken);
    EXPECT_EQ(textAt(refusal, "code"), QStringLiteral("PHONE_TAKEN"));
    // The refusal names the canonical number, not the text that was sent.
    EXPECT_EQ(refusal.at("vars").at("phone"), "+201009998877");

    // Without app access the number is free.
    const MockResponse manual = service.send(
        "POST", QStringLiteral("/staff/employees"),
        newEmployee({{"name", "Other"}, {"phone", "01009998877"}, {"app_access", false}}));
    EXPECT_EQ(manual.status, 201);
    // The kind follows app access here: the same number gives "app" with it and "manual" without
    // it.
    EXPECT_EQ(textAt(jsonOf(manual), "kind"), QStringLiteral("manual"));
}

TEST_F(TeamEmployeesTest, CreateRefusals)
{
    const QString mona = mockUuid(u"user:mona-hamdy");
    struct Row
    {
        const char *name;
        json::value body;
        int status;
        const char *error;
    };
    // The body is a general JSON value so that the first case can send null, which is answered
    // like a body with no branch. A name of one space counts as missing, so names are trimmed
    // before the check.
    const Row rows[] = {
        {"no body", nullptr, 400, "Bad request: Pick the branch they work at"},
        {"branch of another organisation",
         json::object{{"branch_id", jsonString(SeedIds::dokki())}, {"name", "X"}}, 404,
         "Not found: Branch not found"},
        {"no name", json::object{{"branch_id", jsonString(SeedIds::zamalek())}, {"name", " "}}, 400,
         "Bad request: name is required"},
        {"bad phone", newEmployee({{"phone", "12"}}), 400,
         "Bad request: phone number looks invalid"},
        {"app without phone", newEmployee({{"app_access", true}}), 400,
         "Bad request: The staff app needs their WhatsApp number."},
        {"negative salary", newEmployee({{"base_salary_piastres", -1}}), 400,
         "Bad request: Salary cannot be negative"},
        // Converting a salary past the integer range would be undefined: it is refused.
        {"salary past the range", newEmployee({{"base_salary_piastres", 1e300}}), 400,
         "Bad request: Salary is too large"},
        {"unknown department", newEmployee({{"department_id", "nope"}}), 404,
         "Not found: Department not found"},
        {"user already an employee",
         newEmployee({{"user_id", jsonString(SeedIds::user(u"salma"))}}), 409,
         "That user is already an employee."},
        {"unknown user", newEmployee({{"user_id", "nobody"}}), 404, "Not found: User not found"},
    };
    // Taken before the loop and compared after it, so a refusal that had already inserted its row
    // would be noticed.
    const std::size_t before = service.db().table(QStringLiteral("employees")).length();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const MockResponse answer
            = service.send("POST", QStringLiteral("/staff/employees"), row.body);
        EXPECT_EQ(answer.status, row.status);
        EXPECT_EQ(errorOf(answer), QString::fromUtf8(row.error));
    }
    EXPECT_EQ(service.db().table(QStringLiteral("employees")).length(), before);

    // A linked user without a phone of its own: linked kind, no app access.
    const MockResponse linked
        = service.send("POST", QStringLiteral("/staff/employees"),
                       json::object{{"branch_id", jsonString(SeedIds::zamalek())},
                                    {"user_id", jsonString(mockUuid(u"user:khaled-ezz"))}});
    ASSERT_EQ(linked.status, 201) << linked.text().toStdString();
    // No name was sent either: it is filled in from the linked user.
    EXPECT_EQ(textAt(jsonOf(linked), "kind"), QStringLiteral("linked"));
    EXPECT_EQ(jsonOf(linked).at("app_access"), false);
    EXPECT_EQ(textAt(jsonOf(linked), "name"), QStringLiteral("Khaled Ezz"));
    // And the linkable list no longer offers that user, while it still offers Mona.
    const json::value linkable
        = jsonOf(service.send("GET", QStringLiteral("/staff/employees/linkable")));
    // The seed offers two linkable users and one has just been linked, so one is left.
    ASSERT_EQ(linkable.as_array().size(), 1u);
    EXPECT_EQ(textAt(linkable.as_array().front(), "user_id"), mona);
}

// A registered device survives an update only while the person's sign-in stays the same. "0100 123
// 4506" normalises to the number already stored and keeps it; a new number, access switched off or
// a suspension clears it.
TEST_F(TeamEmployeesTest, UpdateKeepsTheDeviceUnlessThePhoneOrAccessChanges)
{
    struct Row
    {
        const char *name;
        json::object changes;
        bool keepsDevice;
    };
    const Row rows[] = {
        {"same number, other format", {{"phone", "0100 123 4506"}}, true},
        {"new number", {{"phone", "01001239999"}}, false},
        {"app access off", {{"app_access", false}}, false},
        {"suspended", {{"employment_status", "suspended"}}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each case gets its own service, because a case that clears the device would leave
        // nothing for a later one to keep. The body is read from that service too, not from the
        // fixture's.
        TeamService fresh;
        json::object body = *teamEmployeeRow(fresh.db(), SeedIds::employee(u"salma"));
        for (const auto &entry : row.changes)
            body[entry.key()] = entry.value();
        const MockResponse answer = fresh.send("PUT", path(u"salma"), body);
        ASSERT_EQ(answer.status, 200) << answer.text().toStdString();
        // The device model stands for the device: null in the answer means it was cleared.
        EXPECT_EQ(!jsonOf(answer).at("device_model").is_null(), row.keepsDevice);
    }
}

TEST_F(TeamEmployeesTest, UpdateRefusalsWriteNothing)
{
    const json::object before = employee(u"salma");
    struct Row
    {
        const char *name;
        json::object changes;
        const char *error;
    };
    // The last case changes the name along with the taken phone, so an update that wrote fields
    // before checking the number would leave "Changed" behind. The status and the termination date
    // are checked as a pair: either one without the other is refused.
    const Row rows[] = {
        {"terminated without a date",
         {{"employment_status", "terminated"}},
         "Bad request: A terminated employee needs a termination date"},
        {"a date while active",
         {{"termination_date", "2026-10-01"}},
         "Bad request: Only a terminated employee may carry a termination date"},
        {"unknown status",
         {{"employment_status", "gone"}},
         "Bad request: Unknown employment status 'gone' — expected active, suspended, or "
         "terminated"},
        {"no branches",
         {{"branch_ids", json::array()}},
         "Bad request: An employee works at one branch at least"},
        {"phone of another app user",
         {{"phone", "+201101234507"}, {"name", "Changed"}},
         "Someone here already signs in with +201101234507."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const MockResponse answer
            = service.send("PUT", path(u"salma"), putBody(u"salma", row.changes));
        // Read as UTF-8 because one expected message contains a long dash.
        EXPECT_EQ(errorOf(answer), QString::fromUtf8(row.error));
        // Comparing the whole row catches a partial write to any field. It also lets the cases
        // share one service, since each starts from the same unchanged row.
        EXPECT_EQ(employee(u"salma"), before);
    }
}

// The acting persona is switched before the first request, so everything below is answered with
// the manager's rights.
TEST_F(TeamEmployeesTest, BranchLimitedManagerSeesOnlyItsBranchAndNoPay)
{
    service.actAs(Persona::Manager);
    const json::value list = jsonOf(service.send("GET", QStringLiteral("/staff/employees")));
    ASSERT_FALSE(list.as_array().empty());
    for (const json::value &row : list.as_array()) {
        SCOPED_TRACE(textAt(row, "name").toStdString());
        // Someone may work at several branches; having this one among them is enough to be listed.
        EXPECT_NE(std::find(row.at("branch_ids").as_array().begin(),
                            row.at("branch_ids").as_array().end(),
                            json::value(jsonString(SeedIds::zamalek()))),
                  row.at("branch_ids").as_array().end());
    }
    // No pay without the payroll right, yet a salaried person still reads as salaried.
    bool sawSalaried = false;
    // Pay is blanked to null while salary_set stays true where a salary exists, so the reader
    // learns that there is one but not how much. One such row is enough, as others may have no
    // salary.
    for (const json::value &row : list.as_array()) {
        EXPECT_TRUE(row.at("base_salary_piastres").is_null()) << textAt(row, "name").toStdString();
        EXPECT_TRUE(row.at("advance_cap_piastres").is_null());
        sawSalaried = sawSalaried || row.at("salary_set") == json::value(true);
    }
    EXPECT_TRUE(sawSalaried);
    // A salary it sends is checked but not stored.
    EXPECT_EQ(service
                  .send("POST", QStringLiteral("/staff/employees"),
                        newEmployee({{"base_salary_piastres", -1}}))
                  .status,
              400);
    const MockResponse made = service.send("POST", QStringLiteral("/staff/employees"),
                                           newEmployee({{"base_salary_piastres", 500000}}));
    ASSERT_EQ(made.status, 201) << made.text().toStdString();
    // Looks at the table itself, because the answer hides pay from this persona and could not show
    // whether the salary was stored.
    const json::object *stored = teamEmployeeRow(service.db(), textAt(jsonOf(made), "id"));
    ASSERT_NE(stored, nullptr);
    // A missing key and a null both count as no salary.
    EXPECT_TRUE(!stored->contains("base_salary_piastres")
                || stored->at("base_salary_piastres").is_null());
    EXPECT_EQ(jsonOf(made).at("salary_set"), json::value(false));
    // The branch limit and the rights hold outside the list as well: reading by id is refused, as
    // forbidden for one person and as not found for the other, and creating a department is
    // forbidden.
    EXPECT_EQ(service.send("GET", path(u"mariam")).status, 403);
    EXPECT_EQ(service.send("GET", path(u"aya")).status, 404);
    EXPECT_EQ(
        service.send("POST", QStringLiteral("/staff/departments"), json::object{{"name", "Bakery"}})
            .status,
        403);
}

// An unknown kind is an error and not an empty or unfiltered list, so a mistyped filter cannot
// pass for a real result.
TEST_F(TeamEmployeesTest, ListFiltersByKindAndRefusesAnUnknownOne)
{
    const json::value manual
        = jsonOf(service.send("GET", QStringLiteral("/staff/employees?kind=manual")));
    for (const json::value &row : manual.as_array()) {
        EXPECT_TRUE(row.at("user_id").is_null() || !row.as_object().contains("user_id"));
        EXPECT_EQ(row.at("app_access"), false);
    }
    EXPECT_EQ(errorOf(service.send("GET", QStringLiteral("/staff/employees?kind=robot"))),
              QStringLiteral("Bad request: kind is linked, app or manual"));
    const json::value baristas
        = jsonOf(service.send("GET", QStringLiteral("/staff/employees?search=barista")));
    // Tied to the seed: five people match the search word.
    EXPECT_EQ(baristas.as_array().size(), 5u);
}

// The termination date is the later of today and the hire date. With a hire date of 1 November the
// archive carries 1 November; the other person, already hired, gets today, 8 October.
TEST_F(TeamEmployeesTest, ArchiveNeverPrecedesTheHireDate)
{
    json::object *row = teamEmployeeRow(service.db(), SeedIds::employee(u"salma"));
    (*row)["hire_date"] = "2026-11-01";
    EXPECT_EQ(service.send("DELETE", path(u"salma")).status, 204);
    // Deleting an employee keeps the row and marks it terminated, so the pointer taken before the
    // request still reads the live row. Access and device go at the same moment.
    EXPECT_EQ(textAt(*row, "employment_status"), QStringLiteral("terminated"));
    EXPECT_EQ(textAt(*row, "termination_date"), QStringLiteral("2026-11-01"));
    EXPECT_EQ(row->at("app_access"), false);
    EXPECT_TRUE(row->at("device_model").is_null());
    EXPECT_EQ(service.send("DELETE", path(u"youssef")).status, 204);
    EXPECT_EQ(textAt(employee(u"youssef"), "termination_date"), QStringLiteral("2026-10-08"));
}

// "bar" was taken beside "Bar": a department name equal to another's but for case or the spaces
// around it is refused, on a new department and on a rename; a department keeps its own name.
TEST_F(TeamEmployeesTest, ADepartmentNameEqualButForCaseIsRefused)
{
    // Two existing departments are needed for the renames: one takes a name that belongs to
    // another department, the other changes only the case of its own.
    const QString bar = TeamSeedIds::department(u"oakrun", u"bar");
    const QString front = TeamSeedIds::department(u"oakrun", u"front");
    const struct
    {
        const char *method;
        QString path;
        const char *name;
        int status;
    } rows[] = {
        {"POST", QStringLiteral("/staff/departments"), "bar", 409},
        {"POST", QStringLiteral("/staff/departments"), " BAR ", 409},
        {"POST", QStringLiteral("/staff/departments"), "Bakery", 201},
        {"PATCH", QStringLiteral("/staff/departments/") + front, "kitchen", 409},
        {"PATCH", QStringLiteral("/staff/departments/") + bar, "BAR", 200},
    };
    // The cases run in order on one service, so a department created by one is there for the next.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const MockResponse answer
            = service.send(row.method, row.path, json::object{{"name", row.name}});
        EXPECT_EQ(answer.status, row.status);
        if (row.status == 409) {
            EXPECT_EQ(textAt(jsonOf(answer), "code"), QStringLiteral("DEPARTMENT_NAME_TAKEN"));
        }
    }
}

// Follows one department from its rename to its removal; the later steps use the id, which the
// rename does not change.
TEST_F(TeamEmployeesTest, DepartmentsRenameDeleteAndCount)
{
    const QString bar = TeamSeedIds::department(u"oakrun", u"bar");
    const QString barPath = QStringLiteral("/staff/departments/") + bar;
    const MockResponse renamed
        = service.send("PATCH", barPath, json::object{{"name", " Coffee bar "}});
    ASSERT_EQ(renamed.status, 200);
    // The rename's answer gives a count of 0 although people work there; the list further down is
    // where the real count, five, appears.
    EXPECT_EQ(jsonOf(renamed).at("employee_count"), 0);
    // The new name, without its outer spaces, also reaches the employee's row, so the rename is
    // not confined to the department table.
    EXPECT_EQ(textAt(employee(u"salma"), "department_name"), QStringLiteral("Coffee bar"));

    const json::value list = jsonOf(service.send("GET", QStringLiteral("/staff/departments")));
    const auto listed
        = std::find_if(list.as_array().begin(), list.as_array().end(),
                       [&](const json::value &row) { return textAt(row, "id") == bar; });
    ASSERT_NE(listed, list.as_array().end());
    EXPECT_EQ(listed->at("employee_count"), 5);
    EXPECT_EQ(textAt(*listed, "manager_name"), QStringLiteral("Layla Mansour"));

    // Everyone in the bar leaves but one suspended barista.
    for (const MockRow &row : service.db().table(QStringLiteral("employees")).rows()) {
        // Writes the status straight into the stored rows. They keep their department id, so
        // whatever the deletion check says next rests on the status alone.
        if (textAt(*row, "department_id") == bar)
            (*row)["employment_status"] = "terminated";
    }
    (*teamEmployeeRow(service.db(), SeedIds::employee(u"salma")))["employment_status"]
        = "suspended";
    // A suspended person still counts as a member and blocks the deletion; terminated ones do not,
    // which is why the message says one.
    EXPECT_EQ(errorOf(service.send("DELETE", barPath)),
              QStringLiteral(
                  "Bad request: 1 employee(s) are still in this department — move them first"));
    (*teamEmployeeRow(service.db(), SeedIds::employee(u"salma")))["employment_status"]
        = "terminated";
    // Unlike an employee, a department is really removed: its row can no longer be found, even
    // though terminated people pointed to it.
    EXPECT_EQ(service.send("DELETE", barPath).status, 204);
    EXPECT_FALSE(service.db().table(QStringLiteral("departments")).find(bar));
}

// The roles' member counts are the users list's: the two people the team seed adds for linking
// are assigned their role like everyone else, at their branch.
TEST_F(TeamEmployeesTest, RoleMemberCountsAgreeWithTheUsersList)
{
    service.actAs(Persona::Owner);
    std::map<QString, qint64> byRole;
    const json::value users = jsonOf(service.send("GET", QStringLiteral("/users")));
    for (const json::value &user : users.as_array())
        ++byRole[textAt(user, "role")];
    // These guards keep the comparison from passing on nothing, as zero would equal zero for a
    // role that no user has.
    ASSERT_GT(byRole[QStringLiteral("teller")], 0);
    ASSERT_GT(byRole[QStringLiteral("waiter")], 0);
    int systemRoles = 0;
    const json::value roles = jsonOf(service.send("GET", QStringLiteral("/authz/roles")));
    for (const json::value &role : roles.as_array()) {
        // The flag may be absent or of another type, so both are tested before get_bool, which
        // does not check the type itself.
        const json::value *system = role.as_object().if_contains("is_system");
        if (!system || !system->is_bool() || !system->get_bool())
            continue;
        ++systemRoles;
        const QString kind = textAt(role, "kind");
        // A role that no listed user has is looked up as 0, so its member count must be 0 too.
        EXPECT_EQ(role.at("members").to_number<qint64>(), byRole[kind]) << kind.toStdString();
    }
    // Makes sure the filter above did not skip everything and leave the loop without a comparison.
    EXPECT_GE(systemRoles, 4);
    // Khaled's access names his role at his branch.
    const json::value access = jsonOf(
        service.send("GET", QStringLiteral("/authz/users/") + mockUuid(u"user:khaled-ezz")));
    // A reference into access, which has to stay alive while it is used.
    const json::array &assignments = access.at("assignments").as_array();
    ASSERT_EQ(assignments.size(), 1u) << json::serialize(access);
    EXPECT_EQ(textAt(assignments.front(), "kind"), QStringLiteral("waiter"));
}
