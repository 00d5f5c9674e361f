/*
 * Builds a SessionGate over a fake session gateway and in-memory preferences, and checks that it
 * shows no content at first but does once the session provider has given its first value.
 */
#include "shell/session_gate.h"

#include "state/data/core_providers.h"
#include "state/session/state.h"
#include "state/testing/gateways.h"
#include "state/testing/run_task.h"
#include "state/testing/session_gateway.h"

#include <gtest/gtest.h>

using namespace velto::shell;
namespace platform = velto::platform;
namespace state = velto::state;

namespace {

TEST(SessionGateTest, PlaceholderUntilTheFirstSessionValue)
{
    auto gateway = std::make_shared<state::testing::FakeSessionGateway>();
    platform::ProviderContainer container({
        state::sessionGatewayProvider.overrideWithValue(gateway),
        state::preferencesProvider.overrideWithValue(
            std::make_shared<state::testing::MemoryPreferences>()),
    });
    SessionGate gate(container, new QWidget);
    EXPECT_FALSE(gate.showsContent());
    (void)state::testing::runTask(platform::readFuture(container, state::sessionProvider));
    // The session value being ready does not mean the gate has reacted to it, so pending work gets
    // ten rounds before the check.
    for (int round = 0; round < 10; ++round)
        state::testing::settleOnce();
    EXPECT_TRUE(gate.showsContent());
}

} // namespace
