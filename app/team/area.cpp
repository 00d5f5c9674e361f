/*
 * Assembles the team area as one value: its id, a table from paths under "/staff" to page
 * builders, and an override through which other areas reach the add-employee dialog. The builders
 * written out as lambdas make no widget until they are called with a route context. They take the
 * provider container from the context's parent widget, so that parent must already be able to
 * resolve one. Where such a page needs a navigator, it is made from that same container.
 */
#include "team/area.h"

#include "pages/page_route.h"
#include "team/add_employee_dialog.h"
#include "team/approvals_page.h"
#include "team/attendance_page.h"
#include "team/board_page.h"
#include "team/employees_page.h"
#include "team/payroll_page.h"
#include "team/requests_page.h"
#include "team/rules_page.h"
#include "team/schedule_page.h"
#include "team/setup_page.h"
#include "team/shifts_page.h"
#include "team/staff_reports_page.h"

#include "pages/placeholder_page.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"
#include "shell/add_employee_opener.h"
#include "shell/area.h"
#include "shell/router.h"

#include "kit/overlays.h"

namespace velto::team {

namespace {

// How other areas open the add-employee dialog (the users page, for a given user).
shell::AddEmployeeOpener addEmployeeOpener()
{
    // Both callables below capture nothing, so the opener holds no widget or container of its own
    // and can be passed around as a plain value.
    shell::AddEmployeeOpener opener;
    opener.show = [](QWidget *context, std::optional<QString> userId, QString title,
                     std::function<void()> closed) {
        // The container is looked up from the calling widget at the moment of opening, so context
        // has to be a live widget that can resolve one. The user id and title are moved on because
        // show() owns its copies.
        auto *route = showAddEmployeeDialog(context, platform::widgets::containerOf(context),
                                            std::move(userId), std::move(title));
        // closed runs when the route finishes, whatever the outcome: the result is ignored, so the
        // caller cannot tell a saved employee from a cancelled dialog. The test allows an empty
        // function, since calling an empty std::function throws.
        route->onFinished([closed = std::move(closed)](const std::optional<QVariant> &) {
            if (closed)
                closed();
        });
    };
    // Takes the container itself and no widget, so the warming does not depend on a context to
    // open from.
    opener.warm = [](platform::ProviderContainer &container) { warmAddEmployee(container); };
    return opener;
}

} // namespace

// Each call builds a fresh area with its own routes and opener; nothing is kept between calls.
shell::DashArea teamArea()
{
    shell::DashArea area;
    area.id = QStringLiteral("team");
    area.routes = {
        shell::dashRoute(QStringLiteral("/staff/rules"),
                         [](const shell::DashRouteContext &context) -> QWidget * {
                             // Held by reference because the navigator and the page must work on
                             // one and the same container, not on two states.
                             auto &container = platform::widgets::containerOf(context.parent);
                             return attendanceRulesPage(container, pages::routeNavigator(container),
                                                        context.parent);
                         }),
        shell::dashRoute(QStringLiteral("/staff/reports"),
                         [](const shell::DashRouteContext &context) -> QWidget * {
                             return staffReportsPage(platform::widgets::containerOf(context.parent),
                                                     context.parent);
                         }),
        shell::dashRoute(QStringLiteral("/staff/payroll"),
                         [](const shell::DashRouteContext &context) -> QWidget * {
                             auto &container = platform::widgets::containerOf(context.parent);
                             return payrollPage(container, pages::routeNavigator(container),
                                                context.parent);
                         }),
        shell::dashRoute(QStringLiteral("/staff/requests"),
                         [](const shell::DashRouteContext &context) -> QWidget * {
                             return requestsPage(platform::widgets::containerOf(context.parent),
                                                 context.parent);
                         }),
        shell::dashRoute(QStringLiteral("/staff/schedule"),
                         [](const shell::DashRouteContext &context) -> QWidget * {
                             auto &container = platform::widgets::containerOf(context.parent);
                             return schedulePage(container, pages::routeNavigator(container),
                                                 context.parent);
                         }),
        shell::dashRoute(QStringLiteral("/staff/approvals"),
                         [](const shell::DashRouteContext &context) -> QWidget * {
                             return approvalsPage(platform::widgets::containerOf(context.parent),
                                                  context.parent);
                         }),
        shell::dashRoute(QStringLiteral("/staff/team"),
                         [](const shell::DashRouteContext &context) -> QWidget * {
                             auto &container = platform::widgets::containerOf(context.parent);
                             return teamBoardPage(container, pages::routeNavigator(container),
                                                  context.parent);
                         }),
        pages::pageRoute<WorkShiftsPage>(QStringLiteral("/staff/shifts")),
        shell::dashRoute(QStringLiteral("/staff/attendance"),
                         [](const shell::DashRouteContext &context) -> QWidget * {
                             auto &container = platform::widgets::containerOf(context.parent);
                             return new AttendancePage(container, pages::routeNavigator(container),
                                                       context.parent);
                         }),
        pages::pageRoute<EmployeesPage>(QStringLiteral("/staff/employees")),
        shell::dashRoute(QStringLiteral("/staff/setup"),
                         [](const shell::DashRouteContext &context) -> QWidget * {
                             auto &container = platform::widgets::containerOf(context.parent);
                             return teamSetupPage(container, pages::routeNavigator(container),
                                                  context.parent);
                         }),
    };
    // Puts this area's opener in place of the value the shell's provider would otherwise hold.
    // Without the entry a caller that reads the provider would not reach showAddEmployeeDialog()
    // from here.
    area.overrides.push_back(
        shell::addEmployeeOpenerProvider.overrideWithValue(addEmployeeOpener()));
    return area;
}

} // namespace velto::team
