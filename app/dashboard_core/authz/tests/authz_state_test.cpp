/*
 * Runs authzProvider in a real provider container whose session gateway, preferences and transport
 * are fakes. A test first sets the status or a cached entry, then calls start(), which restores
 * the session and begins listening, and then settle(), which lets the pending load finish. What is
 * read between start() and settle() is therefore the state before the service has answered. The
 * preferences outlive a container, so a second start() in the same test behaves like an app
 * restart with a filled cache.
 */
#include "dashboard_core/authz/authz_state.h"

#include "authz_test_support.h"
#include "dashboard_core/data/data_core_providers.h"
#include "dashboard_core/session/session_state.h"
#include "dashboard_core/testing/testing_fake_transport.h"
#include "dashboard_core/testing/testing_gateways.h"
#include "dashboard_core/testing/testing_run_task.h"
#include "dashboard_core/testing/testing_session_gateway.h"

#include "dashboard_api/api_exception.h"

#include <gtest/gtest.h>

using namespace velto::core;
using velto::api::ApiException;
using velto::api::ApiRequest;
namespace platform = velto::platform;

namespace {

// AnswerIsAppliedAndCached looks for the one capability listed here, "orders.read", so the two
// must change together.
const char *kAnswer
    = R"({"ask_manager": [], "branch_id": null, "capabilities": ["orders.read"], "epoch": 1,
    "everywhere": null, "limits": {}, "owner": false, "platform": false, "role_kinds": ["teller"],
    "spec_version": 1, "user_id": "u1"})";

class AuthzStateTest : public ::testing::Test
{
protected:
    // The transport reads this at the time of each request, so a test can change it halfway and
    // the next request meets the new status.
    int status = 200;
    std::shared_ptr<fakes::FakeTransport> transport
        = std::make_shared<fakes::FakeTransport>([this](const ApiRequest &) {
              if (status != 200)
                  throw ApiException(status, std::nullopt, "refused");
              return fakes::jsonAnswer(kAnswer);
          });
    std::shared_ptr<fakes::FakeSessionGateway> gateway
        = std::make_shared<fakes::FakeSessionGateway>();
    std::shared_ptr<fakes::MemoryPreferences> preferences
        = std::make_shared<fakes::MemoryPreferences>();
    std::unique_ptr<platform::ProviderContainer> container;

    // Each call builds a new container over the same gateway, transport and preferences.
    void start(SessionInfo session)
    {
        gateway->restored = std::move(session);
        container = std::make_unique<platform::ProviderContainer>(std::vector<platform::Override>{
            sessionGatewayProvider.overrideWithValue(gateway),
            preferencesProvider.overrideWithValue(preferences),
            transportProvider.overrideWithValue(transport),
        });
        (void)fakes::runTask(platform::readFuture(*container, sessionProvider));
        // The session is already resolved here, so the load begins for a known user. The callback
        // is empty because listening alone is what keeps the provider in use while the test
        // settles.
        keep = container->listen(authzProvider, [](const Authz *, const Authz &) {});
    }
    void settle()
    {
        // A fixed number of rounds instead of waiting for a condition, so that a test can also
        // check that something did not happen.
        for (int round = 0; round < 30; ++round)
            fakes::settleOnce();
    }
    platform::ProviderSubscription keep;
};

TEST_F(AuthzStateTest, PlatformStaffNeedNoRequest)
{
    start(fakes::makeSession("p", "super_admin"));
    settle();
    EXPECT_TRUE(container->read(authzProvider).platform());
    // No request was recorded, so platform() above can only come from the session's role.
    EXPECT_TRUE(transport->requests.empty());
}

TEST_F(AuthzStateTest, AnswerIsAppliedAndCached)
{
    start(fakes::makeSession("u1", "teller"));
    // The cache is empty and the answer has not been processed yet, so there is nothing to show.
    EXPECT_FALSE(container->read(authzProvider).loaded());
    settle();
    const auto authz = container->read(authzProvider);
    EXPECT_TRUE(authz.loaded());
    EXPECT_TRUE(authz.can("orders.read"));
    // An ASSERT, since the second half of the test depends on this entry. The key ends in the user
    // id.
    ASSERT_TRUE(preferences->values.count("velto.authz.u1"));
    // The next start shows the cached answer before the service answers.
    status = 500;
    start(fakes::makeSession("u1", "teller"));
    EXPECT_TRUE(container->read(authzProvider).can("orders.read"));
    settle();
    // A failed load after a good cached start is the failed, not-loaded value.
    EXPECT_TRUE(container->read(authzProvider).failed());
}

TEST_F(AuthzStateTest, NotFoundGivesRoleDefaults)
{
    status = 404;
    start(fakes::makeSession("m1", "branch_manager"));
    settle();
    const auto authz = container->read(authzProvider);
    // A 404 counts as a loaded result, unlike the 500 in the test above, which ends as failed.
    EXPECT_TRUE(authz.loaded());
    EXPECT_EQ(std::size_t(authz.capabilities().size()),
              velto::core::testing::catalogueDefaultsOf("branch_manager"));
    // The role defaults are not stored, so the next start does not take them for an answer of the
    // service.
    EXPECT_FALSE(preferences->values.count("velto.authz.m1"));
}

TEST_F(AuthzStateTest, BrokenCacheIsIgnored)
{
    // Valid JSON of the wrong shape: capabilities is a number where a list belongs.
    preferences->values["velto.authz.u1"] = R"({"capabilities": 5})";
    status = 503;
    start(fakes::makeSession("u1", "teller"));
    // Read before settle(), so the 503 has played no part yet; both checks are about the cached
    // entry alone.
    EXPECT_FALSE(container->read(authzProvider).loaded());
    EXPECT_FALSE(container->read(authzProvider).failed());
}

} // namespace
