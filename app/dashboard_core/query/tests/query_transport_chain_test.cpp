/*
 * Tests the transport layers that sit between the app and the network. The first test wraps a fake
 * transport in SessionGuardTransport alone, with plain callbacks. The second builds the whole
 * chain with dashTransport inside a container, so that session, offline cache and realtime bus
 * take part. In both, the fake innermost transport decides the answer and, where needed, counts
 * the requests that get through.
 */
#include "dashboard_core/query/query_transport_chain.h"

#include "dashboard_core/data/data_core_providers.h"
#include "dashboard_core/session/session_state.h"
#include "dashboard_core/testing/testing_fake_transport.h"
#include "dashboard_core/testing/testing_gateways.h"
#include "dashboard_core/testing/testing_offline_cache.h"
#include "dashboard_core/testing/testing_run_task.h"
#include "dashboard_core/testing/testing_session_gateway.h"

#include "dashboard_api/api_exception.h"

#include <gtest/gtest.h>

using namespace velto::core;
using velto::api::ApiException;
using velto::api::ApiRequest;
namespace platform = velto::platform;

namespace {

TEST(SessionGuardTest, UnauthorizedEndsTheSessionOnceOutsidePublicPaths)
{
    int calls = 0;
    bool session = true;
    auto inner = std::make_shared<fakes::FakeTransport>([](const ApiRequest &) -> velto::api::ApiResponse {
        throw ApiException(401, std::nullopt, "expired");
    });
    // Both callbacks read locals by reference, so the test can end the session later by changing
    // the flag.
    SessionGuardTransport guard(inner, [&] { ++calls; }, [&] { return session; });
    // The caller gets the exception on all three paths, but only "/orders" runs the callback,
    // which makes the count 1.
    for (const char *path : {"/orders", "/links/public/x", "/auth/login"})
        EXPECT_THROW((void) fakes::runTask(guard.send(ApiRequest{"GET", path})), ApiException) << path;
    EXPECT_EQ(calls, 1);
    // With no session there is nothing to end, so the same 401 leaves the count at 1.
    session = false;
    EXPECT_THROW((void) fakes::runTask(guard.send(ApiRequest{"GET", "/orders"})), ApiException);
    EXPECT_EQ(calls, 1);
}

TEST(TransportChainTest, ChainSignsOutOnUnauthorizedAndForgetsRecentOnAnnouncements)
{
    // Captured by reference and changed further down, to turn the working service into one that
    // answers 401.
    int status = 200;
    auto core = std::make_shared<fakes::FakeTransport>([&](const ApiRequest &) {
        if (status != 200)
            throw ApiException(status, std::nullopt, "refused");
        return fakes::jsonAnswer("{}");
    });
    auto gateway = std::make_shared<fakes::FakeSessionGateway>();
    gateway->restored = fakes::makeSession("u1", "teller", QString("o1"));
    auto store = std::make_shared<fakes::MemoryOfflineCache>();
    platform::ProviderContainer container({
        sessionGatewayProvider.overrideWithValue(gateway),
        preferencesProvider.overrideWithValue(std::make_shared<fakes::MemoryPreferences>()),
        offlineCacheProvider.overrideWithValue(store),
        transportProvider.overrideWith([core](const platform::Ref &ref) { return dashTransport(ref, core); }),
    });
    (void) fakes::runTask(platform::readFuture(container, sessionProvider));
    const auto transport = container.read(transportProvider);
    (void) fakes::runTask(transport->send(ApiRequest{"GET", "/orders"}));
    (void) fakes::runTask(transport->send(ApiRequest{"GET", "/orders"}));
    // Two equal requests but only one at the core: the second was answered from the recent
    // answers.
    EXPECT_EQ(core->count("GET", "/orders"), 1);
    // The announcement for this path drops the recent answer, so the next request reaches the core
    // again.
    container.read(realtimeBusProvider)->invalidate({"/orders"});
    (void) fakes::runTask(transport->send(ApiRequest{"GET", "/orders"}));
    EXPECT_EQ(core->count("GET", "/orders"), 2);

    status = 401;
    // Otherwise the recent answer could be served again and the 401 would not be met.
    store->forgetRecent();
    EXPECT_THROW((void) fakes::runTask(transport->send(ApiRequest{"GET", "/orders"})), ApiException);
    // Lets the sign-out run to its end after the exception has already reached the caller.
    for (int round = 0; round < 20; ++round)
        fakes::settleOnce();
    EXPECT_EQ(gateway->signOuts, 1);
    EXPECT_EQ(container.read(currentSessionProvider), std::nullopt);
}

} // namespace
