// The state cascade end to end: session → organisation → offline epoch → every query re-keyed,
// and sign-out clearing everything, over fake gateways, a fake transport and a fake clock.
#include "state/data/core_providers.h"
#include "state/offline/state.h"
#include "state/offline/transport.h"
#include "state/query/lifetime.h"
#include "state/session/org_selection.h"
#include "state/session/state.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/offline_cache.h"
#include "state/testing/run_task.h"
#include "state/testing/session_gateway.h"

#include "api/exception.h"
#include "platform/microtask.h"
#include "platform/provider_async.h"

#include <gtest/gtest.h>

using namespace velto::state;
using namespace std::chrono;
using velto::api::ApiException;
using velto::api::ApiRequest;
namespace platform = velto::platform;

namespace {

// A query keyed by the organisation: its value is the answer body of the organisation's `what`.
QCoro::Task<QString> loadOfOrg(platform::Ref ref, milliseconds staleTime, QString what)
{
    webCache(ref, staleTime);
    const auto orgId = ref.watch(orgIdProvider);
    if (!orgId)
        co_return QString();
    const auto transport = ref.read(transportProvider);
    // A named request: GCC 12 mishandles temporaries inside co_await expressions.
    ApiRequest request{"GET", "/orgs/" + *orgId + "/" + what};
    const auto answer = co_await transport->send(std::move(request));
    co_return QString::fromUtf8(answer.body);
}

const platform::FutureProvider<QString> ordersProvider{
    "ordersProvider",
    [](platform::Ref ref) { return loadOfOrg(std::move(ref), kDefaultStaleTime, "orders"); },
    platform::kAutoDispose};

// A query fresh for an hour: only the cache's lifetime decides whether it is fetched again.
const platform::FutureProvider<QString> menuProvider{
    "menuProvider", [](platform::Ref ref) { return loadOfOrg(std::move(ref), hours(1), "menu"); },
    platform::kAutoDispose};

class CascadeTest : public ::testing::Test
{
protected:
    bool online = true;
    std::shared_ptr<velto::state::testing::FakeTransport> network
        = std::make_shared<velto::state::testing::FakeTransport>([this](const ApiRequest &request) {
              if (!online)
                  throw ApiException(0, std::nullopt, "unreachable");
              return velto::state::testing::jsonAnswer("orders of " + request.path.toStdString());
          });
    std::shared_ptr<velto::state::testing::FakeSessionGateway> gateway
        = std::make_shared<velto::state::testing::FakeSessionGateway>();
    std::shared_ptr<velto::state::testing::MemoryPreferences> preferences
        = std::make_shared<velto::state::testing::MemoryPreferences>();
    std::shared_ptr<velto::state::testing::MemoryOfflineCache> store
        = std::make_shared<velto::state::testing::MemoryOfflineCache>();
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    std::shared_ptr<OfflineTransport> offlineTransport;

    platform::ProviderContainer container{{
        sessionGatewayProvider.overrideWithValue(gateway),
        preferencesProvider.overrideWithValue(preferences),
        offlineCacheProvider.overrideWithValue(store),
        platform::clockProvider.overrideWithValue(clock),
        transportProvider.overrideWith([this](const platform::Ref &ref) {
            auto cache = ref.read(queryCacheProvider);
            offlineTransport = std::make_shared<OfflineTransport>(
                network, store, std::make_shared<RefOfflineHost>(ref.container()));
            cache->forgetRecent = [transport = offlineTransport] { transport->forgetRecent(); };
            return cache->track(offlineTransport);
        }),
    }};

    QString orders()
    {
        return velto::state::testing::runTask(platform::readFuture(container, ordersProvider));
    }
    void settle()
    {
        for (int round = 0; round < 50; ++round)
            velto::state::testing::settleOnce();
    }
};

TEST_F(CascadeTest, SessionOrganisationOfflineAndSignOut)
{
    // Signed out at start: nothing restored.
    EXPECT_EQ(velto::state::testing::runTask(platform::readFuture(container, sessionProvider)),
              std::nullopt);

    // A platform administrator signs in and chooses an organisation.
    gateway->nextSignIn = velto::state::testing::makeSession("admin", "super_admin");
    (void)velto::state::testing::runTask(
        container.notifier(sessionProvider).signIn("a@velto.app", "pw"));
    EXPECT_EQ(store->claimedBy, QString("admin"));
    auto page = container.listen(ordersProvider, [](const auto *, const auto &) {});
    EXPECT_EQ(orders(), "");
    velto::state::testing::runTask(
        container.notifier(selectedOrgProvider).select("o1", std::nullopt));
    settle();
    EXPECT_EQ(orders(), "orders of /orgs/o1/orders");
    EXPECT_EQ(network->count("GET", "/orgs/o1/orders"), 1);

    // Another organisation: the query is keyed again and fetched for it.
    velto::state::testing::runTask(
        container.notifier(selectedOrgProvider).select("o2", std::nullopt));
    settle();
    EXPECT_EQ(orders(), "orders of /orgs/o2/orders");
    EXPECT_EQ(network->count("GET", "/orgs/o2/orders"), 1);

    // Offline: a refresh-all forgets recent answers and falls back to the saved one.
    online = false;
    clock->advance(minutes(5));
    const auto offlineRefresh = velto::state::testing::runTask(
        container.read(queryCacheProvider)->refetchActive(container));
    EXPECT_EQ(offlineRefresh.failure, nullptr);
    EXPECT_EQ(orders(), "orders of /orgs/o2/orders");
    EXPECT_TRUE(container.read(offlineProvider).savedAt.has_value());
    EXPECT_EQ(container.read(offlineProvider).epoch, 0);

    // Back online: the epoch rises and every query refetches.
    online = true;
    const int before = network->count("GET", "/orgs/o2/orders");
    (void)velto::state::testing::runTask(
        container.read(queryCacheProvider)->refetchActive(container));
    settle();
    EXPECT_EQ(container.read(offlineProvider).epoch, 1);
    EXPECT_FALSE(container.read(offlineProvider).savedAt.has_value());
    EXPECT_GE(network->count("GET", "/orgs/o2/orders"), before + 1);

    // Sign-out clears the remembered organisation, every query and the offline store.
    velto::state::testing::runTask(container.notifier(sessionProvider).signOut());
    settle();
    EXPECT_EQ(container.read(currentSessionProvider), std::nullopt);
    EXPECT_EQ(container.read(orgIdProvider), std::nullopt);
    EXPECT_FALSE(preferences->values.count("velto.scope.org"));
    EXPECT_FALSE(preferences->values.count("velto.scope.branch"));
    EXPECT_EQ(store->wipes, 1);
    EXPECT_TRUE(store->answers.empty());
    EXPECT_EQ(container.read(queryCacheProvider)->size(), 1u); // only the page's own, re-registered
    EXPECT_EQ(orders(), "");
    // Another user starts the offline state over.
    EXPECT_EQ(container.read(offlineProvider).epoch, 0);
}

TEST_F(CascadeTest, StaleQueriesRefetchWhenAPageComesBack)
{
    gateway->restored = velto::state::testing::makeSession("u1", "org_admin", QString("o1"));
    (void)velto::state::testing::runTask(platform::readFuture(container, sessionProvider));
    {
        auto page = container.listen(ordersProvider, [](const auto *, const auto &) {});
        EXPECT_EQ(orders(), "orders of /orgs/o1/orders");
    }
    settle();
    clock->advance(seconds(20));
    {
        auto page = container.listen(ordersProvider, [](const auto *, const auto &) {});
        settle();
        EXPECT_EQ(network->count("GET", "/orgs/o1/orders"), 1);
    }
    settle();
    clock->advance(seconds(20));
    {
        auto page = container.listen(ordersProvider, [](const auto *, const auto &) {});
        settle();
        // Stale now: the page's return fetches again, and the store never answers an exact
        // repeat, so the request reaches the service.
        EXPECT_EQ(network->count("GET", "/orgs/o1/orders"), 2);
        EXPECT_EQ(orders(), "orders of /orgs/o1/orders");
    }
}

TEST_F(CascadeTest, OnlyTheStaleTimeDecidesARefetchOnReturn)
{
    gateway->restored = velto::state::testing::makeSession("u1", "org_admin", QString("o1"));
    (void)velto::state::testing::runTask(platform::readFuture(container, sessionProvider));
    {
        auto page = container.listen(ordersProvider, [](const auto *, const auto &) {});
        EXPECT_EQ(orders(), "orders of /orgs/o1/orders");
    }
    settle();
    clock->advance(seconds(29));
    {
        auto page = container.listen(ordersProvider, [](const auto *, const auto &) {});
        settle();
        EXPECT_EQ(network->count("GET", "/orgs/o1/orders"), 1);
    }
    settle();
    clock->advance(seconds(1));
    {
        auto page = container.listen(ordersProvider, [](const auto *, const auto &) {});
        settle();
        EXPECT_EQ(network->count("GET", "/orgs/o1/orders"), 2);
        EXPECT_EQ(orders(), "orders of /orgs/o1/orders");
    }
}

TEST_F(CascadeTest, AListenerSwappedInOneTurnCausesNoRefetch)
{
    gateway->restored = velto::state::testing::makeSession("u1", "org_admin", QString("o1"));
    (void)velto::state::testing::runTask(platform::readFuture(container, sessionProvider));
    const auto quiet = [](const auto *, const auto &) {};
    auto header = container.listen(ordersProvider, quiet);
    std::optional<platform::ProviderSubscription> body{container.listen(ordersProvider, quiet)};
    EXPECT_EQ(orders(), "orders of /orgs/o1/orders");
    settle();
    clock->advance(seconds(40));
    // One listener replaces another within the turn while the query stays watched.
    body.reset();
    body.emplace(container.listen(ordersProvider, quiet));
    settle();
    EXPECT_EQ(network->count("GET", "/orgs/o1/orders"), 1);
    // A listener added in a later turn finds the answer stale and fetches again.
    auto another = container.listen(ordersProvider, quiet);
    settle();
    EXPECT_EQ(network->count("GET", "/orgs/o1/orders"), 2);
}

TEST_F(CascadeTest, AQueryComputedAgainWhileWatchedIsKeptAfterItsPageLeaves)
{
    gateway->restored = velto::state::testing::makeSession("u1", "org_admin", QString("o1"));
    (void)velto::state::testing::runTask(platform::readFuture(container, sessionProvider));
    const auto quiet = [](const auto *, const auto &) {};
    std::optional<platform::ProviderSubscription> page{container.listen(menuProvider, quiet)};
    settle();
    // A refresh-all computes the watched query again.
    (void)velto::state::testing::runTask(
        container.read(queryCacheProvider)->refetchActive(container));
    settle();
    EXPECT_EQ(network->count("GET", "/orgs/o1/menu"), 2);

    // Six minutes on the page, then another page's query comes and goes: the cache releases
    // what nobody has watched for 300 s, which the watched menu is not.
    clock->advance(minutes(6));
    {
        auto other = container.listen(ordersProvider, quiet);
        settle();
    }
    settle();
    page.reset();
    settle();
    clock->advance(seconds(10));
    page.emplace(container.listen(menuProvider, quiet));
    settle();
    EXPECT_EQ(network->count("GET", "/orgs/o1/menu"), 2);
    EXPECT_EQ(velto::state::testing::runTask(platform::readFuture(container, menuProvider)),
              "orders of /orgs/o1/menu");
}

TEST_F(CascadeTest, WarmingStartsTheQueryAndDropsAFailure)
{
    gateway->restored = velto::state::testing::makeSession("u1", "org_admin", QString("o1"));
    (void)velto::state::testing::runTask(platform::readFuture(container, sessionProvider));
    DashPrefetcher(container).warm(ordersProvider);
    settle();
    EXPECT_EQ(network->count("GET", "/orgs/o1/orders"), 1);
    // A failed warm-up is not shown to the page that opens next.
    online = false;
    store->forgetRecent();
    store->answers.clear();
    container.invalidate(ordersProvider);
    DashPrefetcher(container).warm(ordersProvider);
    settle();
    online = true;
    EXPECT_EQ(orders(), "orders of /orgs/o1/orders");
}

int warmUpBuilds = 0;

QCoro::Task<int> loadWarmUp(platform::Ref)
{
    ++warmUpBuilds;
    co_return 1;
}

// A warm-up whose container ended before its turn (a page's test closing right after a tab's
// intent) ran its read on the ended container and crashed the next test.
TEST(DashPrefetcherTest, AWarmUpOfAnEndedContainerDoesNothing)
{
    const platform::FutureProvider<int> warmed{"warmedProvider", loadWarmUp,
                                               platform::kAutoDispose};
    warmUpBuilds = 0;
    {
        platform::ProviderContainer container;
        DashPrefetcher(container).warm(warmed);
        EXPECT_EQ(warmUpBuilds, 1);
    }
    platform::runMicrotasks();
    EXPECT_EQ(warmUpBuilds, 1);
}

// A query of another path, which a proxy may refuse on its own.
QCoro::Task<QString> loadModules(platform::Ref ref)
{
    webCache(ref);
    const auto orgId = ref.watch(orgIdProvider);
    if (!orgId)
        co_return QString();
    const auto transport = ref.read(transportProvider);
    ApiRequest request{"GET", "/orgs/" + *orgId + "/modules"};
    const auto answer = co_await transport->send(std::move(request));
    co_return QString::fromUtf8(answer.body);
}

const platform::FutureProvider<QString> modulesProvider{"modulesProvider", loadModules,
                                                        platform::kAutoDispose};

// A proxy's page (a 403 without the service's body) on one read while every other reaches the
// service: the refused read shows its saved answer, the banner follows the reads that reach the
// service, and one refresh of every query follows, not round after round.
TEST_F(CascadeTest, OneReadRefusedByAProxyStartsNoBurst)
{
    gateway->restored = velto::state::testing::makeSession("u1", "org_admin", QString("o1"));
    (void)velto::state::testing::runTask(platform::readFuture(container, sessionProvider));
    const auto quiet = [](const auto *, const auto &) {};
    auto ordersPage = container.listen(ordersProvider, quiet);
    auto modulesPage = container.listen(modulesProvider, quiet);
    settle();
    ASSERT_EQ(network->count("GET", "/orgs/o1/modules"), 1);
    network->handler = [](const ApiRequest &request) -> velto::api::ApiResponse {
        if (request.path.endsWith(QStringLiteral("/modules")))
            throw ApiException(403, std::nullopt, "<html>blocked</html>");
        return velto::state::testing::jsonAnswer("orders of " + request.path.toStdString());
    };
    clock->advance(minutes(5));
    store->forgetRecent();
    (void)velto::state::testing::runTask(
        container.read(queryCacheProvider)->refetchActive(container));
    for (int turn = 0; turn < 20; ++turn) {
        settle();
        clock->advance(milliseconds(100));
    }
    // The refresh asked each once; the epoch it may raise asks each once more, and no more.
    EXPECT_LE(network->count("GET", "/orgs/o1/modules"), 3);
    EXPECT_LE(network->count("GET", "/orgs/o1/orders"), 3);
    EXPECT_LE(container.read(offlineProvider).epoch, 1);
    EXPECT_FALSE(container.read(offlineProvider).savedAt.has_value());
    // The refused read still shows its saved answer.
    EXPECT_EQ(velto::state::testing::runTask(platform::readFuture(container, modulesProvider)),
              "orders of /orgs/o1/modules");
}

// The service killed and started again: while the banner shows, the service is asked again on a
// back-off (one read each time), so its return clears the banner and refreshes the page once,
// within a minute and without a click.
TEST_F(CascadeTest, TheServicesReturnClearsTheBannerWithoutAClick)
{
    gateway->restored = velto::state::testing::makeSession("u1", "org_admin", QString("o1"));
    (void)velto::state::testing::runTask(platform::readFuture(container, sessionProvider));
    auto page = container.listen(ordersProvider, [](const auto *, const auto &) {});
    EXPECT_EQ(orders(), "orders of /orgs/o1/orders");
    online = false;
    clock->advance(minutes(5));
    (void)velto::state::testing::runTask(
        container.read(queryCacheProvider)->refetchActive(container));
    settle();
    ASSERT_TRUE(container.read(offlineProvider).savedAt.has_value());
    const int ordersWhileDown = network->count("GET", "/orgs/o1/orders");
    // Still down: asked on the back-off (5, 10 and 20 s apart), the banner stays.
    for (int second = 0; second < 36; ++second) {
        clock->advance(seconds(1));
        settle();
    }
    EXPECT_EQ(network->count("GET", "/health"), 3);
    EXPECT_EQ(network->count("GET", "/orgs/o1/orders"), ordersWhileDown);
    EXPECT_TRUE(container.read(offlineProvider).savedAt.has_value());
    // Back: within a minute the banner clears and the page is fetched again, once.
    online = true;
    for (int second = 0; second < 60 && container.read(offlineProvider).savedAt; ++second) {
        clock->advance(seconds(1));
        settle();
    }
    EXPECT_FALSE(container.read(offlineProvider).savedAt.has_value());
    EXPECT_EQ(container.read(offlineProvider).epoch, 1);
    settle();
    EXPECT_EQ(network->count("GET", "/orgs/o1/orders"), ordersWhileDown + 1);
    // Online again: nothing more is asked on its own.
    const int probes = network->count("GET", "/health");
    clock->advance(minutes(3));
    settle();
    EXPECT_EQ(network->count("GET", "/health"), probes);
    EXPECT_EQ(network->count("GET", "/orgs/o1/orders"), ordersWhileDown + 1);
}

// The same at the notifier: a refusal beside reads that reach the service starts no round; once
// nothing has reached it for a while, the next refusal shows the banner again.
TEST(OfflineNotifierTest, ARefusalBesideReadsThatReachTheServiceStartsNoRound)
{
    auto gateway = std::make_shared<velto::state::testing::FakeSessionGateway>();
    gateway->restored = velto::state::testing::makeSession("u1", "teller");
    auto clock = std::make_shared<platform::FakeClock>();
    platform::ProviderContainer container({
        sessionGatewayProvider.overrideWithValue(gateway),
        preferencesProvider.overrideWithValue(
            std::make_shared<velto::state::testing::MemoryPreferences>()),
        platform::clockProvider.overrideWithValue(clock),
    });
    (void)velto::state::testing::runTask(platform::readFuture(container, sessionProvider));
    auto keep = container.listen(offlineProvider, [](const auto *, const auto &) {});
    auto &offline = container.notifier(offlineProvider);
    const SaveTime saved{milliseconds(1'000)};

    offline.showedSaved(saved);
    EXPECT_EQ(container.read(offlineProvider), (OfflineState{saved, 0}));
    offline.reachedServer();
    EXPECT_EQ(container.read(offlineProvider), (OfflineState{std::nullopt, 1}));
    for (int round = 0; round < 12; ++round) {
        offline.showedSaved(saved);
        offline.reachedServer();
        clock->advance(milliseconds(200));
    }
    EXPECT_EQ(container.read(offlineProvider), (OfflineState{std::nullopt, 1}));

    clock->advance(kReachedLately);
    offline.showedSaved(saved);
    EXPECT_EQ(container.read(offlineProvider), (OfflineState{saved, 1}));
    offline.reachedServer();
    EXPECT_EQ(container.read(offlineProvider), (OfflineState{std::nullopt, 2}));
}

TEST(OfflineNotifierTest, KeepsTheEarliestSaveTimeAndRaisesTheEpochOnce)
{
    auto gateway = std::make_shared<velto::state::testing::FakeSessionGateway>();
    gateway->restored = velto::state::testing::makeSession("u1", "teller");
    platform::ProviderContainer container({
        sessionGatewayProvider.overrideWithValue(gateway),
        preferencesProvider.overrideWithValue(
            std::make_shared<velto::state::testing::MemoryPreferences>()),
    });
    (void)velto::state::testing::runTask(platform::readFuture(container, sessionProvider));
    auto keep = container.listen(offlineProvider, [](const auto *, const auto &) {});
    auto &notifier = container.notifier(offlineProvider);
    const SaveTime yesterday{milliseconds(1'000)};
    notifier.showedSaved(yesterday);
    notifier.showedSaved(SaveTime{milliseconds(5'000)});
    EXPECT_EQ(container.read(offlineProvider).savedAt, yesterday);
    notifier.reachedServer();
    notifier.reachedServer();
    EXPECT_EQ(container.read(offlineProvider).epoch, 1);
}

} // namespace
