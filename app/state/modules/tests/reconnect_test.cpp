/*
 * Checks that coming back online invalidates every path exactly once. A small provider hosts
 * listenForReconnect, the offline state is switched on and off, and the prefixes sent over the
 * realtime bus are collected.
 */
#include "state/modules/reconnect.h"

#include "state/data/core_providers.h"
#include "state/offline/state.h"
#include "state/session/state.h"
#include "state/testing/gateways.h"
#include "state/testing/run_task.h"
#include "state/testing/session_gateway.h"

#include <gtest/gtest.h>

using namespace velto::state;
namespace platform = velto::platform;

namespace {

TEST(ReconnectTest, RisingEpochAnnouncesEverything)
{
    auto gateway = std::make_shared<velto::state::testing::FakeSessionGateway>();
    gateway->restored = velto::state::testing::makeSession("u1", "super_admin");
    platform::ProviderContainer container({
        sessionGatewayProvider.overrideWithValue(gateway),
        preferencesProvider.overrideWithValue(
            std::make_shared<velto::state::testing::MemoryPreferences>()),
    });
    (void)velto::state::testing::runTask(platform::readFuture(container, sessionProvider));
    // listenForReconnect needs a Ref, so this provider exists only to supply one; its value is of
    // no interest.
    const platform::Provider<int> shell{"shell", [](const platform::Ref &ref) {
                                            listenForReconnect(ref);
                                            return 0;
                                        }};
    auto keepShell = container.listen(shell, [](const int *, const int &) {});
    auto keepOffline = container.listen(offlineProvider, [](const auto *, const auto &) {});
    std::vector<RealtimeBus::Prefixes> announced;
    // The subscription has to be in place before the offline state changes, or the announcement
    // would be missed.
    auto subscription = container.read(realtimeBusProvider)
                            ->listenInvalidations([&](const RealtimeBus::Prefixes &prefixes) {
                                announced.push_back(prefixes);
                            });
    // Showing a saved answer and then reaching the server makes up one reconnect. The save time of
    // 1 ms is arbitrary.
    container.notifier(offlineProvider).showedSaved(SaveTime{std::chrono::milliseconds(1)});
    container.notifier(offlineProvider).reachedServer();
    for (int round = 0; round < 10; ++round)
        velto::state::testing::settleOnce();
    // The size is asserted first, since announced[0] on an empty vector is undefined. "/" is the
    // prefix of every path.
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], RealtimeBus::Prefixes{"/"});
}

} // namespace
