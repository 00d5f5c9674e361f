// The transport boot installs: its offline store sees the scope, and coming back online reloads.
// Boot gave the offline transport no scope readers, so saved answers were keyed without the
// branch (an offline page could show another branch's answer) and no zone ever reached the store
// (no answer was ever cut by day); nor was the reconnect reload installed.
#include "velto_dashboard/real/boot.h"

#include "state/data/core_providers.h"
#include "state/offline/state.h"
#include "state/scope/state.h"
#include "state/session/state.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/offline_cache.h"
#include "state/testing/run_task.h"
#include "state/testing/session_gateway.h"

#include "platform/provider_async.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace state = velto::state;
namespace platform = velto::platform;
using velto::api::ApiRequest;

namespace {

// Everything around the transport is a fake, while the transport itself comes from boot's own
// realTransportOverride, so these tests fail when boot leaves out a piece of the wiring. SetUp
// waits for the restored session, so each test body starts signed in.
class BootTransportTest : public ::testing::Test
{
protected:
    // Answers every request with an empty JSON list, so a send succeeds whatever its path.
    std::shared_ptr<velto::state::testing::FakeTransport> bridge
        = std::make_shared<velto::state::testing::FakeTransport>(
            [](const ApiRequest &) { return velto::state::testing::jsonAnswer("[]"); });
    std::shared_ptr<velto::state::testing::FakeSessionGateway> gateway
        = std::make_shared<velto::state::testing::FakeSessionGateway>();
    // Kept here as well as in the container, so a test can look at what the transport saved.
    std::shared_ptr<velto::state::testing::MemoryOfflineCache> store
        = std::make_shared<velto::state::testing::MemoryOfflineCache>();
    std::unique_ptr<platform::ProviderContainer> container;

    void SetUp() override
    {
        // The user and organisation given here become the first two parts of the saved answer's
        // key, "u1|o1|...".
        gateway->restored = velto::state::testing::makeSession("u1", "org_admin", QString("o1"));
        velto::api::Branch maadi;
        maadi.id = "b1";
        maadi.isActive = true;
        maadi.timezone = "Africa/Cairo";
        container = std::make_unique<platform::ProviderContainer>(std::vector<platform::Override>{
            state::sessionGatewayProvider.overrideWithValue(gateway),
            state::preferencesProvider.overrideWithValue(
                std::make_shared<velto::state::testing::MemoryPreferences>()),
            state::offlineCacheProvider.overrideWithValue(
                std::shared_ptr<state::OfflineCache>(store)),
            state::branchesProvider.overrideWithValue(
                std::make_shared<const QList<velto::api::Branch>>(
                    QList<velto::api::Branch>{maadi})),
            velto::app::realTransportOverride(bridge),
        });
        (void)velto::state::testing::runTask(
            platform::readFuture(*container, state::sessionProvider));
    }
    // A fixed number of rounds, not a wait for a condition: an announcement that never comes ends
    // in a failed expectation instead of a hang.
    void settle()
    {
        for (int round = 0; round < 50; ++round)
            velto::state::testing::settleOnce();
    }
};

TEST_F(BootTransportTest, TheStoreKeysAnswersByTheSelectedBranchAndGetsItsZone)
{
    auto branches = container->listen(state::branchesProvider, [](const auto *, const auto &) {});
    (void)velto::state::testing::runTask(platform::readFuture(*container, state::branchesProvider));
    // Must come before the send, because the branch in the key is the one selected when the answer
    // is saved.
    velto::state::testing::runTask(
        container->notifier(state::scopeProvider).setBranch(QString("b1")));
    const auto transport = container->read(state::transportProvider);
    // The range is one whole Cairo day: at UTC+3, 21:00Z on 1 May is midnight starting 2 May, and
    // 20:59:59.999Z is that day's last millisecond.
    ApiRequest series{
        "GET",
        "/reports/branches/b1/sales/timeseries",
        {{"from", {"2024-05-01T21:00:00.000Z"}}, {"to", {"2024-05-02T20:59:59.999Z"}}}};
    (void)velto::state::testing::runTask(transport->send(series));
    EXPECT_NE(std::find(store->zonesSeen.begin(), store->zonesSeen.end(), QString("Africa/Cairo")),
              store->zonesSeen.end());
    // The expected prefix joins user, organisation, branch, then method and path; the from and to
    // values are not in it.
    const bool keyedByBranch
        = std::any_of(store->answers.begin(), store->answers.end(), [](const auto &entry) {
              return entry.second.prefix == "u1|o1|b1|GET /reports/branches/b1/sales/timeseries";
          });
    EXPECT_TRUE(keyedByBranch);
}

// The transport is read first for its effect alone: a provider is built on its first read.
TEST_F(BootTransportTest, ReachingTheServiceAgainAnnouncesEverything)
{
    (void)container->read(state::transportProvider);
    auto offline = container->listen(state::offlineProvider, [](const auto *, const auto &) {});
    // Declared before the subscription, whose callback holds a reference to it, so it is destroyed
    // after it.
    std::vector<state::RealtimeBus::Prefixes> announced;
    auto subscription = container->read(state::realtimeBusProvider)
                            ->listenInvalidations([&](const state::RealtimeBus::Prefixes &p) {
                                announced.push_back(p);
                            });
    // Showing a saved answer comes first, so that reaching the server next is a return from
    // offline. The save time itself is not checked.
    container->notifier(state::offlineProvider)
        .showedSaved(state::SaveTime{std::chrono::milliseconds(1)});
    container->notifier(state::offlineProvider).reachedServer();
    settle();
    // Every service path starts with "/", so this one prefix covers them all; other announcements
    // may stand beside it.
    EXPECT_NE(std::find(announced.begin(), announced.end(), state::RealtimeBus::Prefixes{"/"}),
              announced.end());
}

} // namespace
