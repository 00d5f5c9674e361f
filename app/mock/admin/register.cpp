#include "mock/admin/register.h"

#include "mock/admin/base_rows.h"
#include "mock/admin/branches_mock.h"
#include "mock/admin/devices_mock.h"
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
    registerSessionMocks(server, db);
}

} // namespace velto::mock::admin
