// The menu reads against the demo service: which announcements reload which query, the shared
// queries' requests, and the ingredient index.
#include "menu/data/menu_queries.h"
#include "menu/data/pricing_queries.h"

#include "api/client/facade.h"
#include "mock/inventory/ingredients.h"
#include "mock/menu/register.h"
#include "mock/seed_ids.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"
#include "state/data/core_providers.h"
#include "state/testing/catalog_port.h"

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

// A provider container whose API answers from a demo service with the menu's answers, counting
// the requests by path.
struct MenuQueries
{
    MenuQueries()
        : server(std::make_shared<mock::MockServer>(std::make_shared<mock::MockContext>(
            mock::MockClock(), std::nullopt, mock::selling::testing::sharedTestSeed())))
        , counting(std::make_shared<Counting>(server, &requests))
        , container(
              {state::apiProvider.overrideWithValue(std::make_shared<api::DashboardApi>(counting))})
    {
        mock::inventory::registerIngredientCatalogMocks(*server, server->context().db());
        mock::menu::registerCatalogMenuMocks(*server, server->context().db(), rules);
    }

    struct Counting : api::ApiTransport
    {
        Counting(std::shared_ptr<mock::MockServer> inner, QList<api::ApiRequest> *log)
            : inner(std::move(inner))
            , log(log)
        {}
        QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override
        {
            log->append(request);
            return inner->send(std::move(request));
        }
        api::ApiStream stream(api::ApiRequest request) override
        {
            return inner->stream(std::move(request));
        }
        std::shared_ptr<mock::MockServer> inner;
        QList<api::ApiRequest> *log;
    };

    int count(const QString &path) const
    {
        return int(std::count_if(requests.begin(), requests.end(),
                                 [&](const api::ApiRequest &r) { return r.path == path; }));
    }

    template<typename P> auto read(const P &provider)
    {
        return platform::testing::runTask(platform::readFuture(container, provider));
    }

    std::shared_ptr<state::testing::LocalCatalogPort> rules
        = std::make_shared<state::testing::LocalCatalogPort>();
    std::shared_ptr<mock::MockServer> server;
    QList<api::ApiRequest> requests;
    std::shared_ptr<Counting> counting;
    platform::ProviderContainer container;
};

TEST(MenuQueriesTest, AnnouncementsReloadTheQueriesTheyCover)
{
    MenuQueries q;
    const QString org = mock::SeedIds::oakrunOrg();
    const auto keepCategories
        = q.container.listen(menuCategoriesProvider(org), [](const auto *, const auto &) {});
    const auto keepGroups = q.container.listen(modifierGroupsProvider(GroupsKey{false, org}),
                                               [](const auto *, const auto &) {});
    EXPECT_FALSE(q.read(menuCategoriesProvider(org)).isEmpty());
    EXPECT_FALSE(q.read(modifierGroupsProvider(GroupsKey{false, org})).isEmpty());
    EXPECT_EQ(q.count(QStringLiteral("/categories")), 1);
    EXPECT_EQ(q.count(QStringLiteral("/modifier-groups")), 1);
    // Without the flag no include_inactive is sent at all.
    for (const api::ApiRequest &r : q.requests) {
        if (r.path == QLatin1String("/modifier-groups")) {
            EXPECT_FALSE(r.query.contains(QStringLiteral("include_inactive")));
        }
    }

    state::markStale(q.container, stale::catalog());
    platform::runMicrotasks();
    (void)q.read(menuCategoriesProvider(org));
    (void)q.read(modifierGroupsProvider(GroupsKey{false, org}));
    EXPECT_EQ(q.count(QStringLiteral("/categories")), 2);
    EXPECT_EQ(q.count(QStringLiteral("/modifier-groups")), 1);
}

TEST(MenuQueriesTest, PricingOverridesReachTheSharedStudioWatchOnly)
{
    platform::ProviderContainer container;
    const QString one = MenuPaths::studio(QStringLiteral("item-1"));
    const QString any = QString::fromLatin1(MenuPaths::kAnyStudio);
    auto a = container.listen(state::realtimeEpochProvider(one), [](const int *, const int &) {});
    auto b = container.listen(state::realtimeEpochProvider(any), [](const int *, const int &) {});
    state::markStale(container, stale::pricingOverrides());
    platform::runMicrotasks();
    EXPECT_EQ(container.read(state::realtimeEpochProvider(one)), 0);
    EXPECT_EQ(container.read(state::realtimeEpochProvider(any)), 1);
    // The ingredient costs raise the catalogue and its categories once (the inventory's pages
    // read them too) and the studio group once more.
    const QString catalog = state::ingredientCatalogPath(QStringLiteral("o1"));
    const QString categories = state::ingredientCategoriesPath(QStringLiteral("o1"));
    auto c
        = container.listen(state::realtimeEpochProvider(catalog), [](const int *, const int &) {});
    auto d = container.listen(state::realtimeEpochProvider(categories),
                              [](const int *, const int &) {});
    state::markStale(container, stale::ingredientCosts(QStringLiteral("o1")));
    EXPECT_EQ(container.read(state::realtimeEpochProvider(catalog)), 1);
    EXPECT_EQ(container.read(state::realtimeEpochProvider(categories)), 1);
    EXPECT_EQ(container.read(state::realtimeEpochProvider(one)), 1);
}

TEST(MenuQueriesTest, RoutePrefetchesWarmTheFirstReadsOnlyWithTheirScope)
{
    MenuQueries q;
    const QString org = mock::SeedIds::oakrunOrg();
    const QString branch = mock::SeedIds::heliopolis();
    state::DashPrefetcher prefetcher(q.container);
    prefetchMenuItems(prefetcher, std::nullopt);
    prefetchPricing(prefetcher, org, std::nullopt);
    platform::testing::settleOnce();
    EXPECT_TRUE(q.requests.isEmpty());

    prefetchMenuItems(prefetcher, org);
    platform::testing::settleUntil([&] { return q.requests.size() >= 3; });
    EXPECT_EQ(q.count(QStringLiteral("/costing/catalog")), 1);
    EXPECT_EQ(q.count(QStringLiteral("/categories")), 1);

    q.requests.clear();
    prefetchPricing(prefetcher, org, branch);
    platform::testing::settleUntil([&] { return q.requests.size() >= 6; });
    // The catalogue's first page is cached already; the four channels are asked one each.
    EXPECT_EQ(q.count(QStringLiteral("/costing/catalog")), 0);
    EXPECT_EQ(q.count(QStringLiteral("/delivery/channel-addon-overrides")), 4);
    EXPECT_EQ(q.count(QStringLiteral("/branch-addon-overrides")), 1);
}

TEST(MenuQueriesTest, IngredientsByIdKeepsTheLaterOfOneId)
{
    api::OrgIngredient a, b, a2;
    a.id = QStringLiteral("a");
    a.name = QStringLiteral("first");
    b.id = QStringLiteral("b");
    a2.id = QStringLiteral("a");
    a2.name = QStringLiteral("second");
    const auto index = ingredientsById({a, b, a2});
    ASSERT_EQ(index.size(), 2);
    EXPECT_EQ(index[0].first, QStringLiteral("a"));
    EXPECT_EQ(index[0].second.name, QStringLiteral("second"));
}

} // namespace
} // namespace velto::menu
