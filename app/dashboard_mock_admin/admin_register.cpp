/*
 * Prepares the administration part of the demo service: it loads the rows first and then registers
 * the handlers by topic. All of them are given the same server and database, so they work on one
 * set of rows.
 */
#include "dashboard_mock_admin/admin_register.h"

#include "dashboard_mock_admin/admin_base_rows.h"
#include "dashboard_mock_admin/admin_branches_mock.h"
#include "dashboard_mock_admin/admin_devices_mock.h"
#include "dashboard_mock_admin/admin_orgs_mock.h"
#include "dashboard_mock_admin/admin_roles_mock.h"
#include "dashboard_mock_admin/admin_seed.h"
#include "dashboard_mock_admin/admin_session_mock.h"
#include "dashboard_mock_admin/admin_users.h"

namespace velto::mock {

void registerAdminMocks(MockServer &server, MockDb &db)
{
    // The administration seed only adds to the demo tenants' own rows.
    loadBaseTenantRows(db);
    loadAdminSeed(db);
    // Registration comes after both loads, so the rows are complete before any handler is in
    // place.
    registerOrgsMocks(server, db);
    registerUsersMocks(server, db);
    registerBranchesMocks(server, db);
    registerDevicesMocks(server, db);
    registerRolesMocks(server, db);
    registerSessionMocks(server, db);
}

} // namespace velto::mock
