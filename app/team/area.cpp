#include "team/area.h"

#include "team/placeholder_page.h"

#include "state/routes/table.h"

namespace velto::team {

namespace {

shell::DashRoute teamPlaceholderRoute(const char *path, const char *titleKey, const char *fallback)
{
    return shell::dashRoute(
        QString::fromLatin1(path),
        [key = QString::fromLatin1(titleKey), text = QString::fromLatin1(fallback)](
            const shell::DashRouteContext &context) -> QWidget * {
            return new TeamPlaceholderPage(key, text, context.parent);
        });
}

} // namespace

shell::DashArea teamArea()
{
    shell::DashArea area;
    area.id = QStringLiteral("team");
    area.routes = {
        teamPlaceholderRoute("/staff/rules", "nav.attendanceRules", "Attendance rules"),
        teamPlaceholderRoute("/staff/reports", "nav.staffReports", "Reports"),
        teamPlaceholderRoute("/staff/payroll", "nav.payroll", "Payroll"),
        teamPlaceholderRoute("/staff/requests", "nav.requests", "Requests"),
        teamPlaceholderRoute("/staff/schedule", "nav.schedule", "Schedule"),
        teamPlaceholderRoute("/staff/approvals", "nav.approvals", "Approvals"),
        teamPlaceholderRoute("/staff/team", "nav.team", "Team"),
        teamPlaceholderRoute("/staff/shifts", "nav.workShifts", "Work shifts"),
        teamPlaceholderRoute("/staff/attendance", "nav.attendance", "Attendance"),
        teamPlaceholderRoute("/staff/employees", "nav.employees", "Employees"),
        teamPlaceholderRoute("/staff/setup", "nav.staffSetup", "Set-up"),
    };
    const QString folder = state::areaStringFolder(area.id);
    area.stringAssets = {folder + QStringLiteral("en.json"), folder + QStringLiteral("ar.json")};
    return area;
}

} // namespace velto::team
