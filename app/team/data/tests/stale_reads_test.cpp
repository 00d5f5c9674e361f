// Each team write's stale paths against the reads whose data it changes: a read the marks miss
// keeps showing what the write replaced (a renamed department under every employee, a moved
// employee in the old head count).
#include "team/data/employees_queries.h"
#include "team/data/rules_queries.h"
#include "team/data/setup_data.h"
#include "team/data/staff_queries.h"

#include "api/client/facade.h"
#include "platform/provider_container.h"
#include "platform/testing/run_task.h"
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/session/org_selection.h"
#include "state/testing/fake_transport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace velto::team {
namespace {

// Each instance is a small world of its own: a provider container whose service calls go to a fake
// transport that counts them. The container's initialiser uses the transport, so the transport
// must be declared first.
struct TeamStaleService
{
    std::shared_ptr<state::testing::FakeTransport> transport
        = std::make_shared<state::testing::FakeTransport>([](const api::ApiRequest &request) {
              // The attendance settings are a single object and the other reads are lists, so each
              // path gets an empty answer of the shape its read expects.
              if (request.path == QStringLiteral("/staff/attendance/settings"))
                  return state::testing::jsonAnswer("{}");
              return state::testing::jsonAnswer("[]");
          });
    platform::ProviderContainer container{
        {state::apiProvider.overrideWithValue(std::make_shared<api::DashboardApi>(transport)),
         state::orgIdProvider.overrideWithValue(std::optional<QString>(QStringLiteral("o1")))}};

    // The count goes by path alone. The three employee reads share /staff/employees and can't be
    // told apart here, so a service must have only one of them listened at a time.
    [[nodiscard]] int gets(const QString &path) const
    {
        return transport->count(QStringLiteral("GET"), path);
    }
};

// One team read: how to keep it listened, and the service path its reloads show on.
struct TeamRead
{
    const char *name;
    QString path;
    // The caller has to hold on to the returned subscription, as it is what keeps the read
    // listened.
    std::function<platform::ProviderSubscription(platform::ProviderContainer &)> listen;
};

// Each provider has its own type, and the std::function hides it so that different reads fit in
// one list. The provider is captured by value because the function outlives this call. The
// listener does nothing: being listened is all that matters.
template<typename P> TeamRead teamRead(const char *name, const char *path, P provider)
{
    return {name, QString::fromLatin1(path), [provider](platform::ProviderContainer &c) {
                return c.listen(provider, [](const auto *, const auto &) {});
            }};
}

TEST(TeamStaleReads, EachWriteReloadsTheReadsItChanges)
{
    const TeamRead allEmployees
        = teamRead("employees, any status", "/staff/employees", employeesListProvider({}));
    // A read with a filter has to be reached by the marks as well, not just the plain list.
    EmployeesFilter ofDepartment;
    ofDepartment.departmentId = QStringLiteral("d1");
    const TeamRead departmentEmployees = teamRead("employees of a department", "/staff/employees",
                                                  employeesListProvider(ofDepartment));
    const TeamRead activeEmployees
        = teamRead("active employees", "/staff/employees", staffActiveEmployeesProvider);
    const TeamRead departments
        = teamRead("departments", "/staff/departments", staffDepartmentsProvider);
    const TeamRead attendanceSettings = teamRead(
        "attendance settings", "/staff/attendance/settings", staffAttendanceSettingsProvider);
    const TeamRead shifts = teamRead("work shifts", "/staff/work-shifts", staffWorkShiftsProvider);

    // Reads under reloads must fetch again after the marks, and those under keeps must not. A read
    // in neither list isn't checked for that write: the attendance row, for one, leaves out the
    // active employees and those of a department.
    struct Row
    {
        const char *write;
        state::StalePaths marks;
        std::vector<const TeamRead *> reloads;
        std::vector<const TeamRead *> keeps;
    };
    const Row rows[] = {
        // An employee's department is in each department's head count.
        {"employee saved, ended or device revoked",
         stale::employees(),
         {&allEmployees, &departmentEmployees, &activeEmployees, &departments},
         {&attendanceSettings, &shifts}},
        // A department's name is on every employee in it.
        {"department added, renamed or removed",
         stale::departments(),
         {&departments, &allEmployees, &departmentEmployees, &activeEmployees},
         {&attendanceSettings, &shifts}},
        {"attendance rules saved",
         stale::attendance(),
         {&attendanceSettings},
         {&allEmployees, &departments, &shifts}},
        {"any staff write",
         stale::staff(),
         {&allEmployees, &activeEmployees, &departments, &attendanceSettings, &shifts},
         {}},
    };
    for (const Row &row : rows) {
        const auto check = [&row](const TeamRead *read, bool reloads) {
            // A new service for each read starts the count at zero and keeps the other reads from
            // adding to it.
            TeamStaleService service;
            // This must live until the end of the check, or the read would no longer be listened
            // when the marks arrive.
            const auto kept = read->listen(service.container);
            // The first load has to be seen before the count is taken. Otherwise it could land
            // after the marks and pass for a reload.
            platform::testing::settleUntil([&] { return service.gets(read->path) >= 1; });
            const int before = service.gets(read->path);
            state::markStale(service.container, row.marks);
            // A read that should stay put gives no event to wait for, so a fixed number of rounds
            // gives an unwanted reload time to show.
            for (int i = 0; i < 5; ++i)
                platform::testing::settleOnce();
            // Any rise counts as a reload, so more than one new fetch passes too.
            EXPECT_EQ(service.gets(read->path) > before, reloads)
                << row.write << " -> " << read->name;
        };
        for (const TeamRead *read : row.reloads)
            check(read, true);
        for (const TeamRead *read : row.keeps)
            check(read, false);
    }
}

} // namespace
} // namespace velto::team
