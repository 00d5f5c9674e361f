// The transport boot installs: its offline store sees the scope, and coming back online reloads.
// Boot gave the offline transport no scope readers, so saved answers were keyed without the
// branch (an offline page could show another branch's answer) and no zone ever reached the store
// (no answer was ever cut by day); nor was the reconnect reload installed.
#include "velto_dashboard/real/real_boot.h"

#include "dashboard_core/data/data_core_providers.h"
#include "dashboard_core/offline/offline_state.h"
#include "dashboard_core/scope/scope_state.h"
#include "dashboard_core/session/session_state.h"
#include "dashboard_core/testing/testing_fake_transport.h"
#include "dashboard_core/testing/testing_gateways.h"
#include "dashboard_core/testing/testing_offline_cache.h"
#include "dashboard_core/testing/testing_run_task.h"
#include "dashboard_core/testing/testing_session_gateway.h"

#include "platform/provider_async.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace core = velto::core;
namespace fakes = velto::core::fakes;
namespace platform = velto::platform;
using velto::api::ApiRequest;

namespace {

// Builds the container over fakes, with the transport supplied by realTransportOverride around the
// fake bridge. What reaches the store or the bus in these tests has therefore passed through
// boot's own wiring.
class BootTransportTest : public ::testing::Test
{
protected:
    std::shared_ptr<fakes::FakeTransport> bridge
        = std::make_shared<fakes::FakeTransport>([](const ApiRequest &) { return fakes::jsonAnswer("[]"); });
    std::shared_ptr<fakes::FakeSessionGateway> gateway = std::make_shared<fakes::FakeSessionGateway>();
    // Shared with the container, so a test can look up the zones and keys the transport handed
    // over.
    std::shared_ptr<fakes::MemoryOfflineCache> store = std::make_shared<fakes::MemoryOfflineCache>();
    // Declared last and so destroyed first, while the fixture still holds its fakes.
    std::unique_ptr<platform::ProviderContainer> container;

    void SetUp() override
    {
        // This user and organisation become the first two parts of a saved answer's key, "u1|o1".
        gateway->restored = fakes::makeSession("u1", "org_admin", QString("o1"));
        velto::api::Branch maadi;
        maadi.id = "b1";
        maadi.isActive = true;
        // The zone is set only on this branch, so seeing it in the store shows that it was read
        // from there.
        maadi.timezone = "Africa/Cairo";
        container = std::make_unique<platform::ProviderContainer>(std::vector<platform::Override>{
            core::sessionGatewayProvider.overrideWithValue(gateway),
            core::preferencesProvider.overrideWithValue(std::make_shared<fakes::MemoryPreferences>()),
            core::offlineCacheProvider.overrideWithValue(std::shared_ptr<core::OfflineCache>(store)),
            core::branchesProvider.overrideWithValue(
                std::make_shared<const QList<velto::api::Branch>>(QList<velto::api::Branch>{maadi})),
            velto::app::realTransportOverride(bridge),
        });
        (void) fakes::runTask(platform::readFuture(*container, core::sessionProvider));
    }
    void settle()
    {
        // A fixed number of turns: an announcement that never comes fails the test's check instead
        // of hanging the run.
        for (int round = 0; round < 50; ++round)
            fakes::settleOnce();
    }
};

TEST_F(BootTransportTest, TheStoreKeysAnswersByTheSelectedBranchAndGetsItsZone)
{
    auto branches = container->listen(core::branchesProvider, [](const auto *, const auto &) {});
    (void) fakes::runTask(platform::readFuture(*container, core::branchesProvider));
    // Chosen before the request is sent, because the key has to carry the branch selected at that
    // time.
    fakes::runTask(container->notifier(core::scopeProvider).setBranch(QString("b1")));
    const auto transport = container->read(core::transportProvider);
    // One whole day in Cairo, which is three hours ahead of UTC on these dates: 21:00 UTC on 1 May
    // is local midnight starting 2 May, and the end is 23:59:59.999 that same day.
    ApiRequest series{"GET", "/reports/branches/b1/sales/timeseries",
                      {{"from", {"2024-05-01T21:00:00.000Z"}}, {"to", {"2024-05-02T20:59:59.999Z"}}}};
    (void) fakes::runTask(transport->send(series));
    EXPECT_NE(std::find(store->zonesSeen.begin(), store->zonesSeen.end(), QString("Africa/Cairo")),
              store->zonesSeen.end());
    // The path names b1 as well, so only the third part of the prefix, "u1|o1|b1", shows that the
    // selected scope was read.
    const bool keyedByBranch = std::any_of(store->answers.begin(), store->answers.end(), [](const auto &entry) {
        return entry.second.prefix == "u1|o1|b1|GET /reports/branches/b1/sales/timeseries";
    });
    EXPECT_TRUE(keyedByBranch);
}

TEST_F(BootTransportTest, ReachingTheServiceAgainAnnouncesEverything)
{
    (void) container->read(core::transportProvider);
    auto offline = container->listen(core::offlineProvider, [](const auto *, const auto &) {});
    std::vector<core::RealtimeBus::Prefixes> announced;
    auto subscription = container->read(core::realtimeBusProvider)
                            ->listenInvalidations([&](const core::RealtimeBus::Prefixes &p) { announced.push_back(p); });
    // Showing a saved answer first makes the next call a return to the service. The notifier is
    // driven directly, so no request has to fail.
    container->notifier(core::offlineProvider).showedSaved(core::SaveTime{std::chrono::milliseconds(1)});
    container->notifier(core::offlineProvider).reachedServer();
    settle();
    // Every path starts with "/", so this one prefix covers them all. The search allows other
    // announcements beside it.
    EXPECT_NE(std::find(announced.begin(), announced.end(), core::RealtimeBus::Prefixes{"/"}), announced.end());
}

} // namespace
