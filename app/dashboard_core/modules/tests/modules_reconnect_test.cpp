/*
 * Takes the app from saved data back to the server and checks that the reconnect listener makes
 * one announcement covering everything. The listener has to be in place before the two offline
 * calls, since it reacts to a change of the epoch.
 */
#include "dashboard_core/modules/modules_reconnect.h"

#include "dashboard_core/data/data_core_providers.h"
#include "dashboard_core/offline/offline_state.h"
#include "dashboard_core/session/session_state.h"
#include "dashboard_core/testing/testing_gateways.h"
#include "dashboard_core/testing/testing_run_task.h"
#include "dashboard_core/testing/testing_session_gateway.h"

#include <gtest/gtest.h>

using namespace velto::core;
namespace platform = velto::platform;

namespace {

TEST(ReconnectTest, RisingEpochAnnouncesEverything)
{
    auto gateway = std::make_shared<fakes::FakeSessionGateway>();
    gateway->restored = fakes::makeSession("u1", "super_admin");
    platform::ProviderContainer container({
        sessionGatewayProvider.overrideWithValue(gateway),
        preferencesProvider.overrideWithValue(std::make_shared<fakes::MemoryPreferences>()),
    });
    (void)fakes::runTask(platform::readFuture(container, sessionProvider));
    // listenForReconnect needs a Ref, which a provider's build function receives; this small
    // provider exists to supply one.
    const platform::Provider<int> shell{"shell", [](const platform::Ref &ref) {
                                            listenForReconnect(ref);
                                            return 0;
                                        }};
    // Listening builds the provider, which installs the reconnect listener, and keeps it alive for
    // the test.
    auto keepShell = container.listen(shell, [](const int *, const int &) {});
    auto keepOffline = container.listen(offlineProvider, [](const auto *, const auto &) {});
    // One entry per announcement, so the size counts announcements and not prefixes.
    std::vector<RealtimeBus::Prefixes> announced;
    auto subscription = container.read(realtimeBusProvider)
                            ->listenInvalidations([&](const RealtimeBus::Prefixes &prefixes) {
                                announced.push_back(prefixes);
                            });
    // Showing a saved answer and then reaching the server makes up one full offline and online
    // turn.
    container.notifier(offlineProvider).showedSaved(SaveTime{std::chrono::milliseconds(1)});
    container.notifier(offlineProvider).reachedServer();
    for (int round = 0; round < 10; ++round)
        fakes::settleOnce();
    // An ASSERT, because the next line reads the first entry.
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], RealtimeBus::Prefixes{"/"});
}

} // namespace
