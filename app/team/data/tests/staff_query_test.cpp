#include "team/data/staff_query.h"

#include "state/data/core_providers.h"
#include "state/data/realtime_bus.h"

#include "platform/provider_container.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::team;

struct StaffQueryFixture : ::testing::Test
{
    std::shared_ptr<state::RealtimeBus> bus = std::make_shared<state::RealtimeBus>();
    platform::ProviderContainer container{{state::realtimeBusProvider.overrideWithValue(bus)}};
    std::vector<state::RealtimeBus::Prefixes> announced;
    state::BusSubscription subscription = bus->listenInvalidations(
        [this](const state::RealtimeBus::Prefixes &prefixes) { announced.push_back(prefixes); });

    StaffRevisionsNotifier &revisions() { return container.notifier(staffRevisionsProvider); }
    int revisionOf(const char *path)
    {
        return container.read(staffRevisionsProvider).revisionOf(QString::fromLatin1(path));
    }
};

TEST_F(StaffQueryFixture, PrefixBumpsReachEveryPathUnderThePrefix)
{
    EXPECT_EQ(revisionOf("/staff/employees"), 0);
    revisions().invalidateEmployees();
    revisions().invalidateEmployees();
    EXPECT_EQ(revisionOf("/staff/employees"), 2);
    EXPECT_EQ(revisionOf("/staff/employees/e1"), 2);
    EXPECT_EQ(revisionOf("/staff/departments"), 0);
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced[0], state::RealtimeBus::Prefixes{QStringLiteral("/staff/employees")});
}

// The two maps match differently: a plain prefix also reaches "/staff-pool", a refetch only the
// key and what lies below it.
TEST_F(StaffQueryFixture, RefetchesMatchWholeSegmentsOnly)
{
    revisions().invalidateStaff();
    revisions().refetch();
    EXPECT_EQ(revisionOf("/staff/work-shifts"), 2);
    EXPECT_EQ(revisionOf("/staff-pool/today"), 1);
    revisions().refetch({QStringLiteral("/staff"), QStringLiteral("/branches")});
    EXPECT_EQ(revisionOf("/branches/b1"), 1);
    ASSERT_EQ(announced.size(), 4u);
    EXPECT_EQ(announced[2], state::RealtimeBus::Prefixes{QStringLiteral("/staff")});
    EXPECT_EQ(announced[3], state::RealtimeBus::Prefixes{QStringLiteral("/branches")});
    EXPECT_FALSE(keyUnder(QStringLiteral("/staffers"), {QStringLiteral("/staff")}));
    EXPECT_TRUE(keyUnder(QStringLiteral("/staff"), {QStringLiteral("/staff")}));
}

TEST_F(StaffQueryFixture, AReadRunsAgainOnlyWhenItsPathsRevisionMoves)
{
    int runs = 0;
    const platform::Provider<int> employees{"employees", [&](const platform::Ref &ref) {
                                                ++runs;
                                                return watchStaffPath(ref, "/staff/employees");
                                            }};
    auto listening = container.listen(employees, [](const int *, const int &) {});
    EXPECT_EQ(container.read(employees), 0);
    EXPECT_EQ(runs, 1);
    revisions().invalidateDepartments();
    container.flush();
    EXPECT_EQ(runs, 1);
    revisions().invalidateStaff();
    container.flush();
    EXPECT_EQ(container.read(employees), 1);
    EXPECT_EQ(runs, 2);
}

TEST(StaffQuery, AnyFetching)
{
    EXPECT_FALSE(anyFetching());
    const auto shown = platform::AsyncValue<int>::data(3);
    EXPECT_FALSE(anyFetching(shown));
    EXPECT_TRUE(anyFetching(shown, shown.asLoading()));
}
