/*
 * Builds the team area's registrar entry and, when that entry is run, seeds the database and binds
 * the team answers. teamDemo checks the three ports, lists the tables and wraps registerTeamMocks
 * in a callback that keeps the ports alive. Inside registerTeamMocks the seeds are loaded before
 * the handlers are registered, and the ports are handed on to the registrars that need them.
 */
#include "mock/team/register.h"

#include "mock/db.h"
#include "mock/server.h"
#include "mock/team/approvals_mock.h"
#include "mock/team/attendance_mock.h"
#include "mock/team/board_mock.h"
#include "mock/team/employees_mock.h"
#include "mock/team/payroll_mock.h"
#include "mock/team/reads_mock.h"
#include "mock/team/reports_mock.h"
#include "mock/team/requests_mock.h"
#include "mock/team/rules_mock.h"
#include "mock/team/schedule_mock.h"
#include "mock/team/seed.h"
#include "mock/team/seed_pay.h"
#include "mock/team/shifts_mock.h"

#include <stdexcept>

namespace velto::mock::team {

// The ports arrive by value and are moved on one by one, so each is empty after its registrar's
// line. pay is also dereferenced while seeding, so it must not be null and any new use of it has
// to stay above the payroll registration.
void registerTeamMocks(MockServer &server, MockDb &db, std::shared_ptr<state::TimePort> zones,
                       std::shared_ptr<state::TillPort> phones,
                       std::shared_ptr<state::SulvanePort> pay)
{
    // The same TeamSeed object is loaded and then passed to the pay seed, so both work from one
    // reading of the database's seed.
    const TeamSeed seed(db.seed());
    seed.loadInto(db);
    TeamPaySeed(seed, *pay).loadInto(db);
    registerTeamReadMocks(server, db);
    // No set-up answer of its own: the wizard's branch update (PATCH /branches/{id}) is the
    // administration's, with the same checks, since an operation has one owner.
    registerEmployeesMocks(server, db, std::move(phones));
    registerAttendanceMocks(server, db, std::move(zones));
    registerShiftsMocks(server, db);
    registerTeamBoardMocks(server, db);
    registerApprovalsMocks(server, db);
    registerScheduleMocks(server, db);
    registerRequestsMocks(server, db);
    registerPayrollMocks(server, db, std::move(pay));
    registerTeamReportsMocks(server, db);
    registerRulesMocks(server, db);
}

// The ports are tested here, when the entry is built, so a missing one stops the set-up and does
// not surface later as a null dereference during seeding.
MockRegistrar teamDemo(std::shared_ptr<state::TimePort> zones,
                       std::shared_ptr<state::TillPort> phones,
                       std::shared_ptr<state::SulvanePort> pay)
{
    if (!zones)
        throw std::invalid_argument("the team mocks need the time rules");
    if (!phones)
        throw std::invalid_argument("the team mocks need the phone rule");
    if (!pay)
        throw std::invalid_argument("the team mocks need the pay rules");
    MockRegistrar registrar;
    registrar.areaId = QStringLiteral("team");
    // This list is kept by hand: a table newly filled by a team registrar needs its name added
    // here.
    registrar.tables = {
        QStringLiteral("_employees_seed"),
        QStringLiteral("_team_seed"),
        QStringLiteral("adjustments"),
        QStringLiteral("adjustment_history"),
        QStringLiteral("attendance_flags"),
        QStringLiteral("attendance_records"),
        QStringLiteral("departments"),
        QStringLiteral("leave_types"),
        QStringLiteral("open_shifts"),
        QStringLiteral("salary_advances"),
        QStringLiteral("schedule_assignments"),
        QStringLiteral("staff_requests"),
        QStringLiteral("swaps"),
        QStringLiteral("work_shifts"),
        QStringLiteral("_schedule_seed"),
        QStringLiteral("week_publications"),
        QStringLiteral("roster_day_sets"),
        QStringLiteral("roster_changed"),
        QStringLiteral("public_holidays"),
        QStringLiteral("roster_suggestions"),
        QStringLiteral("suggestion_decisions"),
        QStringLiteral("fairness_audits"),
        QStringLiteral("preference_log"),
        QStringLiteral("coverage_needs"),
        QStringLiteral("attendance_settings"),
        QStringLiteral("attendance_branch_rules"),
        QStringLiteral("_team_pay_seed"),
        QStringLiteral("payroll_periods"),
        QStringLiteral("expense_advances"),
        QStringLiteral("_payroll_seed"),
        QStringLiteral("payslips"),
    };
    // The callback passes copies of the captured ports, so the moves inside registerTeamMocks
    // leave its own intact and it can be run again.
    registrar.answers = [zones = std::move(zones), phones = std::move(phones),
                         pay = std::move(pay)](MockServer &server, MockDb &db) {
        registerTeamMocks(server, db, zones, phones, pay);
    };
    return registrar;
}

} // namespace velto::mock::team
