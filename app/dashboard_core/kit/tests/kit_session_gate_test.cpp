/*
 * Builds a gate before the session is resolved and checks that it moves from placeholder to
 * content.
 */
#include "dashboard_core/kit/kit_session_gate.h"

#include "dashboard_core/data/data_core_providers.h"
#include "dashboard_core/session/session_state.h"
#include "dashboard_core/testing/testing_gateways.h"
#include "dashboard_core/testing/testing_run_task.h"
#include "dashboard_core/testing/testing_session_gateway.h"

#include <gtest/gtest.h>

using namespace velto::core;
namespace platform = velto::platform;

namespace {

TEST(SessionGateTest, PlaceholderUntilTheFirstSessionValue)
{
    auto gateway = std::make_shared<fakes::FakeSessionGateway>();
    platform::ProviderContainer container({
        sessionGatewayProvider.overrideWithValue(gateway),
        preferencesProvider.overrideWithValue(std::make_shared<fakes::MemoryPreferences>()),
    });
    // The stack takes ownership of the content widget, so nothing here deletes it.
    SessionGate gate(container, new QWidget);
    // Nothing has run since the gate was built, so the session is still in its first load.
    EXPECT_FALSE(gate.showsContent());
    (void)fakes::runTask(platform::readFuture(container, sessionProvider));
    // Gives the gate's listener time to receive the value.
    for (int round = 0; round < 10; ++round)
        fakes::settleOnce();
    EXPECT_TRUE(gate.showsContent());
}

} // namespace
