/*
 * Exercises how the mock authorisation service changes and explains a person's access: capability
 * overrides, role assignments and the steps behind a decision. Requests go through the typed
 * client of an AdminService, or as raw requests where a header or an absent parameter matters, and
 * results are checked in the answer and in the mock tables. Builders at the top make the request
 * bodies, while the table readers give the snapshots that show a refused request changed nothing.
 * The persona given to the constructor or to actAs decides who is asking, so it must be set before
 * the request it is meant for.
 */
#include "test_support.h"

#include "api/client/authz.h"
#include "api/client/users.h"
#include "mock/admin/base_rows.h"
#include "mock/admin/roles_mock.h"
#include "mock/admin/seed.h"
#include "mock/seed_ids.h"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

namespace velto::mock::admin {
namespace {

using namespace velto::mock::admin::testing;
namespace json = boost::json;

// The table's rows as one text, to see that a refused request wrote nothing.
std::string tableText(const AdminService &service, const char *table)
{
    // Rows are joined in table order, one JSON line each, so a changed field, an added or removed
    // row and a changed order all make two snapshots differ.
    std::string text;
    for (const MockRow &row : service.db().table(QString::fromLatin1(table)).rows())
        text += json::serialize(*row) + "\n";
    return text;
}

// Finds the person's rows for one capability across branches, so the size of the result is the
// number of scopes that have an override. Tests index into the result and so depend on the order
// of the table.
MockRows overridesOf(const AdminService &service, const QString &userId, const char *capability)
{
    return service.db().table(QStringLiteral("user_overrides")).where([&](const json::object &row) {
        return row.at("user_id").as_string() == userId.toStdString()
               && row.at("capability").as_string() == capability;
    });
}

// Leaving the branch out asks for an override that holds everywhere; the service stores it with a
// null branch_id. Limits and reason stay unset and are added by the tests that need them.
api::SetOverrideRequest overrideBody(const char *capability, const char *effect,
                                     std::optional<QString> branch = std::nullopt)
{
    api::SetOverrideRequest request;
    request.capability = QString::fromLatin1(capability);
    request.effect = QString::fromLatin1(effect);
    request.branchId = std::move(branch);
    return request;
}

// The pointer leads into access, so access has to be a named object that outlives it; passing the
// result of a call directly would leave it dangling. A null result means the capability is not
// listed, hence the ASSERT_TRUE before it is used.
const api::CapabilityAccess *capabilityIn(const api::UserAccess &access, const char *key)
{
    for (const api::CapabilityAccess &entry : access.capabilities) {
        if (entry.capability == QLatin1String(key))
            return &entry;
    }
    return nullptr;
}

// A missing branch list and an empty one are different inputs here: nullopt leaves branchIds
// unset, while an empty list sets it with nothing in it. The refusal for choosing no branches uses
// the empty list.
api::AssignmentInput assignment(const QString &roleId, bool allBranches,
                                std::optional<QList<QString>> branches = std::nullopt)
{
    api::AssignmentInput input;
    input.roleId = roleId;
    input.allBranches = allBranches;
    input.branchIds = std::move(branches);
    return input;
}

// The list is the person's complete new set of roles, not an addition to the old ones, so an empty
// list asks for no role at all.
api::SetAssignmentsRequest assignments(QList<api::AssignmentInput> list)
{
    api::SetAssignmentsRequest request;
    request.assignments = std::move(list);
    return request;
}

QStringList stepKinds(const api::Explanation &explanation)
{
    QStringList kinds;
    for (const api::ExplainStep &step : explanation.steps)
        kinds << step.kind;
    return kinds;
}

// A second active owner of the first tenant, made through the service.
void addSecondOwner(const AdminService &service)
{
    // The service is left acting as the platform, so callers must choose their persona again
    // afterwards.
    service.actAs(Persona::Platform);
    api::CreateUserRequest owner;
    owner.name = QStringLiteral("Owner Two");
    owner.orgId = SeedIds::oakrunOrg();
    // This role on the user's row is what makes the person an owner and lifts the last-owner
    // refusal for Layla.
    owner.role = api::UserRole("org_admin");
    owner.email = QStringLiteral("owner2@oakrun.test");
    owner.password = QStringLiteral("owner-two-pass");
    (void)answerOf(service.api.users().createUser(owner));
}

TEST(AdminAccessTest, OverrideRefusalsComeBeforeAnyWrite)
{
    // One refused request: who asks, about whom, with what body, and the expected status. The
    // person is a complete id here, so an id from another tenant or one that matches nobody can be
    // given.
    struct Case
    {
        const char *what;
        Persona persona;
        QString person;
        api::SetOverrideRequest body;
        int status;
        QString error; // empty: only the status is checked
    };
    const QString salma = SeedIds::user(u"salma");
    const Case cases[] = {
        {"a caller without the edit capability", Persona::Manager, salma,
         overrideBody("orders.void", "deny"), 403, QString()},
        {"an unknown capability", Persona::Owner, salma, overrideBody("orders.teleport", "allow"),
         400, QStringLiteral("Bad request: Unknown capability orders.teleport")},
        // Legacy keys are refused before the person is looked up: 400, not 404.
        {"a legacy capability for nobody", Persona::Owner, QStringLiteral("nobody"),
         overrideBody("platform.orgs.create", "allow"), 400,
         QStringLiteral("Bad request: platform.orgs.create is kept for older tablets and cannot "
                        "be changed")},
        {"nobody", Persona::Owner, QStringLiteral("nobody"), overrideBody("orders.void", "allow"),
         404, QStringLiteral("Not found: User not found")},
        {"a person of another tenant", Persona::Owner, AdminSeed::teyvoOwner(),
         overrideBody("orders.void", "allow"), 404, QStringLiteral("Not found: User not found")},
        {"a branch of another tenant", Persona::Owner, salma,
         overrideBody("orders.void", "deny", AdminSeed::gardenCity()), 400,
         QStringLiteral("Bad request: Unknown branch")},
        {"one's own access", Persona::Owner, SeedIds::user(u"layla"),
         overrideBody("orders.void", "deny"), 403,
         QStringLiteral("Forbidden: You cannot change your own access")},
        {"an unknown effect", Persona::Owner, salma, overrideBody("orders.void", "maybe"), 400,
         QStringLiteral("Bad request: effect must be inherit, allow or deny")},
        // Always-on capabilities refuse even a clearing.
        {"inherit of an always-on capability", Persona::Owner, salma,
         overrideBody("orders.read", "inherit"), 403,
         QStringLiteral("Forbidden: orders.read is always on for this role and can't be removed")},
        {"deny of an always-on capability", Persona::Owner, salma,
         overrideBody("orders.read", "deny", SeedIds::zamalek()), 403,
         QStringLiteral("Forbidden: orders.read is always on for this role and can't be removed")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each row with that row's persona, so the caller is fixed before the
        // snapshot and the request.
        const AdminService service(c.persona);
        const std::string before = tableText(service, "user_overrides");
        const api::ApiException failure
            = failureOf(service.api.authz().setOverride(c.person, c.body));
        EXPECT_EQ(failure.status(), c.status) << failure.message().toStdString();
        if (!c.error.isEmpty()) {
            EXPECT_EQ(failure.message(), c.error);
        }
        // Also holds for the two always-on cases, where one asks to clear and the other to deny at
        // Zamalek: neither leaves a row behind.
        EXPECT_EQ(tableText(service, "user_overrides"), before);
    }
}

TEST(AdminAccessTest, AnOverrideReplacesOnlyItsOwnScope)
{
    const AdminService service(Persona::Owner);
    const QString salma = SeedIds::user(u"salma");

    api::SetOverrideRequest everywhere = overrideBody("refunds.create", "allow");
    everywhere.limits = api::LimitsView{};
    everywhere.limits->maxAmount = api::Piastres(20000);
    (void)answerOf(service.api.authz().setOverride(salma, everywhere));

    api::SetOverrideRequest atZamalek = overrideBody("refunds.create", "deny", SeedIds::zamalek());
    atZamalek.reason = QStringLiteral("First");
    (void)answerOf(service.api.authz().setOverride(salma, atZamalek));
    // The same scope again: the later effect, limits and reason replace the first.
    atZamalek.effect = QStringLiteral("allow");
    atZamalek.limits = api::LimitsView{};
    atZamalek.limits->maxAmount = api::Piastres(7500);
    // The spaces around the text are there to be trimmed: "Evening cover" is what the row must
    // hold.
    atZamalek.reason = QStringLiteral("  Evening cover  ");
    const api::UserAccess answer = answerOf(service.api.authz().setOverride(salma, atZamalek));

    MockRows rows = overridesOf(service, salma, "refunds.create");
    // Three requests leave two rows: one for everywhere and one for Zamalek, since the third
    // replaced the second. The assertion stops the test before the indexing below if that fails.
    ASSERT_EQ(rows.size(), 2u);
    // Borrowed from rows, which is filled again further down, so read it before then.
    const json::object &zamalek = *rows[1];
    EXPECT_EQ(zamalek.at("branch_id").as_string(), SeedIds::zamalek().toStdString());
    EXPECT_EQ(zamalek.at("effect").as_string(), "allow");
    EXPECT_EQ(zamalek.at("reason").as_string(), "Evening cover");
    EXPECT_EQ(json::serialize(zamalek.at("limits")), R"({"max_amount":7500})");
    EXPECT_FALSE(zamalek.contains("created_at"));
    EXPECT_TRUE(rows[0]->at("branch_id").is_null());
    // No reason was sent for this one, and that is stored as null; a reason made of blanks becomes
    // an empty text instead.
    EXPECT_TRUE(rows[0]->at("reason").is_null());

    // The answer is the access at the branch that was sent: the branch override decides there.
    EXPECT_EQ(answer.branchId, SeedIds::zamalek());
    const api::CapabilityAccess *refunds = capabilityIn(answer, "refunds.create");
    ASSERT_TRUE(refunds);
    EXPECT_EQ(refunds->source, QStringLiteral("allow"));
    ASSERT_TRUE(refunds->limits);
    // 7500 set at Zamalek wins although the override for everywhere allows 20000, so the more
    // specific scope decides rather than the larger limit.
    EXPECT_EQ(refunds->limits->maxAmount, api::Piastres(7500));
    EXPECT_EQ(refunds->overrides.size(), 2);

    // Inherit at Zamalek clears only the Zamalek one.
    const api::UserAccess cleared = answerOf(service.api.authz().setOverride(
        salma, overrideBody("refunds.create", "inherit", SeedIds::zamalek())));
    rows = overridesOf(service, salma, "refunds.create");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0]->at("branch_id").is_null());
    const api::CapabilityAccess *after = capabilityIn(cleared, "refunds.create");
    ASSERT_TRUE(after && after->limits);
    EXPECT_EQ(after->limits->maxAmount, api::Piastres(20000))
        << "the override without a branch decides now";

    // A deny without a branch leaves the branch-bound seeded overrides of others alone.
    (void)answerOf(service.api.authz().setOverride(salma, overrideBody("orders.void", "deny")));
    // Youssef's row is the seeded deny at Zamalek; the request for Salma has the same capability,
    // so a removal that ignored the person would show here.
    EXPECT_EQ(overridesOf(service, SeedIds::user(u"youssef"), "orders.void").size(), 1u);
}

TEST(AdminAccessTest, OverrideLimitsAndReasonsAreStoredAsTheCapabilityAccepts)
{
    const AdminService service(Persona::Owner);
    const QString salma = SeedIds::user(u"salma");
    // Voiding accepts "own" and "max_age_minutes" only.
    api::SetOverrideRequest mixed = overrideBody("orders.void", "allow");
    mixed.limits = api::LimitsView{};
    // An amount is not among the limits voiding accepts and is dropped without an error, while the
    // 30 minutes are kept: two limits sent, one stored.
    mixed.limits->maxAmount = api::Piastres(100);
    mixed.limits->maxAgeMinutes = 30;
    mixed.reason = QStringLiteral("   ");
    (void)answerOf(service.api.authz().setOverride(salma, mixed));
    MockRows rows = overridesOf(service, salma, "orders.void");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(json::serialize(rows[0]->at("limits")), R"({"max_age_minutes":30})");
    EXPECT_EQ(rows[0]->at("reason").as_string(), "") << "blanks are an empty reason, not none";

    // Nothing accepted: an empty map, shown as empty limits and still a limit to the explanation.
    api::SetOverrideRequest refused = overrideBody("orders.void", "allow");
    refused.limits = api::LimitsView{};
    refused.limits->maxAmount = api::Piastres(100);
    const api::UserAccess access = answerOf(service.api.authz().setOverride(salma, refused));
    rows = overridesOf(service, salma, "orders.void");
    // Still one row: the second allow for the same scope replaced the first, so the 30 minutes are
    // gone as well.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(json::serialize(rows[0]->at("limits")), "{}");
    const api::CapabilityAccess *voiding = capabilityIn(access, "orders.void");
    ASSERT_TRUE(voiding && voiding->limits);
    EXPECT_FALSE(voiding->limits->maxAmount || voiding->limits->maxAgeMinutes
                 || voiding->limits->own);
    const api::Explanation why
        = answerOf(service.api.authz().explain(salma, QStringLiteral("orders.void")));
    EXPECT_EQ(stepKinds(why),
              (QStringList{QStringLiteral("assignment"), QStringLiteral("override_allow"),
                           QStringLiteral("limit")}));
}

TEST(AdminAccessTest, AssignmentRefusalsComeBeforeAnyWrite)
{
    // A custom role of another tenant is no role of this one.
    const auto foreignRole = [](const AdminService &service) {
        // Written straight into the table, past the service. The role exists and has the kind
        // teller, like the system role used below, so the organisation is what makes it unknown to
        // Oakrun's owner.
        service.db()
            .table(QStringLiteral("roles"))
            .put(json::object{
                {"id", "teyvo-cashier"},
                {"org_id", jsonString(AdminSeed::teyvoOrg())},
                {"kind", "teller"},
                {"is_system", false},
                {"name_en", "Teyvo cashier"},
                {"name_ar", "كاشير"},
                {"grants", json::array{json::object{{"capability", "refunds.create"}}}}});
    };
    // Here the person is a short name that the loop turns into an id with SeedIds::user; "nobody"
    // gives an id that belongs to no user.
    struct Case
    {
        const char *what;
        Persona persona;
        const char *person;
        api::SetAssignmentsRequest body;
        int status;
        QString error;
    };
    const QString teller = systemRoleId(u"teller");
    const QList<QString> zamalek{SeedIds::zamalek()};
    const Case cases[] = {
        {"a caller without the edit capability", Persona::Limited, "salma",
         assignments({assignment(teller, true)}), 403, QString()},
        {"nobody", Persona::Owner, "nobody", assignments({assignment(teller, true)}), 404,
         QStringLiteral("Not found: User not found")},
        {"no role at all", Persona::Owner, "salma", assignments({}), 400,
         QStringLiteral("Bad request: A person needs at least one role")},
        {"an unknown role", Persona::Owner, "salma",
         assignments({assignment(teller, true), assignment(QStringLiteral("no-role"), true)}), 400,
         QStringLiteral("Bad request: Unknown role")},
        {"another tenant's custom role", Persona::Owner, "salma",
         assignments({assignment(QStringLiteral("teyvo-cashier"), true)}), 400,
         QStringLiteral("Bad request: Unknown role")},
        {"no branches and not all of them", Persona::Owner, "salma",
         assignments({assignment(teller, false, QList<QString>{})}), 400,
         QStringLiteral("Bad request: Choose the branches, or all branches")},
        // Every listed branch is checked, even when all branches are covered.
        {"a branch of another tenant", Persona::Owner, "salma",
         assignments({assignment(teller, true, QList<QString>{AdminSeed::gardenCity()})}), 400,
         QStringLiteral("Bad request: Unknown branch")},
        {"a manager giving a manager's role", Persona::Manager, "salma",
         assignments({assignment(systemRoleId(u"branch_manager"), false, zamalek)}), 403,
         QStringLiteral("Forbidden: You can only change people whose role is below yours")},
        {"a manager changing another manager", Persona::Manager, "dina",
         assignments({assignment(teller, false, zamalek)}), 403,
         QStringLiteral("Forbidden: You can only change people whose role is below yours")},
        {"a manager changing an owner", Persona::Manager, "layla",
         assignments({assignment(teller, false, zamalek)}), 403,
         QStringLiteral("Forbidden: Only an owner can change an owner's access")},
        {"one's own roles", Persona::Owner, "layla",
         assignments({assignment(systemRoleId(u"org_admin"), true)}), 403,
         QStringLiteral("Forbidden: You cannot change your own access")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const AdminService service(c.persona);
        foreignRole(service);
        const std::string before = tableText(service, "role_assignments");
        const api::ApiException failure = failureOf(service.api.authz().setAssignments(
            SeedIds::user(QString::fromLatin1(c.person)), c.body));
        EXPECT_EQ(failure.status(), c.status) << failure.message().toStdString();
        if (!c.error.isEmpty()) {
            EXPECT_EQ(failure.message(), c.error);
        }
        // In the unknown-role case the first assignment is valid and the second is not. An
        // unchanged table shows that the whole list is checked before the first row is written.
        EXPECT_EQ(tableText(service, "role_assignments"), before);
    }
}

TEST(AdminAccessTest, AssignmentsAreReplacedWhole)
{
    const AdminService service(Persona::Owner);
    const QString salma = SeedIds::user(u"salma");
    // An owner may hand out any kind, an owner's included; all branches drop the listed ones.
    const api::UserAccess answer = answerOf(service.api.authz().setAssignments(
        salma, assignments({assignment(systemRoleId(u"org_admin"), true,
                                       QList<QString>{SeedIds::zamalek()}),
                            assignment(RolesSeed::seniorCashier(), false,
                                       QList<QString>{SeedIds::maadi(), SeedIds::zamalek()})})));
    const MockRows stored = service.db()
                                .table(QStringLiteral("role_assignments"))
                                .where([&](const json::object &row) {
                                    return row.at("user_id").as_string() == salma.toStdString();
                                });
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]->at("kind").as_string(), "org_admin");
    EXPECT_TRUE(stored[0]->at("all_branches").as_bool());
    EXPECT_TRUE(stored[0]->at("branch_ids").as_array().empty());
    // The row takes the kind of the custom role, teller, while the answer below still identifies
    // the role itself by its id.
    EXPECT_EQ(stored[1]->at("kind").as_string(), "teller");
    EXPECT_EQ(stored[1]->at("branch_ids").as_array().size(), 2u);
    EXPECT_FALSE(stored[1]->contains("created_at"));

    ASSERT_EQ(answer.assignments.size(), 2);
    EXPECT_EQ(answer.assignments[1].roleId, RolesSeed::seniorCashier());
    // Assignments are not set at one branch, so the answer has no branch, unlike that of
    // setOverride with a branch.
    EXPECT_FALSE(answer.branchId);
    // The person's row keeps deciding ownership, whatever the roles say.
    EXPECT_FALSE(answer.isOwner);
    const api::UserAccess again = answerOf(service.api.authz().userAccess(salma, std::nullopt));
    EXPECT_EQ(again.assignments.size(), 2);

    // A manager may give roles of the lowest seniority to the people below them.
    const AdminService managed(Persona::Manager);
    // Sent through a service of its own: above, Salma was given an owner's kind of role, which is
    // not below a manager's.
    const api::UserAccess given = answerOf(managed.api.authz().setAssignments(
        salma, assignments({assignment(systemRoleId(u"waiter"), false,
                                       QList<QString>{SeedIds::zamalek()})})));
    ASSERT_EQ(given.assignments.size(), 1);
    EXPECT_EQ(given.assignments[0].kind, QStringLiteral("waiter"));
}

TEST(AdminAccessTest, TheLastActiveOwnerKeepsAnOwnersRole)
{
    const AdminService service;
    const QString layla = SeedIds::user(u"layla");
    const auto tellerOnly = assignments(
        {assignment(systemRoleId(u"teller"), false, QList<QString>{SeedIds::maadi()})});
    // The platform may change an owner, but not take the organisation's last owner away.
    service.actAs(Persona::Platform);
    // Built by hand to add the header that names the organisation for the platform caller. The
    // same object is sent again after the second owner exists, so the two outcomes differ by the
    // data alone.
    api::ApiRequest r = request("PUT", QStringLiteral("/authz/users/") + layla + "/assignments",
                                tellerOnly.toJson());
    r.headers.insert(QStringLiteral("X-Org-Id"), SeedIds::oakrunOrg());
    const std::string before = tableText(service, "role_assignments");
    const MockResponse refused = service.respond(r);
    // The refusal is a conflict with the present state rather than a missing right, which is why
    // the same request can succeed later.
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(bodyOf(refused).at("error").as_string(),
              "Conflict: This is the organization's last active owner. Add another owner first.");
    EXPECT_EQ(tableText(service, "role_assignments"), before);

    // With a second active owner it goes through, and the row still makes her an owner.
    addSecondOwner(service);
    service.actAs(Persona::Platform);
    const MockResponse done = service.respond(r);
    ASSERT_EQ(done.status, 200) << done.text().toStdString();
    const json::object access = bodyOf(done);
    // Owner by her row although her one remaining assignment is a teller's, so ownership must not
    // be worked out from the assignments.
    EXPECT_TRUE(access.at("is_owner").as_bool());
    ASSERT_EQ(access.at("assignments").as_array().size(), 1u);
    EXPECT_EQ(access.at("assignments").as_array()[0].at("kind").as_string(), "teller");
}

TEST(AdminAccessTest, ExplanationsWeighTheFactsInOrder)
{
    const AdminService service(Persona::Owner);
    // One question and its expected reasoning. Steps are compared in order, and effective and
    // askManager are checked beside them, because a step can be listed without deciding the
    // outcome.
    struct Case
    {
        const char *what;
        const char *person;
        const char *capability;
        // Without a branch the question is about the person in general, and an override bound to a
        // branch is then listed without deciding: Youssef's deny at Zamalek gives effective true.
        std::optional<QString> branch;
        QStringList steps;
        bool effective;
        // True needs both a capability that is not held and a policy that lets a manager approve
        // it. Karim's case is not effective either, yet stays false.
        bool askManager;
    };
    const QString zamalek = SeedIds::zamalek();
    const Case cases[] = {
        // The seeded deny decides at Zamalek; the policy lets a manager approve voiding. The
        // deny is the reason: no "not held" step claims that nothing gives it.
        {"a branch deny where it holds",
         "youssef",
         "orders.void",
         zamalek,
         {"assignment", "override_deny", "ask_manager"},
         false,
         true},
        {"a branch deny elsewhere",
         "youssef",
         "orders.void",
         std::nullopt,
         {"assignment", "override_deny"},
         true,
         false},
        {"an allow with limits",
         "hassan",
         "refunds.create",
         SeedIds::maadi(),
         {"assignment", "override_allow", "limit"},
         true,
         false},
        {"an always-on capability", "salma", "orders.read", std::nullopt, {"core"}, true, false},
        {"what only owners hold, for a manager",
         "karim",
         "staff.permissions.edit",
         std::nullopt,
         {"assignment", "not_held"},
         false,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const api::Explanation why
            = answerOf(service.api.authz().explain(SeedIds::user(QString::fromLatin1(c.person)),
                                                   QString::fromLatin1(c.capability), c.branch));
        EXPECT_EQ(stepKinds(why), c.steps);
        EXPECT_EQ(why.effective, c.effective);
        EXPECT_EQ(why.askManager, c.askManager);
        EXPECT_EQ(why.capability, QString::fromLatin1(c.capability));
        EXPECT_FALSE(why.labelEn.isEmpty());
        EXPECT_FALSE(why.labelAr.isEmpty());
    }

    // At a branch no assignment covers, the role is listed but does not apply; the deny step
    // names its own branch.
    const api::Explanation voiding = answerOf(service.api.authz().explain(
        SeedIds::user(u"youssef"), QStringLiteral("orders.void"), SeedIds::maadi()));
    // Compare with the first case: at Zamalek the deny is the reason and not_held is absent, while
    // at Maadi the deny does not reach and the teller role does not apply, so nothing gives the
    // capability and not_held closes the list.
    EXPECT_EQ(stepKinds(voiding),
              (QStringList{QStringLiteral("assignment"), QStringLiteral("override_deny"),
                           QStringLiteral("ask_manager"), QStringLiteral("not_held")}));
    ASSERT_EQ(voiding.steps.size(), 4);
    EXPECT_EQ(voiding.steps[0].roleName, roleKindName(u"teller", false));
    EXPECT_EQ(voiding.steps[0].roleNameAr, roleKindName(u"teller", true));
    EXPECT_EQ(voiding.steps[0].appliesHere, false) << "Youssef works at Zamalek only";
    // Two separate facts: the role contains voiding, and it does not cover Maadi. Reading grants
    // alone would give the wrong outcome.
    EXPECT_EQ(voiding.steps[0].grants, true);
    // Zamalek, where the deny was set, and not Maadi, which was asked about.
    EXPECT_EQ(voiding.steps[1].branchId, zamalek);
    EXPECT_FALSE(voiding.steps[0].branchId);
    EXPECT_FALSE(voiding.effective);
}

TEST(AdminAccessTest, ExplanationsOfOwnersAndInactivePeople)
{
    const AdminService service(Persona::Platform);
    // Done before Layla is switched off below, so that she is not the last active owner by then.
    addSecondOwner(service);
    service.actAs(Persona::Owner);
    const api::Explanation owner = answerOf(service.api.authz().explain(
        SeedIds::user(u"layla"), QStringLiteral("staff.permissions.edit"), std::nullopt));
    EXPECT_TRUE(owner.effective);
    // Ownership comes before the roles, and the protected mark comes last, for a capability that a
    // manager does not hold in the cases above.
    EXPECT_EQ(stepKinds(owner), (QStringList{QStringLiteral("owner"), QStringLiteral("assignment"),
                                             QStringLiteral("protected")}));

    // An inactive teller holds nothing, though the role still grants it.
    api::UpdateUserRequest off;
    off.isActive = false;
    (void)answerOf(service.api.users().updateUser(SeedIds::user(u"mostafa"), off));
    const api::Explanation inactive = answerOf(service.api.authz().explain(
        SeedIds::user(u"mostafa"), QStringLiteral("orders.create"), std::nullopt));
    EXPECT_FALSE(inactive.effective);
    // Inactivity is stated first because it overrides what follows: the role grants orders.create,
    // and still the result is not_held.
    EXPECT_EQ(stepKinds(inactive),
              (QStringList{QStringLiteral("inactive"), QStringLiteral("assignment"),
                           QStringLiteral("not_held")}));
    ASSERT_EQ(inactive.steps.size(), 3);
    EXPECT_EQ(inactive.steps[1].grants, true);

    // An inactive owner: the owner facts are listed, yet nothing is held.
    api::UpdateUserRequest ownerOff;
    ownerOff.isActive = false;
    service.actAs(Persona::Platform);
    api::ApiRequest r
        = request("PATCH", QStringLiteral("/users/") + SeedIds::user(u"layla"), ownerOff.toJson());
    ASSERT_EQ(service.respond(r).status, 200);
    // Back to Layla, who is now inactive and asks about herself; the explanation is still given
    // instead of a refusal.
    service.actAs(Persona::Owner);
    const api::Explanation gone = answerOf(service.api.authz().explain(
        SeedIds::user(u"layla"), QStringLiteral("orders.create"), std::nullopt));
    EXPECT_FALSE(gone.effective);
    EXPECT_EQ(stepKinds(gone).first(), QStringLiteral("inactive"));
    EXPECT_EQ(stepKinds(gone)[1], QStringLiteral("owner"));
    EXPECT_EQ(stepKinds(gone).last(), QStringLiteral("not_held"));
}

TEST(AdminAccessTest, AskManagerFollowsThePersonsOwnOrganisation)
{
    const AdminService service(Persona::Owner);
    MockTable &policy = service.db().table(QStringLiteral("authz_policy"));
    // Only another tenant's policy lets a manager approve the discount for Oakrun's teller.
    policy.removeWhere([](const json::object &row) {
        // Existing rows for this capability go first, whichever tenant they belong to, so the rows
        // inserted below are the sole source of the policy.
        return row.at("capability").as_string() == "orders.discount.manual_percent";
    });
    policy.insert(json::object{{"org_id", jsonString(AdminSeed::teyvoOrg())},
                               {"capability", "orders.discount.manual_percent"},
                               {"ask_manager", true}},
                  false);
    const QString salma = SeedIds::user(u"salma");
    (void)answerOf(service.api.authz().setOverride(
        salma, overrideBody("orders.discount.manual_percent", "deny")));
    const api::Explanation why = answerOf(
        service.api.authz().explain(salma, QStringLiteral("orders.discount.manual_percent")));
    // Not being held is the precondition for asking a manager, so with this established the false
    // below can be put down to the policy's tenant.
    EXPECT_FALSE(why.effective);
    EXPECT_FALSE(why.askManager);
    EXPECT_FALSE(stepKinds(why).contains(QStringLiteral("ask_manager")));

    // A policy row of a row without an organisation is the first tenant's.
    policy.insert(
        json::object{{"capability", "orders.discount.manual_percent"}, {"ask_manager", true}},
        false);
    const api::Explanation asked = answerOf(
        service.api.authz().explain(salma, QStringLiteral("orders.discount.manual_percent")));
    // The deny and the other tenant's row are still in place, so the added row alone turns the
    // answer from false to true.
    EXPECT_TRUE(asked.askManager);
}

TEST(AdminAccessTest, ExplanationRequestChecks)
{
    // This persona is Nada, a caller without the read capability, which is what sets the question
    // about herself apart from the one about Ali.
    const AdminService service(Persona::Limited);
    const auto explain
        = [&](const std::optional<QString> &user, const std::optional<QString> &capability) {
              // A raw request, so that a parameter can be left out altogether; the typed call
              // takes both. nullopt leaves the parameter out, whereas an empty QString sends it
              // with an empty value.
              api::ApiRequest r = request("GET", QStringLiteral("/authz/explain"));
              if (user)
                  r.query.set(QStringLiteral("user_id"), {*user});
              if (capability)
                  r.query.set(QStringLiteral("capability"), {*capability});
              return service.respond(std::move(r));
          };
    struct Case
    {
        const char *what;
        std::optional<QString> user;
        std::optional<QString> capability;
        int status;
        std::string error;
    };
    const QString self = SeedIds::user(u"nada");
    const Case cases[] = {
        {"no capability", self, std::nullopt, 400,
         "Bad request: Query deserialize error: missing field `user_id`"},
        {"an empty person", QString(), QStringLiteral("orders.void"), 400,
         "Bad request: Query deserialize error: missing field `user_id`"},
        {"someone else without the read capability", SeedIds::user(u"ali"),
         QStringLiteral("orders.void"), 403, ""},
        {"an unknown capability of oneself", self, QStringLiteral("orders.teleport"), 400,
         "Bad request: Unknown capability"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const MockResponse answer = explain(c.user, c.capability);
        // An empty person is answered like an absent parameter, and both cases expect the same
        // text, whichever of the two is the one that lacks a value.
        EXPECT_EQ(answer.status, c.status) << answer.text().toStdString();
        if (!c.error.empty()) {
            EXPECT_EQ(bodyOf(answer).at("error").as_string(), c.error);
        }
    }
    // One's own explanation needs no capability, legacy keys included.
    const MockResponse own = explain(self, QStringLiteral("platform.orgs.create"));
    ASSERT_EQ(own.status, 200) << own.text().toStdString();
    // The 200 means that the question was allowed; the answer itself is no, as Nada does not hold
    // the capability.
    EXPECT_FALSE(bodyOf(own).at("effective").as_bool());
}

} // namespace
} // namespace velto::mock::admin
