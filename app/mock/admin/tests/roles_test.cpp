/*
 * Exercises the role and policy endpoints of the admin mock through the typed client. Each test
 * builds its own AdminService, which ties the server, its database and the client together;
 * answerOf takes the reply of a call that should succeed, failureOf the exception of one that
 * should not. Roles created early in a test are renamed, changed or deleted further down, so the
 * steps inside a test depend on their order.
 */
#include "test_support.h"

#include "api/client/authz.h"
#include "mock/admin/base_rows.h"
#include "mock/admin/roles_mock.h"
#include "mock/seed_ids.h"
#include "state/authz/capability_catalogue.h"

#include <gtest/gtest.h>

namespace velto::mock::admin {
namespace {

using namespace velto::mock::admin::testing;
namespace json = boost::json;

// The Arabic name is fixed and non-empty, so a refusal over names in these tests comes from
// nameEn. A test that wants a copy sets copyFrom afterwards.
api::CreateRoleRequest newRole(const QString &kind, const QString &nameEn)
{
    api::CreateRoleRequest request;
    request.kind = kind;
    request.nameEn = nameEn;
    request.nameAr = QStringLiteral("دور");
    return request;
}

QStringList grantKeys(const api::RoleView &role)
{
    QStringList keys;
    for (const api::GrantView &grant : role.grants)
        keys << grant.capability;
    return keys;
}

QStringList templateOf(const char *kind)
{
    QStringList keys;
    for (const std::string &key : roleTemplate(kind))
        keys << QString::fromStdString(key);
    return keys;
}

// The result points into role.grants, so the role has to outlive it unchanged. Null means the
// capability isn't held, which lets some checks use the pointer as a truth value.
const api::GrantView *grantOf(const api::RoleView &role, const char *capability)
{
    for (const api::GrantView &grant : role.grants) {
        if (grant.capability == QLatin1String(capability))
            return &grant;
    }
    return nullptr;
}

TEST(AdminRolesTest, SeededRolesListSystemOnesFirst)
{
    const AdminService service(Persona::Owner);
    // A second registration is refused and leaves the seeded roles as they are.
    EXPECT_THROW(registerAdminMocks(*service.server, service.db()), MockArgumentError);
    const QList<api::RoleView> roles = answerOf(service.api.authz().listRoles());
    ASSERT_EQ(roles.size(), 7);
    // A kind outside the ranked list (the platform's own) sorts ahead of the owner.
    QStringList kinds;
    // The star marks a role that isn't built in. It tells the custom role of kind teller, last in
    // the list, from the built-in teller in fourth place.
    for (const api::RoleView &role : roles)
        kinds << role.kind + (role.isSystem ? QString() : QStringLiteral("*"));
    EXPECT_EQ(kinds, (QStringList{"super_admin", "org_admin", "branch_manager", "teller", "waiter",
                                  "kitchen", "teller*"}));
    int cashiers = 0;
    for (const api::RoleView &role : roles) {
        if (role.id != RolesSeed::seniorCashier())
            continue;
        ++cashiers;
        EXPECT_EQ(role.members, 0);
        EXPECT_EQ(grantOf(role, "refunds.create")->limits.maxAmount, api::Piastres(100000));
        EXPECT_TRUE(grantOf(role, "orders.void"));
    }
    // The loop skips roles with other ids, so without this count its checks would pass even if the
    // role were absent.
    EXPECT_EQ(cashiers, 1);
    // Members come from the live assignments: eight tellers among the seed people.
    for (const api::RoleView &role : roles) {
        if (role.id == systemRoleId(u"teller")) {
            EXPECT_EQ(role.members, 8);
        }
    }
    // Another tenant sees none of them.
    service.actAs(Persona::SulvaneOnly);
    EXPECT_TRUE(answerOf(service.api.authz().listRoles()).isEmpty());
}

TEST(AdminRolesTest, CreatingRoles)
{
    const AdminService service(Persona::Owner);
    const api::RoleView waiter
        = answerOf(service.api.authz().createRole(newRole("waiter", "Bar staff")));
    EXPECT_EQ(grantKeys(waiter), templateOf("waiter"));
    for (const api::GrantView &grant : waiter.grants)
        EXPECT_EQ(grant.source, QStringLiteral("custom"));
    // The key is the English name in lower case with an underscore for the space, then an
    // underscore and six characters of the id: an id starting 3f9a1c gives bar_staff_3f9a1c.
    EXPECT_EQ(waiter.key, QStringLiteral("bar_staff_") + waiter.id.left(6));
    EXPECT_TRUE(waiter.editable);
    EXPECT_FALSE(waiter.isSystem);
    // A name may be used twice. The id part keeps the keys apart; the name alone would collide
    // here.
    const api::RoleView again
        = answerOf(service.api.authz().createRole(newRole("waiter", "Bar staff")));
    EXPECT_NE(again.key, waiter.key);

    // A copy takes the capabilities, never the limits.
    api::CreateRoleRequest copy = newRole("teller", "Cashier copy");
    // The source caps refunds.create at 100000 piastres, so a limit carried over to the copy would
    // show.
    copy.copyFrom = RolesSeed::seniorCashier();
    const api::RoleView copied = answerOf(service.api.authz().createRole(copy));
    ASSERT_TRUE(grantOf(copied, "refunds.create"));
    EXPECT_FALSE(grantOf(copied, "refunds.create")->limits.maxAmount.has_value());
    EXPECT_TRUE(grantOf(copied, "orders.void"));

    const api::RoleView arabic
        = answerOf(service.api.authz().createRole(newRole("kitchen", "مطبخ")));
    // The Arabic name adds nothing to the name part, which leaves the underscore and the start of
    // the id.
    EXPECT_EQ(arabic.key, QStringLiteral("_") + arabic.id.left(6));

    struct Row
    {
        const char *name;
        api::CreateRoleRequest body;
        const char *error;
    };
    api::CreateRoleRequest missing = newRole("teller", "Lost");
    missing.copyFrom = QStringLiteral("nobody");
    // An n takes one byte in UTF-8, so 81 of them make 81 bytes. Two spaces count as no name.
    const Row rows[] = {
        {"an owner role", newRole("org_admin", "Co-owner"),
         "Bad request: kind must be branch_manager, teller, waiter or kitchen"},
        {"an English name of 81 bytes", newRole("teller", QString(81, QLatin1Char('n'))),
         "Bad request: A role needs an English and an Arabic name"},
        {"a blank name", newRole("teller", QStringLiteral("  ")),
         "Bad request: A role needs an English and an Arabic name"},
        {"a copy of nothing", missing, "Not found: Role not found"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(failureOf(service.api.authz().createRole(row.body)).message(),
                  QString::fromUtf8(row.error));
    }

    // The 81-byte name is fine when renaming.
    api::RenameRoleRequest rename;
    // Creating refuses this length and renaming accepts it, so one length check shared by both
    // would break an expectation here.
    rename.nameEn = QString(81, QLatin1Char('n'));
    EXPECT_EQ(answerOf(service.api.authz().renameRole(waiter.id, rename)).nameEn.size(), 81);
}

TEST(AdminRolesTest, ChangingGrants)
{
    const AdminService service(Persona::Owner);
    const api::RoleView role
        = answerOf(service.api.authz().createRole(newRole("teller", "Evening cashier")));
    api::SetGrantRequest refunds;
    refunds.capability = QStringLiteral("refunds.create");
    refunds.granted = true;
    api::LimitsView limits;
    limits.maxAmount = api::Piastres(20000);
    limits.maxPercent = 10; // not accepted by refunds
    refunds.limits = limits;
    const api::RoleView limited = answerOf(service.api.authz().setRoleGrant(role.id, refunds));
    // The checks rely on the grant just set standing last in the list. The percentage is dropped
    // without an error while the amount is kept.
    EXPECT_EQ(limited.grants.last().capability, QStringLiteral("refunds.create"));
    EXPECT_EQ(limited.grants.last().limits.maxAmount, api::Piastres(20000));
    EXPECT_FALSE(limited.grants.last().limits.maxPercent.has_value());

    // Taking away what the role does not hold changes nothing.
    api::SetGrantRequest absent;
    absent.capability = QStringLiteral("staff.roles.manage");
    EXPECT_EQ(grantKeys(answerOf(service.api.authz().setRoleGrant(role.id, absent))),
              grantKeys(limited));

    struct Row
    {
        const char *name;
        QString role;
        QString capability;
        bool granted;
        const char *error;
    };
    QString coreKey;
    // The key is looked up, not fixed, so the test follows the catalogue: the first entry outside
    // the legacy tier with teller among its core roles.
    for (const state::CapabilityMeta &entry : state::capabilityCatalogue()) {
        if (entry.tier != "legacy"
            && std::find(entry.coreRoles.begin(), entry.coreRoles.end(), "teller")
                   != entry.coreRoles.end()) {
            coreKey = QString::fromStdString(entry.key);
            break;
        }
    }
    ASSERT_FALSE(coreKey.isEmpty());
    // Each row breaks one rule and keeps the rest of the request valid, so the expected message
    // doesn't hang on the order of the checks.
    const Row rows[] = {
        {"an always-on capability", role.id, coreKey, false, ""},
        {"an unknown capability", role.id, QStringLiteral("orders.teleport"), true,
         "Bad request: Unknown capability orders.teleport"},
        {"the owner role", systemRoleId(u"org_admin"), QStringLiteral("orders.read"), true,
         "Conflict: The owner role holds everything and cannot be edited"},
        {"another tenant's role", QStringLiteral("missing"), QStringLiteral("orders.read"), true,
         "Not found: Role not found"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        api::SetGrantRequest body;
        body.capability = row.capability;
        body.granted = row.granted;
        const api::ApiException failure
            = failureOf(service.api.authz().setRoleGrant(row.role, body));
        // The message for an always-on capability contains coreKey, which is known only at run
        // time, so it is put together here.
        const QString expected
            = *row.error ? QString::fromUtf8(row.error)
                         : QStringLiteral("Forbidden: ") + coreKey
                               + QStringLiteral(" is always on for this role and can't be removed");
        EXPECT_EQ(failure.message(), expected);
    }
}

TEST(AdminRolesTest, DeletingRoles)
{
    const AdminService service(Persona::Owner);
    const api::RoleView role
        = answerOf(service.api.authz().createRole(newRole("waiter", "Runner")));
    MockDb &db = service.db();
    db.table(QStringLiteral("role_assignments"))
        .insert(json::object{{"user_id", jsonString(SeedIds::user(u"amr"))},
                             {"role_id", jsonString(role.id)}},
                false);
    EXPECT_EQ(
        failureOf(service.api.authz().deleteRole(role.id)).message(),
        QStringLiteral("Conflict: People still hold this role. Move them to another role first."));
    // Only a deleted person holds it now.
    db.table(QStringLiteral("users"))
        .update(SeedIds::user(u"amr"), json::object{{"deleted_at", "2026-10-08T06:00:00.000Z"}});
    // The assignment row is still there; deleted_at on its user stops it from counting. The role
    // row itself is removed, not marked like the user.
    answerOf(service.api.authz().deleteRole(role.id));
    EXPECT_FALSE(db.table(QStringLiteral("roles")).find(role.id));
    // People are still assigned to this role, yet the refusal is about it being built in, so that
    // check must come before the one for holders.
    EXPECT_EQ(failureOf(service.api.authz().deleteRole(systemRoleId(u"teller"))).message(),
              QStringLiteral("Conflict: Built-in roles cannot be deleted"));
}

TEST(AdminRolesTest, AskManagerPolicy)
{
    const AdminService service(Persona::Limited);
    // Reading needs no capability; every approvable capability is listed.
    const QList<api::PolicyEntry> policy = answerOf(service.api.authz().getPolicy());
    qsizetype approvable = 0;
    for (const state::CapabilityMeta &entry : state::capabilityCatalogue())
        approvable += entry.approvable ? 1 : 0;
    EXPECT_EQ(policy.size(), approvable);
    api::PolicyEntry voids;
    voids.capability = QStringLiteral("orders.void");
    voids.askManager = false;
    EXPECT_EQ(failureOf(service.api.authz().setPolicy(voids)).status(), 403);

    service.actAs(Persona::SulvaneOnly);
    for (const api::PolicyEntry &entry : answerOf(service.api.authz().getPolicy()))
        EXPECT_FALSE(entry.askManager) << entry.capability.toStdString();
    voids.askManager = true;
    // The reply to a change is the whole policy. Wanting false for the other entries catches a
    // change that spills over to a neighbour.
    for (const api::PolicyEntry &entry : answerOf(service.api.authz().setPolicy(voids)))
        EXPECT_EQ(entry.askManager, entry.capability == QLatin1String("orders.void"));

    // This persona has just changed the policy, so the refusal concerns the capability and not the
    // caller's rights.
    api::PolicyEntry notApprovable;
    notApprovable.capability = QStringLiteral("branches.delete");
    EXPECT_EQ(failureOf(service.api.authz().setPolicy(notApprovable)).message(),
              QStringLiteral("Bad request: branches.delete cannot be approved by a manager"));
}

} // namespace
} // namespace velto::mock::admin
