// The administration writes (people, roles and access, organisations, branches, devices, the
// branch plan, onboarding) against every read that shows what they change, the administration's
// own and the other areas' and the app's that show the same records.
#include "stale_table.h"

#include "admin/data/branch_form.h"
#include "admin/data/devices_queries.h"
#include "admin/data/onboarding_steps.h"
#include "admin/data/orgs_queries.h"
#include "admin/data/plan_queries.h"
#include "admin/data/roles_queries.h"
#include "admin/data/users_queries.h"
#include "admin/onboarding_refresh.h"
#include "menu/data/menu_queries.h"
#include "reports/data/fin_inventory.h"
#include "settings/data/brand.h"
#include "settings/data/payment_methods.h"
#include "settings/data/qr.h"
#include "shell/services.h"

#include "state/catalog/ingredients.h"
#include "state/data/session_info.h"
#include "state/modules/state.h"
#include "state/scope/state.h"
#include "state/session/state.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

// A platform user: the organisation picker lists organisations only for one.
state::SessionInfo adminStaleSession()
{
    // The ids here have to agree with the keys used in the test: "me" is the key given to
    // platformOrgsProvider, and "o1" is the organisation that the reads and the rows are written
    // for.
    state::SessionInfo session;
    session.user.id = QStringLiteral("me");
    session.user.role = QStringLiteral("super_admin");
    session.user.orgId = QStringLiteral("o1");
    return session;
}

// Works in three steps: each read is declared once with a label, its request path and its
// provider; a table then sets each write against those reads; expectRows runs the table with a
// set-up that signs in the session above.
TEST(AdminStaleReads, EachWriteReloadsTheReadsItChanges)
{
    namespace st = stale_table;
    // These ids also stand as plain text in the paths below: "o1" gives /orgs/o1, "b1" gives
    // /branches/b1/qr and "u1" gives /users/u1/branches. Changing one here means changing those
    // paths, and the lambdas that repeat the id, along with it.
    const QString org = QStringLiteral("o1");
    const QString branch = QStringLiteral("b1");
    const QString user = QStringLiteral("u1");

    const st::Read users
        = st::read("the organisation's users", "/users", admin::usersListProvider(org));
    const st::Read userBranches
        = st::read("a person's branches", "/users/u1/branches", admin::userBranchesProvider(user));
    // The key has two parts and the first is left empty; only the person's id shows in the path,
    // /authz/users/u1.
    const st::Read userAccess = st::read("a person's access", "/authz/users/u1",
                                         admin::userAccessProvider({std::nullopt, user}));
    const st::Read roles
        = st::read("the roles and their members", "/authz/roles", admin::accessRolesProvider);
    const st::Read policy
        = st::read("the ask-manager policy", "/authz/policy", admin::rolesPolicyProvider);
    const st::Read flags
        = st::read("the replay flags", "/authz/flags", admin::reviewFlagsProvider(false));
    const st::Read adminBranches
        = st::read("the branches page", "/branches", admin::adminBranchesProvider(org));
    // Same path as the branches page but another provider, and this one takes no organisation. The
    // two are separate reads, so a branch write has to reach both.
    const st::Read scopeBranches
        = st::read("the scope's branches", "/branches", state::branchesProvider);
    // Keyed by the signed-in user's id, "me", not by an organisation; it matches the id in
    // adminStaleSession.
    const st::Read platformOrgs = st::read("the organisations page", "/orgs",
                                           admin::platformOrgsProvider(QStringLiteral("me")));
    const st::Read pickerOrgs = st::read("the organisation picker", "/orgs", state::orgsProvider);
    // Takes no id, yet its path names o1, the organisation the session carries. The onboarding's
    // organisation and the brand settings share this path, but each has its own provider and is
    // listed by itself in the rows.
    const st::Read currentOrg
        = st::read("the chosen organisation", "/orgs/o1", state::currentOrgProvider);
    // The path lies outside /orgs, unlike the other organisation reads, yet the rows for an
    // organisation edited and for a profile set in the onboarding both expect this read to change.
    const st::Read sidebarBrand
        = st::read("the sidebar's brand", "/public/orgs/brand", shell::publicBrandProvider);
    const st::Read onboardingOrg
        = st::read("the onboarding's organisation", "/orgs/o1", admin::onbOrgProvider(org));
    const st::Read onboarding = st::read("the onboarding progress", "/orgs/o1/onboarding",
                                         state::onboardingStatusProvider(org));
    const st::Read brand
        = st::read("the brand settings", "/orgs/o1", settings::orgBrandProvider(org));
    const st::Read devices = st::read("the devices", "/devices", admin::devicesListProvider(org));
    // The path sits below /devices, but the two reads are told apart: issuing an activation code
    // lists the codes as changed and the devices as untouched, while a set-up code for a slot
    // changes both.
    const st::Read codes = st::read("the activation codes", "/devices/activation-codes",
                                    admin::activationCodesProvider(org));
    const st::Read planVersions = st::read("the plan's versions", "/branch-plan/versions",
                                           admin::planVersionsProvider(branch));
    // Not only a matter of plan editing: the rows for a device saved and for a menu item saved
    // both expect this read to change.
    const st::Read plan
        = st::read("a branch's plan", "/branch-plan", admin::branchPlanProvider(branch));
    const st::Read methodUsers
        = st::read("the payment methods' tellers", "/users", settings::pmUsersProvider(org));
    // Keyed by the branch, where the devices page above is keyed by the organisation, though both
    // paths are /devices. A device write must reach both.
    const st::Read methodDevices
        = st::read("the payment methods' devices", "/devices", settings::pmDevicesProvider(branch));
    // The key needs both the branch's id and the kind; together they stand for the read at
    // /branches/b1/qr, which the branch row expects to change.
    settings::QrCodeKey branchCode;
    branchCode.id = branch;
    branchCode.kind = settings::QrKind::BranchOrder;
    const st::Read qr
        = st::read("a branch's QR code", "/branches/b1/qr", settings::qrCodeProvider(branchCode));
    const st::Read decisionUsers
        = st::read("the insights' deciders", "/users", reports::finUsersProvider(org));

    // Each row holds a label, the write, the reads it must reload and some reads it must leave
    // alone. An override on a person, for example, reloads userAccess but not users or roles. The
    // second list guards against marking too much. A read in neither list is not claimed either
    // way: the row for a person given a branch names users but not methodUsers. The lists hold
    // addresses of the reads above, so those have to outlive the table.
    const std::vector<st::Row> rows = {
        // A person's name and role are in their access; their role in the roles' head counts.
        {"a person added, edited or removed",
         st::marks(admin::userWriteStale()),
         {&users, &userBranches, &userAccess, &roles, &methodUsers, &decisionUsers, &onboarding},
         {&adminBranches, &devices, &policy}},
        {"a person given or taken a branch",
         st::marks(admin::stale::users()),
         {&userBranches, &users},
         {&roles, &adminBranches}},
        {"an override set on a person",
         st::marks(admin::stale::userAccess(user)),
         {&userAccess},
         {&users, &roles}},
        {"a person's roles set",
         st::runs(QStringLiteral("PUT /authz/users/u1/assignments"),
                  R"({"assignments":[],"can_edit":true,"capabilities":[],"is_owner":false,)"
                  R"("name":"Mona","user_id":"u1"})",
                  [](platform::ProviderContainer &container) {
                      // The lambda captures nothing, so it repeats "u1" instead of using the user
                      // variable. The id has to match the PUT path above and the key of
                      // userAccess; the empty braces pass no roles.
                      return admin::setUserAssignments(container, QStringLiteral("u1"), {});
                  }),
         {&userAccess, &roles},
         {&users, &policy}},
        // A role's grants and names are what a person's access is made of.
        {"a role saved, granted or removed",
         st::marks(admin::stale::roles()),
         {&roles, &userAccess},
         {&users, &policy}},
        {"the ask-manager policy changed",
         st::marks(admin::stale::policy()),
         {&policy},
         {&roles, &userAccess}},
        {"a replay flag reviewed",
         st::marks({QStringLiteral("/authz/flags")}),
         {&flags},
         {&roles, &userAccess}},
        // The organisation picker, the chosen organisation (its tax, zone and logo) and the
        // sidebar's brand show the records the organisations page edits.
        {"an organisation provisioned, edited, given a logo or removed",
         st::marks(admin::stale::orgs()),
         {&platformOrgs, &pickerOrgs, &currentOrg, &sidebarBrand, &onboardingOrg, &onboarding,
          &brand},
         {&adminBranches, &users}},
        // A person's branches carry each branch's name.
        {"a branch added, edited or removed",
         st::marks(admin::stale::branches()),
         {&adminBranches, &scopeBranches, &qr, &userBranches, &onboarding},
         {&users, &devices, &platformOrgs}},
        {"a device saved or retired",
         st::marks(admin::stale::devices()),
         {&devices, &codes, &methodDevices, &plan},
         {&users, &adminBranches}},
        {"an activation code issued or revoked",
         st::marks(admin::stale::activationCodes()),
         {&codes},
         {&devices, &methodDevices}},
        {"a set-up code issued for a slot",
         st::marks(admin::stale::setupCode()),
         {&devices, &codes},
         {&planVersions, &users}},
        {"a branch plan saved",
         st::marks(admin::stale::planSaved()),
         {&planVersions},
         {&devices, &adminBranches}},
        // The onboarding counts what each step asks for (the people and branches above too),
        // wherever it was added.
        {"a payment method saved or switched",
         st::marks(settings::stale::paymentMethods()),
         {&onboarding},
         {&onboardingOrg, &platformOrgs}},
        {"a logo uploaded on the brand page",
         st::marks(settings::stale::orgBrand(org)),
         {&onboarding, &onboardingOrg},
         {&platformOrgs}},
        {"a menu item, category or add-on saved",
         st::marks(menu::stale::catalog()),
         {&onboarding, &plan},
         {&onboardingOrg, &platformOrgs}},
        {"a recipe saved",
         st::marks(menu::stale::recipes()),
         {&onboarding},
         {&onboardingOrg, &platformOrgs}},
        {"an ingredient added on the menu",
         st::marks(state::ingredientsStale(org)),
         {&onboarding},
         {&onboardingOrg, &platformOrgs}},
        // The refreshes an onboarding step runs once it changed something.
        {"an onboarding step done",
         [](pages::testing::AreaFixture &fixture) {
             // The container is looked up when the row runs, not when the table is built, since no
             // fixture has been started at that point. This calls status(), which is expected to
             // reload the progress and leave the organisation itself alone.
             admin::onbRefreshers(*fixture.container, QStringLiteral("o1")).status();
         },
         {&onboarding},
         {&onboardingOrg, &platformOrgs}},
        {"the organisation's profile or logo set in the onboarding",
         [](pages::testing::AreaFixture &fixture) {
             // The counterpart of status(): org() is expected to reload the reads showing this one
             // organisation, but not the organisations page, which an edit made on that page does
             // reload.
             admin::onbRefreshers(*fixture.container, QStringLiteral("o1")).org();
         },
         {&onboardingOrg, &currentOrg, &sidebarBrand, &brand},
         {&platformOrgs, &users}},
    };
    st::expectRows(rows, [](pages::testing::AreaFixture &fixture) {
        // Set before start(), so that the fixture already holds this capability when it starts.
        fixture.capabilities = QList<QString>{QStringLiteral("org.settings.read")};
        // Replaces the session provider's value with the platform user above, which gives the
        // reads that take no id, such as the chosen organisation, a session to work from.
        fixture.start(QStringLiteral("en"), {state::currentSessionProvider.overrideWithValue(
                                                state::SessionValue(adminStaleSession()))});
    });
}

} // namespace
