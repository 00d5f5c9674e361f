// The menu reads against the demo service: which announcements reload which query, the shared
// queries' requests, and the ingredient index.
#include "menu/data/group_usage.h"
#include "menu/data/group_writes.h"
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

#include <functional>
#include <vector>

namespace velto::menu {
namespace {

// A provider container whose API answers from a demo service with the menu's answers, counting
// the requests by path.
struct MenuQueries
{
    // Members are initialised in declaration order, so `server` and `requests` exist before
    // `counting` takes them, and `counting` exists before the container's override is built from
    // it. The body can pass `rules` because its default initialiser has run by then.
    MenuQueries()
        // Answered within each call: these tests settle a set number of turns after each step.
        : server(std::make_shared<mock::MockServer>(
            std::make_shared<mock::MockContext>(mock::MockClock(), std::nullopt,
                                                mock::selling::testing::sharedTestSeed()),
            mock::Persona::Owner, mock::MockAnswering::Inline))
        , counting(std::make_shared<Counting>(server, &requests))
        , container(
              {state::apiProvider.overrideWithValue(std::make_shared<api::DashboardApi>(counting))})
    {
        mock::inventory::registerIngredientCatalogMocks(*server, server->context().db());
        mock::menu::registerCatalogMenuMocks(*server, server->context().db(), rules);
    }

    // Sits between the typed client and the demo service and passes each request on unchanged, so
    // a query that answers from its cache shows up as a count that does not grow.
    struct Counting : api::ApiTransport
    {
        Counting(std::shared_ptr<mock::MockServer> inner, QList<api::ApiRequest> *log)
            : inner(std::move(inner))
            , log(log)
        {}
        QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override
        {
            // The copy is logged before the move below, which may leave the request without its
            // path and query. `send` is no coroutine, so the entry is made at the call itself, not
            // when the returned task is awaited.
            log->append(request);
            return inner->send(std::move(request));
        }
        // Streams pass through without being logged, so opening one never changes a count.
        api::ApiStream stream(api::ApiRequest request) override
        {
            return inner->stream(std::move(request));
        }
        std::shared_ptr<mock::MockServer> inner;
        // Points into the fixture that owns the list, so a `MenuQueries` has to stay where it was
        // built: a copied or moved one would go on logging into the first one's list.
        QList<api::ApiRequest> *log;
    };

    // Compares the whole path and ignores method and query, so "/menu-items" does not count a read
    // of "/menu-items/" plus an id, while requests that differ only in their query add up.
    int count(const QString &path) const
    {
        return int(std::count_if(requests.begin(), requests.end(),
                                 [&](const api::ApiRequest &r) { return r.path == path; }));
    }

    // Runs the provider's future to its end, so the answer is there on return. Whether that took a
    // request is left to the counts: a value still fresh in the container adds none.
    template<typename P> auto read(const P &provider)
    {
        return platform::testing::runTask(platform::readFuture(container, provider));
    }

    std::shared_ptr<state::testing::LocalCatalogPort> rules
        = std::make_shared<state::testing::LocalCatalogPort>();
    std::shared_ptr<mock::MockServer> server;
    // Declared ahead of `counting`, which is built with its address, and therefore destroyed after
    // it.
    QList<api::ApiRequest> requests;
    std::shared_ptr<Counting> counting;
    // Last member, so it is destroyed first, while the service and the request list its queries
    // reach are still alive.
    platform::ProviderContainer container;
};

TEST(MenuQueriesTest, AnnouncementsReloadTheQueriesTheyCover)
{
    MenuQueries q;
    const QString org = mock::SeedIds::oakrunOrg();
    // The subscriptions are held in named variables to the end of the test, so both queries are
    // being listened to when the mark arrives.
    const auto keepCategories
        = q.container.listen(menuCategoriesProvider(org), [](const auto *, const auto &) {});
    const auto keepGroups = q.container.listen(modifierGroupsProvider(GroupsKey{false, org}),
                                               [](const auto *, const auto &) {});
    EXPECT_FALSE(q.read(menuCategoriesProvider(org)).isEmpty());
    EXPECT_FALSE(q.read(modifierGroupsProvider(GroupsKey{false, org})).isEmpty());
    // Listening and then reading share one load: two uses of the query, one request.
    EXPECT_EQ(q.count(QStringLiteral("/categories")), 1);
    EXPECT_EQ(q.count(QStringLiteral("/modifier-groups")), 1);
    // Without the flag no include_inactive is sent at all.
    for (const api::ApiRequest &r : q.requests) {
        if (r.path == QLatin1String("/modifier-groups")) {
            // Checks that the key is absent, not that it is false, so sending
            // "include_inactive=false" would fail here too.
            EXPECT_FALSE(r.query.contains(QStringLiteral("include_inactive")));
        }
    }

    state::markStale(q.container, stale::catalog());
    // Gives whatever the mark queued its turn before the reads below ask for the values again.
    platform::runMicrotasks();
    (void)q.read(menuCategoriesProvider(org));
    (void)q.read(modifierGroupsProvider(GroupsKey{false, org}));
    // The list is not cleared in between, so 2 means the first load and exactly one reload; a mark
    // that reloaded the query twice would show as 3.
    EXPECT_EQ(q.count(QStringLiteral("/categories")), 2);
    // Items show their groups, so a catalogue write reaches the group lists too.
    EXPECT_EQ(q.count(QStringLiteral("/modifier-groups")), 2);
}

// The organisation's menu reads every area shares: each reads its own path once, and a menu
// write's catalogue mark reloads every one of them.
TEST(MenuQueriesTest, TheSharedMenuReadsReloadOnACatalogueWrite)
{
    MenuQueries q;
    const QString org = mock::SeedIds::oakrunOrg();
    const QString item = mock::MenuSeedIds::item(u"latte");
    // One row for each shared read. The lambdas hold `q`, `org` and `item` by reference, so the
    // table is usable only inside this test.
    struct Read
    {
        QString path;
        std::function<platform::ProviderSubscription()> keep;
        std::function<bool()> read; // whether the answer holds something
    };
    // Generic over the value type, so the one listener fits providers of lists and of a single
    // item alike.
    const auto ignore = [](const auto *, const auto &) {};
    const std::vector<Read> reads{
        {QStringLiteral("/categories"),
         [&] { return q.container.listen(state::menuCategoriesProvider(org), ignore); },
         [&] { return !q.read(state::menuCategoriesProvider(org)).isEmpty(); }},
        {QStringLiteral("/modifier-groups"),
         [&] {
             return q.container.listen(state::modifierGroupsProvider({true, org}), ignore);
         },
         [&] {
             return !q.read(state::modifierGroupsProvider({true, org})).isEmpty();
         }},
        {QStringLiteral("/addon-items"),
         [&] { return q.container.listen(state::addonItemsProvider(org), ignore); },
         [&] { return !q.read(state::addonItemsProvider(org)).isEmpty(); }},
        {QStringLiteral("/menu-items"),
         [&] { return q.container.listen(state::orgMenuItemsProvider(org), ignore); },
         [&] { return !q.read(state::orgMenuItemsProvider(org)).isEmpty(); }},
        {QStringLiteral("/menu-items/") + item,
         [&] { return q.container.listen(state::menuItemProvider(item), ignore); },
         [&] { return q.read(state::menuItemProvider(item)).id == item; }},
    };
    // Collects the subscriptions so that they outlive the loop; one dropped at the end of its turn
    // would no longer be listening when the mark comes.
    std::vector<platform::ProviderSubscription> kept;
    for (const Read &read : reads) {
        kept.push_back(read.keep());
        EXPECT_TRUE(read.read()) << read.path.toStdString();
        EXPECT_EQ(q.count(read.path), 1) << read.path.toStdString();
    }
    // One mark for all rows, made after each has loaded once, so the loop below must find every
    // count moved from 1 to 2 by the same announcement.
    state::markStale(q.container, stale::catalog());
    platform::runMicrotasks();
    for (const Read &read : reads) {
        (void)read.read();
        EXPECT_EQ(q.count(read.path), 2) << read.path.toStdString();
    }
}

TEST(MenuQueriesTest, PricingOverridesReachTheSharedStudioWatchOnly)
{
    // A bare container without an API override is enough, as only the epoch counters are read here
    // and no query runs.
    platform::ProviderContainer container;
    const QString one = MenuPaths::studio(QStringLiteral("item-1"));
    const QString any = QString::fromLatin1(MenuPaths::kAnyStudio);
    auto a = container.listen(state::realtimeEpochProvider(one), [](const int *, const int &) {});
    auto b = container.listen(state::realtimeEpochProvider(any), [](const int *, const int &) {});
    state::markStale(container, stale::pricingOverrides());
    platform::runMicrotasks();
    // The watch on a single item's studio stays at 0 while the shared one goes to 1, so a price
    // override does not disturb a watcher of that one item.
    EXPECT_EQ(container.read(state::realtimeEpochProvider(one)), 0);
    EXPECT_EQ(container.read(state::realtimeEpochProvider(any)), 1);
    // The ingredient costs raise the catalogue and its categories once (the inventory's pages
    // read them too) and the studio group once more.
    const QString catalog = state::ingredientCatalogPath(QStringLiteral("o1"));
    const QString categories = state::ingredientCategoriesPath(QStringLiteral("o1"));
    // These two are first listened to after the pricing mark, so their counters are taken from 0
    // and the 1 expected below comes from the ingredient cost mark alone.
    auto c
        = container.listen(state::realtimeEpochProvider(catalog), [](const int *, const int &) {});
    auto d = container.listen(state::realtimeEpochProvider(categories),
                              [](const int *, const int &) {});
    state::markStale(container, stale::ingredientCosts(QStringLiteral("o1")));
    EXPECT_EQ(container.read(state::realtimeEpochProvider(catalog)), 1);
    EXPECT_EQ(container.read(state::realtimeEpochProvider(categories)), 1);
    // The same counter the pricing mark left at 0: ingredient costs do reach a single item's
    // studio.
    EXPECT_EQ(container.read(state::realtimeEpochProvider(one)), 1);
}

// One menu read, kept listened in a fixture of its own, whose reloads show as new requests.
struct MenuRead
{
    const char *name;
    // Returns the subscription, which the caller has to hold for as long as the read should count
    // as listened to.
    std::function<platform::ProviderSubscription(MenuQueries &)> listenAndLoad;
    // Reads again without a new subscription; called after the mark to bring out a reload that has
    // not been sent yet.
    std::function<void(MenuQueries &)> load;
};

// Wraps providers of different types in one plain type so that they fit in the same table. The
// provider is captured by value and the fixture passed in at each call, so one `MenuRead` serves
// many fixtures.
template<typename P> MenuRead menuRead(const char *name, P provider)
{
    return {name,
            [provider](MenuQueries &q) {
                // The first load happens here, while the subscription is held, so the caller can
                // take its starting count after it.
                auto kept = q.container.listen(provider, [](const auto *, const auto &) {});
                (void)q.read(provider);
                return kept;
            },
            [provider](MenuQueries &q) { (void)q.read(provider); }};
}

// Each write's marks against the reads whose data it changes (and a few it must leave alone): a
// write whose stale paths miss a read leaves that read showing what the write replaced.
TEST(MenuQueriesTest, EachWriteReloadsTheReadsItChanges)
{
    const QString org = mock::SeedIds::oakrunOrg();
    const QString branch = mock::SeedIds::heliopolis();
    const MenuRead allGroups = menuRead("all groups", modifierGroupsProvider(GroupsKey{true, org}));
    const MenuRead activeGroups
        = menuRead("active groups", modifierGroupsProvider(GroupsKey{false, org}));
    // Only the organisation is set; the remaining fields keep their defaults, which is the page
    // this test loads.
    MenuCatalogQuery firstPage;
    firstPage.orgId = org;
    const MenuRead catalogPage = menuRead("catalogue page", menuCatalogProvider(firstPage));
    const MenuRead categories = menuRead("categories", menuCategoriesProvider(org));
    const MenuRead addons = menuRead("add-ons", addonItemsProvider(org));
    const MenuRead addonCosts = menuRead("add-on costs", addonCostsProvider(org));
    const MenuRead bases = menuRead("recipe bases", recipeBasesProvider(org));
    const MenuRead itemOverrides = menuRead("item overrides", branchMenuOverridesProvider(branch));
    const MenuRead addonOverrides
        = menuRead("add-on overrides", branchAddonOverridesProvider(branch));

    using Mark = std::function<void(platform::ProviderContainer &)>;
    const auto marks = [](state::StalePaths paths) -> Mark {
        // Keeps its own copy of the paths, since the mark is replayed on a new container for each
        // read checked.
        return [paths](platform::ProviderContainer &c) { state::markStale(c, paths); };
    };
    struct Row
    {
        const char *write;
        Mark mark;
        // Points at the reads declared above, which outlive the table. A read named in neither
        // list is simply not checked, such as the categories under "groups applied to items".
        std::vector<const MenuRead *> reloads;
        std::vector<const MenuRead *> keeps;
    };
    const Row rows[] = {
        {"item, add-on, category or group save",
         marks(stale::catalog()),
         {&allGroups, &activeGroups, &catalogPage, &categories, &addons, &addonCosts,
          &itemOverrides, &addonOverrides},
         {&bases}},
        {"group order or delete",
         [&org](platform::ProviderContainer &c) { refreshAfterGroupWrite(c, org); },
         {&allGroups, &activeGroups, &catalogPage},
         {}},
        {"group editor's save",
         [&org](platform::ProviderContainer &c) { groupListRefetcher(c, org)(); },
         {&allGroups, &activeGroups},
         {&categories, &catalogPage}},
        {"groups applied to items",
         marks(stale::groupUsage()),
         {&allGroups, &activeGroups, &catalogPage},
         {}},
        {"recipe or ingredient link",
         marks(stale::recipes()),
         {&catalogPage, &addons, &addonCosts},
         {&categories}},
        {"ingredient cost",
         marks(stale::ingredientCosts(org)),
         {&catalogPage, &addonCosts, &activeGroups},
         {}},
        {"branch or channel price",
         marks(stale::pricingOverrides()),
         {&itemOverrides, &addonOverrides},
         {&categories, &allGroups}},
    };
    for (const Row &row : rows) {
        // Takes one write and one read. The seven rows name 24 reads to reload and 6 to keep,
        // which makes 30 runs.
        const auto check = [&row](const MenuRead *read, bool reloads) {
            // A new fixture for each pair, so neither the cache nor the marks of an earlier pair
            // can cause or hide a reload.
            MenuQueries q;
            const auto kept = read->listenAndLoad(q);
            // Taken after the first load and before the mark, so a request counts whether the mark
            // sets it off or the later `load` does.
            const qsizetype before = q.requests.size();
            row.mark(q.container);
            platform::runMicrotasks();
            read->load(q);
            // Asks only whether something new was sent, not how much. For a recipe link against
            // the categories the one request of the first load stays the only one, so "greater" is
            // false, as the row expects.
            EXPECT_EQ(q.requests.size() > before, reloads) << row.write << " -> " << read->name;
        };
        for (const MenuRead *read : row.reloads)
            check(read, true);
        for (const MenuRead *read : row.keeps)
            check(read, false);
    }
}

TEST(MenuQueriesTest, RoutePrefetchesWarmTheFirstReadsOnlyWithTheirScope)
{
    MenuQueries q;
    const QString org = mock::SeedIds::oakrunOrg();
    const QString branch = mock::SeedIds::heliopolis();
    state::DashPrefetcher prefetcher(q.container);
    // Without an organisation the items page has nothing to ask for; the pricing page below has
    // its organisation but no branch, and that must hold it back as well.
    prefetchMenuItems(prefetcher, std::nullopt);
    prefetchPricing(prefetcher, org, std::nullopt);
    // Gives a prefetch that was started after all its turn, so the empty list below is not merely
    // a look taken too early.
    platform::testing::settleOnce();
    EXPECT_TRUE(q.requests.isEmpty());

    prefetchMenuItems(prefetcher, org);
    // Waits for three requests, though only two of them are checked by path.
    platform::testing::settleUntil([&] { return q.requests.size() >= 3; });
    EXPECT_EQ(q.count(QStringLiteral("/costing/catalog")), 1);
    EXPECT_EQ(q.count(QStringLiteral("/categories")), 1);

    // Empties the log only; the container keeps what the first prefetch loaded, which is what the
    // zero for the catalogue below relies on.
    q.requests.clear();
    prefetchPricing(prefetcher, org, branch);
    platform::testing::settleUntil([&] { return q.requests.size() >= 6; });
    // The catalogue's first page is cached already; the four channels are asked one each.
    EXPECT_EQ(q.count(QStringLiteral("/costing/catalog")), 0);
    // The four requests share one path, so the count adds them up; a channel asked twice in place
    // of another would not show here.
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
    // Three rows with two distinct ids make two entries: the second "a" replaces the value of the
    // first and adds no entry. The entries are pairs reached by position, with "a" at 0.
    const auto index = ingredientsById({a, b, a2});
    ASSERT_EQ(index.size(), 2);
    EXPECT_EQ(index[0].first, QStringLiteral("a"));
    EXPECT_EQ(index[0].second.name, QStringLiteral("second"));
}

} // namespace
} // namespace velto::menu
