/*
 * Runs the authorisation provider in a real container whose transport, session gateway and
 * preferences are fakes. Each test picks a status and a session, calls start, and reads the
 * provider before or after settle to see the provisional or the final value. The fakes belong to
 * the fixture and outlive a container, which is how a second start finds what the first one
 * cached.
 */
#include "state/authz/state.h"

#include "state/data/core_providers.h"
#include "state/session/state.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/run_task.h"
#include "state/testing/session_gateway.h"
#include "test_support.h"

#include "api/exception.h"

#include <gtest/gtest.h>

using namespace velto::state;
using velto::api::ApiException;
using velto::api::ApiRequest;
namespace platform = velto::platform;

namespace {

// Grants a single capability, so a test can tell this answer from an empty value and from the role
// defaults.
const char *kAnswer
    = R"({"ask_manager": [], "branch_id": null, "capabilities": ["orders.read"], "epoch": 1,
    "everywhere": null, "limits": {}, "owner": false, "platform": false, "role_kinds": ["teller"],
    "spec_version": 1, "user_id": "u1"})";

class AuthzStateTest : public ::testing::Test
{
protected:
    // Read anew at every request through the captured fixture, so a test can change it between two
    // starts.
    int status = 200;
    std::shared_ptr<velto::state::testing::FakeTransport> transport
        = std::make_shared<velto::state::testing::FakeTransport>([this](const ApiRequest &) {
              if (status != 200)
                  throw ApiException(status, std::nullopt, "refused");
              return velto::state::testing::jsonAnswer(kAnswer);
          });
    std::shared_ptr<velto::state::testing::FakeSessionGateway> gateway
        = std::make_shared<velto::state::testing::FakeSessionGateway>();
    std::shared_ptr<velto::state::testing::MemoryPreferences> preferences
        = std::make_shared<velto::state::testing::MemoryPreferences>();
    std::unique_ptr<platform::ProviderContainer> container;

    // Restores the session first, then listens, because the provider's build depends on the
    // current session. Calling it again replaces the container but leaves the stored preferences.
    void start(SessionInfo session)
    {
        gateway->restored = std::move(session);
        container = std::make_unique<platform::ProviderContainer>(std::vector<platform::Override>{
            sessionGatewayProvider.overrideWithValue(gateway),
            preferencesProvider.overrideWithValue(preferences),
            transportProvider.overrideWithValue(transport),
        });
        (void)velto::state::testing::runTask(platform::readFuture(*container, sessionProvider));
        keep = container->listen(authzProvider, [](const Authz *, const Authz &) {});
    }
    // Lets queued work run for a fixed 30 rounds, since the load, its answer and the cache write
    // follow one another in separate steps.
    void settle()
    {
        for (int round = 0; round < 30; ++round)
            velto::state::testing::settleOnce();
    }
    // Declared after the container, so it is destroyed before it.
    platform::ProviderSubscription keep;
};

TEST_F(AuthzStateTest, PlatformStaffNeedNoRequest)
{
    start(velto::state::testing::makeSession("p", "super_admin"));
    settle();
    EXPECT_TRUE(container->read(authzProvider).platform());
    // Full access comes straight from the session, before a load is scheduled.
    EXPECT_TRUE(transport->requests.empty());
}

TEST_F(AuthzStateTest, AnswerIsAppliedAndCached)
{
    start(velto::state::testing::makeSession("u1", "teller"));
    // Nothing is cached yet and the load has not run, so the provisional value is the empty one.
    EXPECT_FALSE(container->read(authzProvider).loaded());
    settle();
    const auto authz = container->read(authzProvider);
    EXPECT_TRUE(authz.loaded());
    EXPECT_TRUE(authz.can("orders.read"));
    ASSERT_TRUE(preferences->values.count("velto.authz.u1"));
    // The next start shows the cached answer before the service answers.
    status = 500;
    start(velto::state::testing::makeSession("u1", "teller"));
    EXPECT_TRUE(container->read(authzProvider).can("orders.read"));
    settle();
    // A failed load after a good cached start is the failed, not-loaded value.
    EXPECT_TRUE(container->read(authzProvider).failed());
}

TEST_F(AuthzStateTest, NotFoundGivesRoleDefaults)
{
    status = 404;
    start(velto::state::testing::makeSession("m1", "branch_manager"));
    settle();
    const auto authz = container->read(authzProvider);
    EXPECT_TRUE(authz.loaded());
    EXPECT_EQ(std::size_t(authz.capabilities().size()),
              velto::state::testing::catalogueDefaultsOf("branch_manager"));
    // Role defaults are not stored, so a later start does not take them for an answer of the
    // service.
    EXPECT_FALSE(preferences->values.count("velto.authz.m1"));
}

TEST_F(AuthzStateTest, BrokenCacheIsIgnored)
{
    // Valid JSON and an object, but the capabilities are a number: it passes the object check in
    // build and fails in the conversion, whose exception build swallows.
    preferences->values["velto.authz.u1"] = R"({"capabilities": 5})";
    status = 503;
    start(velto::state::testing::makeSession("u1", "teller"));
    // Read without settling, so this is the value build returned and not the outcome of the 503.
    EXPECT_FALSE(container->read(authzProvider).loaded());
    EXPECT_FALSE(container->read(authzProvider).failed());
}

} // namespace
