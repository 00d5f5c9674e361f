/*
 * Checks the demo service's answers about people, their branches, their access and the employee
 * link list, by sending raw requests as a chosen persona and comparing status, exact error text
 * and stored rows. Small helpers build the bodies and read the answers, and most tests walk a
 * table of cases. Only the first test builds a service for each case. The others keep one service
 * throughout and switch personas with actAs, so what one step writes is there for the next, and
 * the order of cases and of the checks after them matters.
 */
#include "test_support.h"

#include "mock/admin/base_rows.h"
#include "mock/admin/seed.h"
#include "mock/seed_ids.h"

#include <gtest/gtest.h>

namespace velto::mock::admin {
namespace {

using namespace velto::mock::admin::testing;
namespace json = boost::json;

// An absent key, a null and a value of another type all read as an empty string. A comparison with
// "" therefore accepts a missing field, while a comparison with real text fails cleanly instead of
// throwing.
QString userText(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value && value->is_string() ? QString::fromUtf8(value->get_string().c_str()) : QString();
}

// An answer that is JSON but not a list, such as an error object, gives an empty array. Text that
// is not JSON, an empty body included, makes the parse throw and so ends the test.
json::array userArray(const MockResponse &response)
{
    const json::value value = json::parse(
        std::string_view(response.body.constData(), std::size_t(response.body.size())));
    return value.is_array() ? value.get_array() : json::array();
}

// Takes the request by value and hands it back, so it can wrap request(...) inside a single call.
// The value is set as a list of one.
api::ApiRequest userQuery(api::ApiRequest r, const char *key, const QString &value)
{
    r.query.set(QString::fromLatin1(key), {value});
    return r;
}

// Keeps the answer's order and length, and a row without an id leaves an empty entry. Rows have to
// be objects, since get_object does not check the type.
QStringList userIds(const MockResponse &response)
{
    QStringList ids;
    for (const json::value &row : userArray(response))
        ids << userText(row.get_object(), "id");
    return ids;
}

// The smallest body for creating someone in the Oakrun organisation. What a role needs beyond
// that, such as a PIN, e-mail, password or branches, comes in through extra.
json::object userBody(const char *name, const char *role, json::object extra = {})
{
    json::object body{{"name", name}, {"org_id", jsonString(SeedIds::oakrunOrg())}, {"role", role}};
    // Extra fields are written last, so one that repeats name, org_id or role replaces the
    // default.
    for (const auto &item : extra)
        body[item.key()] = item.value();
    return body;
}

// Serves as the start of every route here. Without its slash it is also the name of the table,
// which is how kUsers.mid(1) is used below.
const QString kUsers = QStringLiteral("/users");

// Each body is meant to break one rule, so the expected text shows which rule answered. Fields
// that are not under test are filled with acceptable values, such as the free six-digit PIN
// 111222.
TEST(AdminUsersTest, CreatingAPersonRefusesWhatTheServiceRefuses)
{
    struct Case
    {
        const char *what;
        Persona persona;
        json::object body;
        int status;
        std::string error;
    };
    const json::array foreignBranch{jsonString(AdminSeed::gardenCity())};
    const json::array maadi{jsonString(SeedIds::maadi())};
    const Case cases[] = {
        {"teller without a PIN", Persona::Owner, userBody("Noor", "teller"), 400,
         "Bad request: Tellers, waiters and kitchen users require a PIN"},
        {"PIN of five digits", Persona::Owner, userBody("Noor", "teller", {{"pin", "12345"}}), 400,
         "Bad request: A new PIN must be 6 digits"},
        {"owner without e-mail, even with a password", Persona::Owner,
         userBody("Nour", "org_admin", {{"password", "secret-1"}}), 400,
         "Bad request: Admins and managers require an email"},
        {"manager without a password", Persona::Owner,
         userBody("Nour", "branch_manager", {{"email", "nour@oakrun.test"}}), 400,
         "Bad request: Admins and managers require a password"},
        {"a branch of another organisation", Persona::Owner,
         userBody("Noor", "teller", {{"pin", "111222"}, {"branch_ids", foreignBranch}}), 400,
         "Bad request: Every branch must belong to the user's organization"},
        {"a PIN someone in the organisation holds", Persona::Owner,
         userBody("Noor", "teller", {{"pin", "316042"}}), 409,
         "Conflict: Someone in this organization already uses that PIN"},
        {"an e-mail differing only in case and blanks", Persona::Owner,
         userBody("Nour", "branch_manager", {{"email", "  KARIM@Oakrun.test "}, {"password", "x"}}),
         409, "Conflict: Email already in use"},
        {"the name of a live waiter, in other letter case", Persona::Owner,
         userBody("yasmin KHALED", "teller", {{"pin", "111222"}}), 409,
         "Conflict: A teller, waiter or kitchen user with this name already exists in this "
         "organization"},
        {"a manager creating a manager", Persona::Manager,
         userBody("Nour", "branch_manager", {{"email", "nour@oakrun.test"}, {"password", "x"}}),
         403, "Forbidden: You cannot manage a user with this role"},
        {"a manager placing someone at a branch not theirs", Persona::Manager,
         userBody("Noor", "teller", {{"pin", "111222"}, {"branch_ids", maadi}}), 403,
         "Forbidden: You cannot assign a user to branch " + SeedIds::maadi().toStdString()
             + " because it is not assigned to you"},
        {"another organisation", Persona::Owner,
         json::object{{"name", "Noor"},
                      {"org_id", jsonString(AdminSeed::teyvoOrg())},
                      {"role", "teller"},
                      {"pin", "111222"}},
         403, "Forbidden: Access to this org is not allowed"},
    };
    for (const Case &c : cases) {
        // A new service has its own context, so every case starts from the seed and cannot be
        // refused because of an earlier one.
        const AdminService service(c.persona);
        // Counted before the request, so that a refusal which had already added the person would
        // show as one row more.
        const std::size_t users = service.db().table(kUsers.mid(1)).length();
        const MockResponse answer = service.respond(request("POST", kUsers, c.body));
        EXPECT_EQ(answer.status, c.status) << c.what;
        EXPECT_EQ(userText(bodyOf(answer), "error").toStdString(), std::string(c.error)) << c.what;
        EXPECT_EQ(service.db().table(kUsers.mid(1)).length(), users)
            << c.what << ": nothing is written";
    }
}

// One POST has to leave traces in several tables: the person in users, the PIN in user_pins, a row
// in user_branches for each branch given, and the role in role_assignments. The first half follows
// a teller through the first three, the second half looks at the assignment.
TEST(AdminUsersTest, ANewPersonGetsRowPinMembershipAndAssignment)
{
    const AdminService service(Persona::Owner);
    const json::array zamalek{jsonString(SeedIds::zamalek())};
    // A deleted or foreign namesake does not block the name.
    const MockResponse teller = service.respond(
        request("POST", kUsers,
                userBody("Noor Adel", "teller",
                         {{"pin", "111222"}, {"branch_ids", zamalek}, {"phone", "+20100"}})));
    // Asserted rather than expected, because the lines below read the "user" object, which only a
    // successful answer can be relied on to carry.
    ASSERT_EQ(teller.status, 201) << teller.text().toStdString();
    const json::object row = bodyOf(teller).at("user").as_object();
    const QString id = userText(row, "id");
    ASSERT_TRUE(service.db().table(QStringLiteral("users")).find(id));
    // No e-mail was sent, so the key itself has to be missing; an e-mail of null would fail here.
    EXPECT_FALSE(row.contains("email"));
    EXPECT_FALSE(row.contains("created_at"));
    // The PIN row has the person's own id as its key, so no search by user is needed.
    EXPECT_EQ(userText(*service.db().table(QStringLiteral("user_pins")).find(id), "pin"),
              QStringLiteral("111222"));
    // A membership's id is derived from the person and the branch together, which lets the test
    // look the row up without knowing anything else about it.
    EXPECT_TRUE(service.db()
                    .table(QStringLiteral("user_branches"))
                    .find(AdminSeed::assignmentId(id, SeedIds::zamalek())));

    // all_branches: an owner always, anyone with an empty branch list; the list is kept as sent.
    struct Case
    {
        const char *name;
        const char *role;
        json::array branches;
        bool allBranches;
    };
    // The last case separates the two fields: an owner created with only Zamalek in the list still
    // gets all_branches true, and the list still holds Zamalek.
    const Case cases[] = {{"Teller Zam", "teller", zamalek, false},
                          {"Manager Everywhere", "branch_manager", {}, true},
                          {"Second Owner", "org_admin", zamalek, true}};
    int n = 0;
    for (const Case &c : cases) {
        json::object extra{{"pin", jsonString(QStringLiteral("22233%1").arg(n))},
                           {"email", jsonString(QStringLiteral(" New%1@Oakrun.TEST").arg(n))},
                           {"password", "x"}};
        ++n;
        // An empty list is left out of the body instead of being sent, so "Manager Everywhere"
        // shows that a missing branch_ids counts as an empty one.
        if (!c.branches.empty())
            extra["branch_ids"] = c.branches;
        const MockResponse answer
            = service.respond(request("POST", kUsers, userBody(c.name, c.role, extra)));
        ASSERT_EQ(answer.status, 201) << c.name << answer.text().toStdString();
        const json::object user = bodyOf(answer).at("user").as_object();
        EXPECT_EQ(userText(user, "email"), QStringLiteral("new%1@oakrun.test").arg(n - 1))
            << c.name;
        // Searched by user_id, since the assignment's own id is not part of the answer checked
        // here.
        const MockRow assignment = service.db()
                                       .table(QStringLiteral("role_assignments"))
                                       .firstWhere([&](const json::object &r) {
                                           return userText(r, "user_id") == userText(user, "id");
                                       });
        ASSERT_TRUE(assignment) << c.name;
        EXPECT_EQ(assignment->at("all_branches").as_bool(), c.allBranches) << c.name;
        EXPECT_EQ(assignment->at("branch_ids").as_array(), c.branches) << c.name;
        EXPECT_EQ(userText(*assignment, "role_id"), systemRoleId(QString::fromLatin1(c.role)))
            << c.name;
    }
}

// The suggestion is a fixed walk, not a random draw, so exact values can be expected. It starts at
// 518376 and moves on by 104729 while the candidate is held by a live person of the caller's
// organisation.
TEST(AdminUsersTest, PinSuggestionSkipsOnlyLivePinsOfTheOrganisation)
{
    const AdminService service(Persona::Owner);
    // Asks the service anew on every call, so each use below sees the PIN rows as they stand at
    // that moment.
    const auto suggestion = [&] {
        return userText(bodyOf(service.respond(request("GET", kUsers + "/pin-suggestion"))), "pin");
    };
    EXPECT_EQ(suggestion(), QStringLiteral("518376"));
    EXPECT_EQ(suggestion(), QStringLiteral("518376")) << "nothing is stored";
    // A reference to the service's own table: rows put here are what the next suggestion reads.
    // Writing them directly goes round the checks that a request would meet, such as the one
    // against a PIN already in use.
    MockTable &pins = service.db().table(QStringLiteral("user_pins"));
    // Held by the other tenant's owner, then by a live Oakrun teller.
    pins.put(json::object{{"id", jsonString(AdminSeed::teyvoOwner())}, {"pin", "518376"}});
    // The same PIN in another organisation does not count, so the walk still stops at its first
    // candidate.
    EXPECT_EQ(suggestion(), QStringLiteral("518376"));
    const QString salma = SeedIds::user(u"salma");
    pins.put(json::object{{"id", jsonString(salma)}, {"pin", "518376"}});
    // This is the second candidate: 518376 + 104729 = 623105.
    pins.put(json::object{{"id", jsonString(SeedIds::user(u"heba"))}, {"pin", "623105"}});
    // 518376 + 104729 is held too; the walk wraps past a million.
    pins.put(json::object{{"id", jsonString(SeedIds::user(u"amr"))}, {"pin", "727834"}});
    // With 518376, 623105 and 727834 all held, the fourth candidate is 727834 + 104729 = 832563.
    // It is still below a million, so no wrapping happens on this path.
    EXPECT_EQ(suggestion(), QStringLiteral("832563"));
    ASSERT_EQ(service.respond(request("DELETE", kUsers + "/" + salma)).status, 204);
    // Even a PIN row left behind does not count for a deleted person.
    pins.put(json::object{{"id", jsonString(salma)}, {"pin", "518376"}});
    // Salma's row holds 518376 again, yet the first candidate is free. Whether a PIN counts is
    // therefore decided by the person's state and not by the row's presence alone.
    EXPECT_EQ(suggestion(), QStringLiteral("518376")) << "a deleted person's PIN is free";
}

// The cases share one service, so the accepted edits last: Layla's new PIN and Salma's new e-mail
// are read back after the loop. Layla is the person behind the Owner persona and Karim the one
// behind Manager, which is what makes their cases edits of oneself.
TEST(AdminUsersTest, EditingKeepsSeniorityTheLastOwnerAndOnesOwnRole)
{
    const AdminService service(Persona::Owner);
    const QString layla = SeedIds::user(u"layla");
    const QString karim = SeedIds::user(u"karim");
    const QString dina = SeedIds::user(u"dina");
    const QString salma = SeedIds::user(u"salma");
    const QString nada = SeedIds::user(u"nada");
    struct Case
    {
        const char *what;
        Persona persona;
        QString id;
        json::object body;
        int status;
        const char *error;
    };
    // Several rules can meet in one request, and the persona is chosen to reach the intended one.
    // Demoting the last owner is tried as Platform, since Layla herself would be stopped by the
    // rule on one's own role. Sending one's present role again is no change, so Layla's edit with
    // "org_admin" passes. A manager is held to the roles they may manage both for the person as
    // they are and for the role they would get, which is why promoting Salma is refused.
    const Case cases[] = {
        {"deactivating oneself",
         Persona::Owner,
         layla,
         {{"is_active", false}},
         403,
         "Forbidden: You cannot change your own role or deactivate yourself"},
        {"changing one's own role",
         Persona::Manager,
         karim,
         {{"role", "org_admin"}},
         403,
         "Forbidden: You cannot change your own role or deactivate yourself"},
        {"own details and unchanged role",
         Persona::Owner,
         layla,
         {{"name", "Layla M."}, {"role", "org_admin"}, {"pin", "901234"}},
         200,
         ""},
        {"a manager editing a manager",
         Persona::Manager,
         dina,
         {{"name", "D"}},
         403,
         "Forbidden: You cannot manage a user with this role"},
        {"a manager editing a teller of another branch",
         Persona::Manager,
         nada,
         {{"name", "N"}},
         403,
         "Forbidden: You do not have access to this user"},
        {"a manager making their teller a manager",
         Persona::Manager,
         salma,
         {{"role", "branch_manager"}},
         403,
         "Forbidden: You cannot manage a user with this role"},
        {"a PIN another holds",
         Persona::Owner,
         salma,
         {{"pin", "427153"}},
         409,
         "Conflict: Someone in this organization already uses that PIN"},
        {"the last active owner demoted",
         Persona::Platform,
         layla,
         {{"role", "branch_manager"}},
         409,
         "Conflict: This is the organization's last active owner. Add another owner first."},
        {"a manager renaming their teller",
         Persona::Manager,
         salma,
         {{"name", "Salma Y."}, {"email", " Salma@Oakrun.Test"}},
         200,
         ""},
    };
    for (const Case &c : cases) {
        service.actAs(c.persona);
        const MockResponse answer = service.respond(request("PATCH", kUsers + "/" + c.id, c.body));
        EXPECT_EQ(answer.status, c.status) << c.what << " " << answer.text().toStdString();
        // Accepted cases carry an empty error text that is not compared; their effect is checked
        // in the tables below.
        if (c.status != 200) {
            EXPECT_EQ(userText(bodyOf(answer), "error").toStdString(), std::string(c.error))
                << c.what;
        }
    }
    EXPECT_EQ(userText(*service.db().table(QStringLiteral("users")).find(salma), "email"),
              QStringLiteral("salma@oakrun.test"));
    EXPECT_EQ(userText(*service.db().table(QStringLiteral("user_pins")).find(layla), "pin"),
              QStringLiteral("901234"));

    // With a second active owner the first may step down.
    service.actAs(Persona::Owner);
    // This has to succeed before the deactivation below, which would otherwise meet the 409 for
    // the last active owner.
    ASSERT_EQ(service
                  .respond(request("POST", kUsers,
                                   userBody("Second Owner", "org_admin",
                                            {{"email", "two@oakrun.test"}, {"password", "x"}})))
                  .status,
              201);
    // Platform acts here because Layla may not deactivate herself, however many owners there are.
    service.actAs(Persona::Platform);
    EXPECT_EQ(
        service.respond(request("PATCH", kUsers + "/" + layla, {{"is_active", false}})).status,
        200);
}

// The refusals come first and must leave Salma in place, because she is the one deleted
// afterwards.
TEST(AdminUsersTest, DeletingIsSoftAndFreesPinAndBranches)
{
    const AdminService service(Persona::Owner);
    const QString salma = SeedIds::user(u"salma");
    struct Case
    {
        Persona persona;
        QString id;
        int status;
        const char *error;
    };
    // A person of another organisation is answered with 403 and an unknown id with 404. The
    // manager's case is about a missing capability and not about reach: the same manager may
    // rename Salma in the editing test, but deleting needs staff.users.delete.
    const Case refused[] = {
        {Persona::Owner, SeedIds::user(u"layla"), 403, "Forbidden: You cannot delete yourself"},
        {Persona::Owner, AdminSeed::teyvoOwner(), 403,
         "Forbidden: Access to this org is not allowed"},
        {Persona::Owner, QStringLiteral("no-such-user"), 404, "Not found: User not found"},
        {Persona::Manager, salma, 403,
         "Forbidden: You don't have permission to do this: Remove staff accounts "
         "(staff.users.delete)"},
    };
    for (const Case &c : refused) {
        service.actAs(c.persona);
        const MockResponse answer = service.respond(request("DELETE", kUsers + "/" + c.id));
        EXPECT_EQ(answer.status, c.status) << c.error;
        EXPECT_EQ(userText(bodyOf(answer), "error").toStdString(), std::string(c.error));
    }
    service.actAs(Persona::Owner);
    ASSERT_EQ(service.respond(request("DELETE", kUsers + "/" + salma)).status, 204);
    // The row outlives the deletion, marked inactive and with deleted_at, while the PIN row goes.
    // The listing and the single read both have to leave such a row out, and the single read
    // answers 404.
    const json::object &row = *service.db().table(QStringLiteral("users")).find(salma);
    EXPECT_FALSE(row.at("is_active").as_bool());
    EXPECT_TRUE(row.contains("deleted_at"));
    EXPECT_FALSE(service.db().table(QStringLiteral("user_pins")).find(salma));
    EXPECT_FALSE(userIds(service.respond(request("GET", kUsers))).contains(salma));
    EXPECT_EQ(service.respond(request("GET", kUsers + "/" + salma)).status, 404);
    // Assignments stay for the record.
    EXPECT_TRUE(
        service.db()
            .table(QStringLiteral("role_assignments"))
            .firstWhere([&](const json::object &r) { return userText(r, "user_id") == salma; }));
}

// Three reaches of the same route: a manager gets the people who share a branch with them,
// themselves included, Platform gets every organisation's people, and org_id narrows Platform's
// list to one.
TEST(AdminUsersTest, ListingFollowsOrganisationAndSharedBranches)
{
    const AdminService service(Persona::Manager);
    const QStringList managerSees = userIds(service.respond(request("GET", kUsers)));
    EXPECT_TRUE(managerSees.contains(SeedIds::user(u"karim")));
    EXPECT_TRUE(managerSees.contains(SeedIds::user(u"salma")));
    EXPECT_FALSE(managerSees.contains(SeedIds::user(u"nada")))
        << "Maadi shares no branch with Zamalek";
    service.actAs(Persona::Platform);
    const QStringList everyone = userIds(service.respond(request("GET", kUsers)));
    EXPECT_TRUE(everyone.contains(AdminSeed::teyvoOwner()));
    EXPECT_TRUE(everyone.contains(SeedIds::user(u"layla")));
    const QStringList teyvo = userIds(
        service.respond(userQuery(request("GET", kUsers), "org_id", AdminSeed::teyvoOrg())));
    // Compares the whole list, so it also requires that the owner is the only person listed for
    // that organisation. Seeding another one there changes this expectation.
    EXPECT_EQ(teyvo, QStringList{AdminSeed::teyvoOwner()});
}

// Salma starts with Zamalek alone. The steps add Maadi, try what is refused, and finally take
// Zamalek away, each building on the one before.
TEST(AdminUsersTest, BranchMembershipIsAddedOnceAndLimitsManagers)
{
    const AdminService service(Persona::Owner);
    const QString salma = SeedIds::user(u"salma");
    const QString path = kUsers + "/" + salma + "/branches";
    const json::object maadi{{"branch_id", jsonString(SeedIds::maadi())}};
    ASSERT_EQ(service.respond(request("POST", path, maadi)).status, 204);
    // The repeat is answered like the first request but must add nothing; the count of two below
    // is Zamalek and one Maadi.
    ASSERT_EQ(service.respond(request("POST", path, maadi)).status, 204);
    const json::array branches = userArray(service.respond(request("GET", path)));
    // Guards the index on the next line, where the added branch is expected in second place.
    ASSERT_EQ(branches.size(), 2u);
    EXPECT_EQ(userText(branches[1].get_object(), "branch_name"), QStringLiteral("Maadi"));
    // Removing a membership that does not exist is answered as done, so a client can repeat a
    // removal without handling an error.
    EXPECT_EQ(service.respond(request("DELETE", path + "/" + SeedIds::heliopolis())).status, 204)
        << "a branch she lacks";

    struct Case
    {
        Persona persona;
        const char *method;
        QString path;
        json::object body;
        int status;
        const char *error;
    };
    const QString nada = kUsers + "/" + SeedIds::user(u"nada") + "/branches";
    // Reading asks whether the manager can reach the person, while writing asks for a capability
    // first: the manager is refused even for Zamalek, which Salma already has. For an owner, a
    // branch of another organisation gives 403 and an unknown one 404. The last case has a foreign
    // person as well as a foreign branch.
    const Case cases[] = {
        {Persona::Manager, "GET", nada, {}, 403, "Forbidden: You do not have access to this user"},
        {Persona::Manager,
         "POST",
         path,
         {{"branch_id", jsonString(SeedIds::zamalek())}},
         403,
         "Forbidden: You don't have permission to do this: Change permissions "
         "(staff.permissions.edit)"},
        {Persona::Owner,
         "POST",
         path,
         {{"branch_id", jsonString(AdminSeed::gardenCity())}},
         403,
         "Forbidden: Access to this org is not allowed"},
        {Persona::Owner,
         "POST",
         path,
         {{"branch_id", "no-such-branch"}},
         404,
         "Not found: Branch not found"},
        {Persona::Owner,
         "DELETE",
         kUsers + "/" + AdminSeed::teyvoOwner() + "/branches/" + AdminSeed::gardenCity(),
         {},
         403,
         "Forbidden: Access to this org is not allowed"},
    };
    for (const Case &c : cases) {
        service.actAs(c.persona);
        const MockResponse answer = service.respond(request(c.method, c.path, c.body));
        EXPECT_EQ(answer.status, c.status) << c.error;
        EXPECT_EQ(userText(bodyOf(answer), "error").toStdString(), std::string(c.error));
    }
    service.actAs(Persona::Manager);
    EXPECT_EQ(service.respond(request("GET", kUsers + "/" + SeedIds::user(u"karim") + "/branches"))
                  .status,
              200);
    // Once Salma leaves Zamalek, its manager no longer sees her.
    service.actAs(Persona::Owner);
    // She still belongs to Maadi after this, so she drops out of the manager's list for want of a
    // shared branch and not for want of any branch.
    ASSERT_EQ(service.respond(request("DELETE", path + "/" + SeedIds::zamalek())).status, 204);
    service.actAs(Persona::Manager);
    EXPECT_FALSE(userIds(service.respond(request("GET", kUsers))).contains(salma));
}

// The result points into the object passed in, so the caller must keep that object in a variable
// for as long as the pointer is used. A capability that is not listed gives null.
const json::object *userCapability(const json::object &access, const char *key)
{
    for (const json::value &entry : access.at("capabilities").as_array()) {
        if (userText(entry.get_object(), "capability") == QLatin1String(key))
            return &entry.get_object();
    }
    return nullptr;
}

// For each capability the answer names the source that decided it, whether it is effective, and
// any limit. Asking with a branch and without one can give different results for the same person.
TEST(AdminUsersTest, AccessResolvesOverridesByBranch)
{
    const AdminService service(Persona::Owner);
    const auto access = [&](const QString &person, const std::optional<QString> &branch) {
        api::ApiRequest r = request("GET", QStringLiteral("/authz/users/") + SeedIds::user(person));
        if (branch)
            r.query.set(QStringLiteral("branch_id"), {*branch});
        const MockResponse answer = service.respond(std::move(r));
        // Expected and not asserted, because an ASSERT may only stand in a function returning void
        // and this lambda returns the body.
        EXPECT_EQ(answer.status, 200) << answer.text().toStdString();
        return bodyOf(answer);
    };
    struct Case
    {
        const char *person;
        std::optional<QString> branch;
        const char *capability;
        const char *source;
        bool effective;
        // Empty means that the entry must have no limits at all, not a limit of zero.
        std::optional<qint64> maxAmount;
    };
    // Youssef's two cases differ only in the branch: the same deny gives "deny" and false at
    // Zamalek, but "role" and true without a branch. Hassan's 50000 must appear in both of his.
    const Case cases[] = {
        // Youssef's deny is bound to Zamalek: it decides only there.
        {"youssef", SeedIds::zamalek(), "orders.void", "deny", false, std::nullopt},
        // Without a branch it is left to the teller role, which grants voiding.
        {"youssef", std::nullopt, "orders.void", "role", true, std::nullopt},
        // Hassan's allow holds everywhere, with its limit.
        {"hassan", std::nullopt, "refunds.create", "allow", true, 50000},
        {"hassan", SeedIds::zamalek(), "refunds.create", "allow", true, 50000},
        {"layla", SeedIds::maadi(), "orders.void", "owner", true, std::nullopt},
    };
    for (const Case &c : cases) {
        const json::object answer = access(QString::fromLatin1(c.person), c.branch);
        const json::object *entry = userCapability(answer, c.capability);
        ASSERT_TRUE(entry) << c.person << " " << c.capability;
        EXPECT_EQ(userText(*entry, "source"), QString::fromLatin1(c.source))
            << c.person << " " << c.capability;
        EXPECT_EQ(entry->at("effective").as_bool(), c.effective) << c.person << " " << c.capability;
        const json::value *limits = entry->if_contains("limits");
        // A missing limits key becomes an empty optional, so one comparison covers capabilities
        // with and without a limit. Where limits are present, max_amount has to be an integer or
        // the read throws.
        EXPECT_EQ(limits ? std::optional<qint64>(limits->at("max_amount").as_int64())
                         : std::nullopt,
                  c.maxAmount)
            << c.person;
    }
    const json::object youssef = access(QStringLiteral("youssef"), std::nullopt);
    const json::object *listed = userCapability(youssef, "orders.void");
    ASSERT_TRUE(listed);
    // The deny did not decide the result without a branch, yet it still has to be listed, so that
    // whoever reads the answer can see it exists.
    ASSERT_EQ(listed->at("overrides").as_array().size(), 1u)
        << "a branch-bound override is listed everywhere";
    EXPECT_EQ(userText(listed->at("overrides").as_array()[0].as_object(), "effect"),
              QStringLiteral("deny"));

    // An inactive owner holds nothing.
    service.actAs(Persona::Platform);
    // Layla is the only active owner until this succeeds, and deactivating her would be refused.
    ASSERT_EQ(service
                  .respond(request("POST", kUsers,
                                   userBody("Owner Two", "org_admin",
                                            {{"email", "o2@oakrun.test"}, {"password", "x"}})))
                  .status,
              201);
    ASSERT_EQ(service
                  .respond(request("PATCH", kUsers + "/" + SeedIds::user(u"layla"),
                                   {{"is_active", false}}))
                  .status,
              200);
    const json::object inactive = access(QStringLiteral("layla"), std::nullopt);
    // Being an owner and having an owner's rights are separate here: is_owner and the source
    // "owner" stay, while every capability turns ineffective.
    EXPECT_TRUE(inactive.at("is_owner").as_bool());
    for (const json::value &entry : inactive.at("capabilities").as_array()) {
        EXPECT_EQ(userText(entry.get_object(), "source"), QStringLiteral("owner"));
        EXPECT_FALSE(entry.get_object().at("effective").as_bool());
    }
}

TEST(AdminUsersTest, AccessSaysWhoMayChangeIt)
{
    const AdminService service;
    struct Case
    {
        Persona persona;
        const char *person;
        int status;
        const char *locked; // "" when editable
    };
    // A locked answer is still a 200: one may read one's own access but not change it. Reading
    // someone else's needs a capability that the manager lacks, hence 403 for Salma. A person of
    // another organisation is answered here with 404, where the /users routes say 403.
    const Case cases[] = {
        {Persona::Owner, "layla", 200, "self"},
        // One's own access needs no capability.
        {Persona::Manager, "karim", 200, "self"},
        {Persona::Owner, "salma", 200, ""},
        {Persona::Manager, "salma", 403, ""},
        {Persona::Owner, "teyvo", 404, ""},
    };
    for (const Case &c : cases) {
        service.actAs(c.persona);
        // The word "teyvo" is only a marker in the table; that owner's id comes from the
        // administration's seed and not from a name lookup.
        const QString id = QLatin1String(c.person) == QLatin1String("teyvo")
                               ? AdminSeed::teyvoOwner()
                               : SeedIds::user(QString::fromLatin1(c.person));
        const MockResponse answer
            = service.respond(request("GET", QStringLiteral("/authz/users/") + id));
        ASSERT_EQ(answer.status, c.status)
            << personaName(c.persona).toStdString() << " on " << c.person;
        // The refused cases end here, as their answers carry none of the fields read below.
        if (c.status != 200)
            continue;
        const json::object body = bodyOf(answer);
        // An empty text in the table also matches an answer in which locked_reason is missing or
        // null.
        EXPECT_EQ(userText(body, "locked_reason"), QString::fromLatin1(c.locked)) << c.person;
        EXPECT_EQ(body.at("can_edit").as_bool(), *c.locked == '\0') << c.person;
        bool anyEditable = false;
        for (const json::value &entry : body.at("capabilities").as_array())
            anyEditable = anyEditable || entry.get_object().at("editable").as_bool();
        // The flag for the whole person and the flags of the single capabilities must agree: if
        // can_edit is true at least one capability is editable, and if it is false none is.
        EXPECT_EQ(anyEditable, *c.locked == '\0') << c.person;
    }
    // A teller's always-on capabilities are never editable, whoever looks.
    service.actAs(Persona::Owner);
    const json::object salma = bodyOf(
        service.respond(request("GET", QStringLiteral("/authz/users/") + SeedIds::user(u"salma"))));
    for (const json::value &entry : salma.at("capabilities").as_array()) {
        if (userText(entry.get_object(), "source") == QLatin1String("core")) {
            EXPECT_FALSE(entry.get_object().at("editable").as_bool())
                << userText(entry.get_object(), "capability").toStdString();
        }
    }
}

// The administration answers this route only when nobody else has done so, which needs both
// halves: its own answer on a bare service, then another answer left untouched.
TEST(AdminUsersTest, LinkableUsersAreFilledOnlyWhenAbsent)
{
    AdminService service(Persona::Owner);
    const MockResponse answer
        = service.respond(request("GET", QStringLiteral("/staff/employees/linkable")));
    ASSERT_EQ(answer.status, 200);
    for (const json::value &entry : userArray(answer)) {
        EXPECT_NE(userText(entry.get_object(), "role"), QStringLiteral("super_admin"));
        EXPECT_FALSE(entry.get_object().contains("id"));
    }
    // Another area's answer registered first stays.
    MockServer server(std::make_shared<MockContext>());
    // Has to be registered before registerAdminMocks runs. A server is built by hand for this,
    // because AdminService registers the administration in its constructor and would always be
    // first.
    server.on(QStringLiteral("GET"), QStringLiteral("/staff/employees/linkable"),
              [](const MockRequest &) { return MockResponse::ok(json::array{"theirs"}); });
    registerAdminMocks(server, server.context().db());
    api::ApiRequest r = request("GET", QStringLiteral("/staff/employees/linkable"));
    const MockResponse theirs = platform::testing::runTask(server.respond(std::move(r)));
    // Compares the raw text, so the answer must be exactly the one registered above, with nothing
    // merged into it.
    EXPECT_EQ(theirs.text(), QStringLiteral("[\"theirs\"]"));
}

} // namespace
} // namespace velto::mock::admin
