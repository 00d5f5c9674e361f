/*
 * Fills the shell's area value for customers: its id, its page route and the provider overrides
 * through which the shell reaches this area's sheet opener, members pane and warmers. Widgets are
 * not built here, only callables that build them later. Each widget callable finds its provider
 * container from the parent widget it is handed.
 */
#include "customers/area.h"

#include "customers/members_pane.h"
#include "customers/openers.h"
#include "customers/page.h"
#include "pages/page_route.h"

#include "shell/area.h"
#include "shell/customer_sheet_opener.h"
#include "shell/loyalty_members_pane.h"
#include "shell/router.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

namespace velto::customers {

namespace {

shell::DashRoute customersRoute()
{
    return shell::dashRoute(QStringLiteral("/customers"),
                            [](const shell::DashRouteContext &context) -> QWidget * {
                                // Looked up when the route is built, since customersArea() takes
                                // no container and the lambda captures nothing. The navigator and
                                // the page must share this same container.
                                auto &container = platform::widgets::containerOf(context.parent);
                                auto navigator = pages::routeNavigator(container);
                                return new CustomersPage(container, navigator, context.parent);
                            });
}

} // namespace

shell::DashArea customersArea()
{
    shell::DashArea area;
    area.id = QStringLiteral("customers");
    area.routes = {customersRoute()};
    area.overrides.push_back(shell::customerSheetOpenerProvider.overrideWithValue(
        shell::CustomerSheetOpener{openCustomer, warmCustomer}));
    // The loyalty set-up page lists the programme's members through it.
    area.overrides.push_back(
        shell::loyaltyMembersPaneProvider.overrideWithValue(shell::LoyaltyMembersPaneMaker{
            [](const std::optional<QString> &branchId, QWidget *parent) -> QWidget * {
                // The branch is optional and goes to the pane unchanged, none included.
                return new MembersPane(platform::widgets::containerOf(parent), branchId, parent);
            }}));
    area.overrides.push_back(shell::loyaltyMembersWarmerProvider.overrideWithValue(
        shell::LoyaltyMembersWarmer{warmMembers}));
    return area;
}

} // namespace velto::customers
