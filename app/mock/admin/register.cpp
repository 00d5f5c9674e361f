/*
 * Joins the administration area to the demo service. registerAdminMocks fills the base and
 * administration rows first and then attaches the answers area by area, all on the one server and
 * database it is given. adminDemo wraps that function in a MockRegistrar together with the names
 * of the area's tables, and adds the editor fallbacks when it is given the catalogue rules.
 */
#include "mock/admin/register.h"

#include "mock/admin/base_rows.h"
#include "mock/admin/branches_mock.h"
#include "mock/admin/devices_mock.h"
#include "mock/admin/kitchen_mock.h"
#include "mock/admin/onboarding_mock.h"
#include "mock/admin/orgs_mock.h"
#include "mock/admin/plan_mock.h"
#include "mock/admin/review_mock.h"
#include "mock/admin/roles_mock.h"
#include "mock/admin/seed.h"
#include "mock/admin/session_mock.h"
#include "mock/admin/users.h"

namespace velto::mock::admin {

void registerAdminMocks(MockServer &server, MockDb &db)
{
    // The administration seed only adds to the demo tenants' own rows.
    loadBaseTenantRows(db);
    // registerRolesMocks calls loadAdminSeed again, but that second call finds the devices table
    // and returns without adding rows.
    loadAdminSeed(db);
    registerOrgsMocks(server, db);
    registerUsersMocks(server, db);
    registerBranchesMocks(server, db);
    registerOnboardingMocks(server, db);
    registerDevicesMocks(server, db);
    registerRolesMocks(server, db);
    registerReviewMocks(server, db);
    // After the devices answers, whose set-up code route it leaves in place.
    registerBranchSetupMocks(server, db);
    registerKitchenMocks(server, db);
    registerSessionMocks(server, db);
}

MockRegistrar adminDemo(std::shared_ptr<state::CatalogPort> rules)
{
    MockRegistrar registrar;
    registrar.areaId = QStringLiteral("admin");
    // Nothing ties this list to the seeds, so a table that a new seed in this area fills has to be
    // added by hand.
    registrar.tables = {
        QStringLiteral("activation_codes"),
        QStringLiteral("authz_policy"),
        QStringLiteral("branch_device_slots"),
        QStringLiteral("branch_plan_versions"),
        QStringLiteral("branch_printers"),
        QStringLiteral("branches"),
        QStringLiteral("category_station_routes"),
        QStringLiteral("client_versions"),
        QStringLiteral("devices"),
        QStringLiteral("employees"),
        QStringLiteral("kitchen_routing_modes"),
        QStringLiteral("kitchen_station_printers"),
        QStringLiteral("kitchen_station_screens"),
        QStringLiteral("kitchen_stations"),
        QStringLiteral("kitchen_ticket_items"),
        QStringLiteral("menu_item_station_routes"),
        QStringLiteral("org_templates"),
        QStringLiteral("orgs"),
        QStringLiteral("replay_flags"),
        QStringLiteral("role_assignments"),
        QStringLiteral("roles"),
        QStringLiteral("user_branches"),
        QStringLiteral("user_overrides"),
        QStringLiteral("user_pins"),
        QStringLiteral("users"),
    };
    registrar.answers = registerAdminMocks;
    // Without rules no fallback is set. The closure takes over the shared pointer and so keeps the
    // rules alive for as long as the closure itself lives.
    if (rules)
        registrar.fallbacks = [rules = std::move(rules)](MockServer &server, MockDb &db) {
            registerEditorFallbacks(server, db, rules);
        };
    return registrar;
}

} // namespace velto::mock::admin
