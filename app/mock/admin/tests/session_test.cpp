/*
 * Checks what a persona sees after sign-in: its profile, capabilities, organisation, modules and
 * branches, and how requests outside its scope are refused. Most calls go through the typed
 * client; the legacy permissions are requested from the server directly and read as JSON. A
 * service keeps its database when actAs switches the persona, so rows added or organisations
 * deleted in a test stay in effect until it ends.
 */
#include "test_support.h"

#include "api/client/auth.h"
#include "api/client/authz.h"
#include "api/client/branches.h"
#include "api/client/orgs.h"
#include "mock/admin/seed.h"
#include "mock/seed_ids.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velto::mock::admin {
namespace {

using namespace velto::mock::admin::testing;
namespace json = boost::json;

// Keeps the order of the reply, so the comparisons also fix the order in which branches are
// listed.
QStringList idsOf(const QList<api::Branch> &branches)
{
    QStringList ids;
    for (const api::Branch &branch : branches)
        ids << branch.id;
    return ids;
}

// A persona without an organisation of its own falls back to Oakrun, because the calls that use
// this need an organisation id in any case.
QString orgOf(Persona persona)
{
    return personaOrgId(persona).value_or(SeedIds::oakrunOrg());
}

// What each persona reaches right after sign-in: its profile, its organisation's modules and the
// branches it works in.
TEST(AdminSessionTest, EveryPersonaReachesItsScope)
{
    // The organisation's whole list: its four selling branches, its warehouse and a closed one.
    const QStringList oakrun{SeedIds::heliopolis(),       SeedIds::maadi(),
                             SeedIds::newCairo(),         SeedIds::zamalek(),
                             AdminSeed::obourWarehouse(), AdminSeed::downtown()};
    struct Row
    {
        Persona persona;
        QStringList branches;
        QStringList modules;
        bool owner;
    };
    const Row rows[] = {
        {Persona::Owner, oakrun, {"pos", "sulvane"}, true},
        {Persona::Manager, {SeedIds::zamalek()}, {"pos", "sulvane"}, false},
        {Persona::Limited, {SeedIds::maadi()}, {"pos", "sulvane"}, false},
        // The platform persona acts on the default organisation when it names none.
        {Persona::Platform, oakrun, {"pos", "sulvane"}, true},
        {Persona::SulvaneOnly, {SeedIds::dokki(), SeedIds::nasrCity()}, {"sulvane"}, true},
        {Persona::Voider, {SeedIds::zamalek()}, {"pos", "sulvane"}, false},
        {Persona::NoOrders, {SeedIds::maadi()}, {"pos", "sulvane"}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(personaName(row.persona).toStdString());
        // A new service for each row keeps one persona's state from reaching the next.
        const AdminService service(row.persona);
        const api::MeResponse me = answerOf(service.api.auth().me());
        EXPECT_EQ(me.user.id, personaUserId(row.persona));
        // This compares with personaOrgId and not orgOf: a persona without an organisation has to
        // be reported without one, even though its requests act on Oakrun.
        EXPECT_EQ(me.user.orgId, personaOrgId(row.persona));
        EXPECT_EQ(me.currencyCode, QStringLiteral("EGP"));

        const api::MyAuthz authz = answerOf(service.api.authz().getMyAuthz());
        EXPECT_EQ(authz.userId, personaUserId(row.persona));
        EXPECT_EQ(authz.owner, row.owner);
        // The platform persona counts as an owner as well, so this flag is what tells it from a
        // real owner.
        EXPECT_EQ(authz.platform, row.persona == Persona::Platform);
        EXPECT_EQ(authz.capabilities.size(),
                  static_cast<qsizetype>(personaCapabilities(row.persona).size()));

        EXPECT_EQ(idsOf(answerOf(service.api.branches().listBranches(orgOf(row.persona)))),
                  row.branches);
        EXPECT_EQ(answerOf(service.api.orgs().getOrgModules(orgOf(row.persona))).modules,
                  row.modules);
    }
}

TEST(AdminSessionTest, OrganisationAndBranchReadsAreRefusedOutsideTheScope)
{
    const AdminService service(Persona::Owner);
    struct Row
    {
        const char *name;
        Persona persona;
        // The endpoints return tasks with different result types. Wrapping each in a Task<void>
        // lets them share one column, and the call starts only when the row is run.
        std::function<QCoro::Task<void>(const api::DashboardApi &)> call;
        int status;
        const char *error;
    };
    // The task is taken by value and moved into the coroutine's frame, so it lives until it has
    // been awaited. The result is thrown away, but an exception still passes through to failureOf.
    // The lambda captures nothing, so its frame doesn't depend on the lambda object.
    const auto drop = [](auto task) -> QCoro::Task<void> { (void)co_await std::move(task); };
    const Row rows[] = {
        {"another tenant's organisation", Persona::Owner,
         [&](const api::DashboardApi &a) { return drop(a.orgs().getOrg(SeedIds::quarrowOrg())); },
         403, "Forbidden: Access to this org is not allowed"},
        {"another tenant's branches", Persona::Owner,
         [&](const api::DashboardApi &a) {
             return drop(a.branches().listBranches(SeedIds::quarrowOrg()));
         },
         403, "Forbidden: Access to this org is not allowed"},
        {"a branch of the own tenant the persona is not assigned to", Persona::Manager,
         [&](const api::DashboardApi &a) { return drop(a.branches().getBranch(SeedIds::maadi())); },
         403, "Forbidden: Not assigned to this branch"},
        {"a branch nobody has", Persona::Owner,
         [&](const api::DashboardApi &a) {
             // An id that matches no branch gives 404, while the existing branch in the row above
             // gives 403.
             return drop(a.branches().getBranch(QStringLiteral("missing")));
         },
         404, "Not found: Branch not found"},
        {"the onboarding status without the settings capability", Persona::Manager,
         [&](const api::DashboardApi &a) {
             return drop(a.orgs().getOnboarding(SeedIds::oakrunOrg()));
         },
         403, "Forbidden: You don't have permission to do this: "},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        service.actAs(row.persona);
        const api::ApiException failure = failureOf(row.call(service.api));
        EXPECT_EQ(failure.status(), row.status);
        // The permission message goes on after its colon, so the table holds just the start and
        // the check compares prefixes.
        EXPECT_TRUE(failure.message().startsWith(QString::fromUtf8(row.error)))
            << failure.message().toStdString();
        // Dereferencing an empty optional is undefined, so the test stops here if the refusal
        // carries no details.
        ASSERT_TRUE(failure.details().has_value());
        EXPECT_EQ(failure.details()->begin()->key(), "error");
    }
}

TEST(AdminSessionTest, PlatformReadsAnyTenantAndADeletedOneIsGone)
{
    const AdminService service(Persona::Platform);
    EXPECT_EQ(answerOf(service.api.orgs().getOrg(AdminSeed::teyvoOrg())).name,
              QStringLiteral("Teyvo Bistro"));
    EXPECT_EQ(idsOf(answerOf(service.api.branches().listBranches(AdminSeed::teyvoOrg()))),
              QStringList{AdminSeed::gardenCity()});
    // The reads above must come first. After the deletion even the platform persona, which may
    // read other tenants, gets 404.
    answerOf(service.api.orgs().deleteOrg(AdminSeed::teyvoOrg()));
    const api::ApiException failure = failureOf(service.api.orgs().getOrg(AdminSeed::teyvoOrg()));
    EXPECT_EQ(failure.status(), 404);
    EXPECT_EQ(failure.message(), QStringLiteral("Not found: Org not found"));
}

TEST(AdminSessionTest, AuthorisationAtABranchFollowsTheAssignment)
{
    const AdminService service(Persona::Manager);
    const api::MyAuthz home = answerOf(service.api.authz().getMyAuthz(SeedIds::zamalek()));
    EXPECT_EQ(home.branchId, SeedIds::zamalek());
    EXPECT_TRUE(home.capabilities.contains(QStringLiteral("branches.read")));
    // A branch manager holds nothing at another branch, and nothing in every branch.
    const api::MyAuthz elsewhere = answerOf(service.api.authz().getMyAuthz(SeedIds::maadi()));
    EXPECT_TRUE(elsewhere.capabilities.isEmpty());
    // everywhere holds what applies in every branch, whichever branch was asked about. For a
    // manager it must be present but empty, although home.capabilities isn't, and the assertion
    // tells empty from absent.
    ASSERT_TRUE(home.everywhere.has_value());
    EXPECT_TRUE(home.everywhere->isEmpty());

    service.actAs(Persona::Owner);
    const api::MyAuthz owner = answerOf(service.api.authz().getMyAuthz());
    ASSERT_TRUE(owner.everywhere.has_value());
    EXPECT_EQ(*owner.everywhere, owner.capabilities);
    EXPECT_FALSE(owner.branchId.has_value());
}

TEST(AdminSessionTest, AskManagerListsThePolicyCapabilitiesThePersonLacks)
{
    const AdminService service(Persona::Limited);
    const api::MyAuthz limited = answerOf(service.api.authz().getMyAuthz());
    // The seeded policy lets a manager approve voids, refunds and manual discounts.
    EXPECT_TRUE(limited.askManager.contains(QStringLiteral("orders.void")));
    EXPECT_TRUE(limited.askManager.contains(QStringLiteral("refunds.create")));
    // orders.read isn't among the capabilities the seeded policy opens to approval, so it stays
    // out of the list whether or not the persona holds it.
    EXPECT_FALSE(limited.askManager.contains(QStringLiteral("orders.read")));

    service.actAs(Persona::Owner);
    // An owner lacks none of the policy's capabilities, so there is nothing left to ask a manager
    // for.
    EXPECT_TRUE(answerOf(service.api.authz().getMyAuthz()).askManager.isEmpty());
    // Quarrow has no policy rows.
    service.actAs(Persona::SulvaneOnly);
    EXPECT_TRUE(answerOf(service.api.authz().getMyAuthz()).askManager.isEmpty());
}

TEST(AdminSessionTest, AllowOverrideLimitsReachTheAuthorisation)
{
    const AdminService service(Persona::Limited);
    service.db()
        .table(QStringLiteral("user_overrides"))
        .insert(json::object{{"user_id", jsonString(SeedIds::limited())},
                             {"capability", "orders.read"},
                             {"effect", "allow"},
                             {"branch_id", jsonString(SeedIds::zamalek())},
                             {"limits", json::object{{"max_amount", 5000}}}},
                false);
    // The override is bound to Zamalek, so a question that names no branch must not pick up its
    // limit of 5000.
    EXPECT_TRUE(answerOf(service.api.authz().getMyAuthz()).limits.isEmpty());
    const api::MyAuthz atZamalek = answerOf(service.api.authz().getMyAuthz(SeedIds::zamalek()));
    // Limited is not assigned to Zamalek: nothing held there, so no limits either.
    EXPECT_TRUE(atZamalek.limits.isEmpty());

    // A null branch_id makes the override apply in every branch. The Zamalek row stays in the
    // table, so the 7000 below also shows that its 5000 isn't mixed in.
    service.db()
        .table(QStringLiteral("user_overrides"))
        .insert(json::object{{"user_id", jsonString(SeedIds::limited())},
                             {"capability", "orders.read"},
                             {"effect", "allow"},
                             {"branch_id", nullptr},
                             {"limits", json::object{{"max_amount", 7000}}}},
                false);
    const api::MyAuthz everywhere = answerOf(service.api.authz().getMyAuthz());
    // value() gives a default object for a missing key, so contains is checked first to tell a
    // missing entry from a wrong amount.
    ASSERT_TRUE(everywhere.limits.contains(QStringLiteral("orders.read")));
    EXPECT_EQ(everywhere.limits.value(QStringLiteral("orders.read")).maxAmount,
              api::Piastres(7000));
}

TEST(AdminSessionTest, LegacyPermissionsFollowThePersonasCapabilities)
{
    const AdminService service(Persona::Limited);
    const MockResponse response
        = service.respond(request("GET", QStringLiteral("/auth/permissions")));
    ASSERT_EQ(response.status, 200);
    const json::object body = bodyOf(response);
    // The reply is a list of resource, action and granted. Joining the first two gives one key for
    // each pair, such as branches:read, which the checks can look up.
    std::map<std::string, bool> granted;
    for (const json::value &item : body.at("permissions").as_array()) {
        const json::object &entry = item.as_object();
        granted[std::string(entry.at("resource").as_string()) + ":"
                + std::string(entry.at("action").as_string())]
            = entry.at("granted").as_bool();
    }
    // at() throws for a missing key, so a permission the persona lacks still has to be listed with
    // granted set to false. Leaving it out of the reply would fail the test.
    EXPECT_TRUE(granted.at("branches:read"));
    EXPECT_FALSE(granted.at("orgs:read"));
    EXPECT_FALSE(granted.at("branches:delete"));
}

TEST(AdminSessionTest, OnboardingFallbackGivesTheSeededStatus)
{
    const AdminService service(Persona::Owner);
    // The owner gets an answer to the same request that is refused to the manager in the table of
    // refusals above.
    const api::OnboardingStatus status
        = answerOf(service.api.orgs().getOnboarding(SeedIds::oakrunOrg()));
    EXPECT_TRUE(status.completed);
    EXPECT_EQ(status.orgId, SeedIds::oakrunOrg());
}

} // namespace
} // namespace velto::mock::admin
