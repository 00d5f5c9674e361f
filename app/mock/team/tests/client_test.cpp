// The team answers read through the app's own typed client: an answer whose shape the client
// cannot decode fails here, before any page shows it.
#include "mock/team/seed.h"
#include "test_support.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "mock/seed_ids.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::mock;
using namespace velto::mock::team::testing;

// Nearly every call is a read; resetDay is the exception, and it runs after the roster has been
// fetched. Exact sizes are tied to the seed data, so adding a shift, a branch rule or a linkable
// user there means changing them here.
TEST(TeamMockThroughTheClient, EveryTeamReadDecodes)
{
    TeamService service;
    api::DashboardApi client(service.server);
    const api::StaffApi &staff = client.staff();
    // Generic because each call yields a task of a different result type. The task is moved into
    // the runner, which returns the decoded value.
    const auto run = [](auto task) { return platform::testing::runTask(std::move(task)); };

    const auto employees = run(staff.listEmployees());
    EXPECT_FALSE(employees.isEmpty());
    EXPECT_FALSE(run(staff.listDepartments()).isEmpty());
    const auto shifts = run(staff.listWorkShifts());
    ASSERT_EQ(shifts.size(), 2);
    EXPECT_FALSE(run(staff.listAssignments()).isEmpty());
    // Saturday to Friday, the week around the mock's Thursday. The result is not inspected:
    // getting it decoded is the whole check.
    const auto week = run(staff.roster(SeedIds::heliopolis(), QStringLiteral("2026-10-03"),
                                       QStringLiteral("2026-10-09")));
    (void)week;
    (void)run(
        staff.resetDay(std::nullopt, SeedIds::employee(u"salma"), QStringLiteral("2026-10-09")));
    EXPECT_FALSE(
        run(staff.listAttendance(QStringLiteral("2026-10-01"), QStringLiteral("2026-10-08")))
            .isEmpty());
    EXPECT_FALSE(
        run(staff.attendanceSummary(QStringLiteral("2026-10-01"), QStringLiteral("2026-10-08")))
            .isEmpty());
    EXPECT_FALSE(run(staff.listRequests()).isEmpty());
    EXPECT_FALSE(
        run(staff.listOpenShifts(QStringLiteral("2026-10-01"), QStringLiteral("2026-10-31")))
            .isEmpty());
    // Compares a value, so a field that decodes to a default would show up too.
    EXPECT_EQ(run(staff.getAttendanceSettings(SeedIds::zamalek())).limitDayHours, 10.0);
    EXPECT_EQ(run(staff.listBranchRules()).size(), 6);
    EXPECT_EQ(run(staff.linkableUsers()).size(), 2);
    EXPECT_EQ(run(staff.preferenceLog(SeedIds::employee(u"sherif"))).size(), 2);
}
