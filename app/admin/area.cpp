#include "admin/area.h"

#include "admin/branches_page.h"
#include "admin/builder/builder_page.h"
#include "admin/data/branches_queries.h"
#include "admin/data/orgs_queries.h"
#include "admin/devices_page.h"
#include "admin/onboarding_page.h"
#include "admin/orgs_page.h"
#include "admin/review_page.h"

#include "admin/data/roles_queries.h"
#include "admin/data/users_queries.h"
#include "admin/roles_page.h"
#include "admin/users_page.h"
#include "pages/page_route.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"
#include "shell/area.h"
#include "shell/router.h"
#include "state/data/query_cache.h"
#include "state/routes/table.h"
#include "state/scope/state.h"
#include "state/session/state.h"

namespace velto::admin {

namespace {

void prefetchReview(state::DashPrefetcher &prefetcher, const state::Scope &)
{
    prefetcher.warm(reviewFlagsProvider(false));
}

void prefetchRoles(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    if (!scope.orgId)
        return;
    prefetcher.warm(accessRolesProvider);
    prefetcher.warm(rolesPolicyProvider);
}

// The organisation's list the page reads (inactive branches too), not the scope's branch list:
// warming a list the page never watches would save nothing.
void prefetchBranches(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    if (scope.orgId)
        prefetcher.warm(adminBranchesProvider(*scope.orgId));
}

void prefetchUsers(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    if (scope.orgId)
        prefetcher.warm(usersListProvider(*scope.orgId));
}

// Every organisation, whichever is chosen: only a platform operator reads them. The list the page
// watches, kept per operator, rather than the dialogs' shared organisations list.
void prefetchOrgs(state::DashPrefetcher &prefetcher, const state::Scope &)
{
    const state::SessionValue session = prefetcher.container().read(state::currentSessionProvider);
    if (session && session->isPlatform())
        prefetcher.warm(platformOrgsProvider(session->user.id));
}

} // namespace

shell::DashArea adminArea()
{
    shell::DashArea area;
    area.id = QStringLiteral("admin");
    // The review route alone names a capability in routes.tsv (`approvals.review`): every read of
    // the page needs it, so without it the shell refuses the page rather than show failed reads.
    area.routes = {
        pages::pageRoute<ReviewPage>(QStringLiteral("/access/review"), prefetchReview),
        pages::pageRoute<RolesPage>(QStringLiteral("/access/roles"), prefetchRoles),
        pages::pageRoute<UsersPage>(QStringLiteral("/access/users"), prefetchUsers),
        pages::pageRoute<BranchesPage>(QStringLiteral("/branches"), prefetchBranches),
        pages::pageRoute<BranchSetupPage>(QStringLiteral("/branch-setup")),
        pages::pageRoute<DevicesPage>(QStringLiteral("/devices")),
        pages::pageRoute<OrgsPage>(QStringLiteral("/orgs"), prefetchOrgs),
        pages::pageRoute<OnboardingPage>(QStringLiteral("/onboarding")),
    };
    return area;
}

} // namespace velto::admin
