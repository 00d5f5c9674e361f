// The query lifetime the data layer builds on these providers: a small registry with keep-alive
// links swept after 300 idle seconds, and the four hooks a query installs (listener added or
// removed, last listener gone, disposed). These are the platform guarantees it relies on.
#include "platform/future.h"
#include "platform/provider_async.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace velto::platform {
namespace {

using testing::settle;
using namespace std::chrono_literals;

// Holds every registered handle in `links`, which keeps its query alive, and the handles without a
// listener in `idleSince`, with the time they became idle. No timer runs the sweep: an expired
// query is released when some query next goes idle.
struct MiniCache
{
    std::set<std::shared_ptr<KeepAliveLink>> links;
    std::map<std::shared_ptr<KeepAliveLink>, Clock::TimePoint> idleSince;

    void idle(const std::shared_ptr<KeepAliveLink> &handle, Clock &clock)
    {
        // The handle is stamped before the sweep and cannot go in the same call, since now <= now
        // - 300 s is false. A query idle since second 0 stays at 299 (0 <= -1 fails) and goes at
        // 300 (0 <= 0 holds).
        const auto now = clock.now();
        idleSince[handle] = now;
        for (auto it = idleSince.begin(); it != idleSince.end();) {
            if (it->second <= now - 300s) {
                // Copied because the erase destroys the key. Both containers forget the link
                // before it is closed, so a dispose hook run by the close finds nothing left to
                // erase and cannot upset the loop's iterator.
                auto released = it->first;
                it = idleSince.erase(it);
                links.erase(released);
                released->close();
            } else {
                ++it;
            }
        }
    }
    void busy(const std::shared_ptr<KeepAliveLink> &handle) { idleSince.erase(handle); }
};

// What every query runs first: register with the cache and refetch stale data on return.
void webCache(const Ref &ref, MiniCache &cache, std::chrono::seconds staleTime = 30s)
{
    auto clock = ref.read(clockProvider);
    // Taken again on each build, so a refetch restarts the query's age.
    const auto fetchedAt = clock->now();
    auto handle = ref.keepAlive();
    cache.links.insert(handle);
    // Counts as idle until a listener arrives, so a query built and left without one ages out too.
    cache.idle(handle, *clock);
    // Shared by the two hooks and a microtask: true from a removal until that microtask runs,
    // which marks a listener swapped within one turn.
    auto justRemoved = std::make_shared<bool>(false);
    ref.onRemoveListener([justRemoved] {
        *justRemoved = true;
        scheduleMicrotask([justRemoved] { *justRemoved = false; });
    });
    ref.onAddListener([&cache, handle, justRemoved, clock, fetchedAt, staleTime, ref] {
        // Read before busy(), which erases the entry looked for here.
        const bool wasIdle = cache.idleSince.count(handle) > 0;
        cache.busy(handle);
        // A swap is no return to the page: with a listener just gone and the query not yet marked
        // idle, even stale data is left alone.
        if (*justRemoved && !wasIdle)
            return;
        // An age equal to the stale time is stale: with 30 s, data fetched 20 s ago stays, and
        // data 30 or 40 s old is fetched again.
        if (clock->now() - fetchedAt >= staleTime) {
            scheduleMicrotask([&cache, handle, ref] {
                // Asked when the microtask runs, not when it is queued: by then the provider may
                // be gone or the new listener may have left.
                if (ref.mounted() && cache.idleSince.count(handle) == 0)
                    ref.invalidateSelf();
            });
        }
    });
    ref.onCancel([&cache, handle, clock] {
        // A handle already taken out by the sweep or the dispose hook must not return to
        // `idleSince`, or a later sweep would close it again.
        if (cache.links.count(handle))
            cache.idle(handle, *clock);
    });
    ref.onDispose([&cache, handle] {
        // Without this the registry would keep the handle of a finished build beside the one its
        // rebuild registers.
        cache.busy(handle);
        cache.links.erase(handle);
    });
}

// Two queries share one cache, so leaving a page of one can sweep the other. Each answers with its
// own fetch count: a value of 2 means a second fetch.
struct QueryFixture : ::testing::Test
{
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    MiniCache cache;
    int fetches = 0;
    int otherFetches = 0;
    FutureProvider<int> query{"query",
                              [this](Ref ref) {
                                  webCache(ref, cache);
                                  return answer(++fetches);
                              },
                              kAutoDispose};
    FutureProvider<int> other{"other",
                              [this](Ref ref) {
                                  webCache(ref, cache);
                                  return answer(++otherFetches);
                              },
                              kAutoDispose};
    // The last member, so destroyed first: hooks that run while it goes away still find the cache
    // and the counters.
    ProviderContainer container{{clockProvider.overrideWithValue(clock)}};

    static QCoro::Task<int> answer(int value) { co_return value; }

    // A page reduced to what matters here, a listener; letting go of the subscription is leaving
    // the page.
    ProviderSubscription page(const FutureProvider<int> &provider)
    {
        return container.listen(provider, [](const AsyncValue<int> *, const AsyncValue<int> &) {});
    }
};

TEST_F(QueryFixture, UnwatchedQuerySurvives299SecondsAndIsReleasedAt300)
{
    {
        auto visit = page(query);
        settle();
    }
    settle();
    ASSERT_TRUE(container.exists(query)) << "the cache's link keeps the unwatched query";

    clock->advance(299s);
    { // a sweep: another query becomes unwatched
        auto visit = page(other);
        settle();
    }
    settle();
    EXPECT_TRUE(container.exists(query));

    clock->advance(1s);
    {
        // `other` is still cached, idle for one second, so it is not built again; the sweep comes
        // from its cancel hook when this visit ends.
        auto visit = page(other);
        settle();
    }
    settle();
    EXPECT_FALSE(container.exists(query));
    EXPECT_EQ(cache.links.size(), 1u) << "only the other query is still registered";
}

TEST_F(QueryFixture, ReplacingTheListenerInOneTurnDoesNotRefetchStaleData)
{
    auto first = page(query);
    settle();
    clock->advance(40s);
    // No settle() between the close and the new listener: the removal flag is still set and the
    // query is not yet idle. At 40 s the data is past the 30 s limit, so nothing but the swap rule
    // holds the refetch back.
    first.close();
    auto second = page(query);
    settle();
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(*container.read(query).value(), 1);
}

TEST_F(QueryFixture, ReturningAfterTheStaleTimeRefetchesAndKeepsTheOldValueMeanwhile)
{
    struct Row
    {
        const char *name;
        std::chrono::seconds away;
        int fetches;
    };
    const Row rows[] = {{"back after 20 s: cached, no request", 20s, 1},
                        {"back after 40 s: cached and fetched again", 40s, 2}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one container, so values, registry and count are reset; else the second
        // row would begin with the first row's data.
        container.disposeAll();
        cache = {};
        fetches = 0;
        {
            auto visit = page(query);
            settle();
        }
        settle();
        clock->advance(row.away);
        std::vector<AsyncValue<int>> seen;
        auto back
            = container.listen(query, [&](const AsyncValue<int> *, const AsyncValue<int> &next) {
                  seen.push_back(next);
              });
        // Read before settle(): a refetch is at most queued here, so the value is still that of
        // fetch 1.
        EXPECT_EQ(*container.read(query).value(), 1) << "the cached value shows at once";
        settle();
        EXPECT_EQ(fetches, row.fetches);
        for (const auto &value : seen)
            EXPECT_TRUE(value.hasValue()) << "a refetch never drops the shown value";
    }
}

TEST_F(QueryFixture, OrganisationChangeRecomputesUnwatchedQueriesWhenRead)
{
    int org = 1;
    Provider<int> orgId{"orgId", [&](const Ref &) { return org; }};
    int fetchedFor = 0;
    FutureProvider<int> scoped{"scoped",
                               [&](Ref ref) {
                                   webCache(ref, cache);
                                   // The watch makes the query depend on orgId. Changing the plain
                                   // `org` variable notifies nobody, hence the invalidate() below.
                                   fetchedFor = ref.watch(orgId);
                                   return answer(fetchedFor);
                               },
                               kAutoDispose};
    {
        auto visit = page(scoped);
        settle();
    }
    settle();
    ASSERT_TRUE(container.exists(scoped));
    org = 2;
    container.invalidate(orgId);
    settle();
    // Nobody read it: the old organisation's answer is not kept around.
    EXPECT_FALSE(container.exists(scoped));
    // The dispose hook took the old handle out, and no build registers a new one until a page
    // listens again.
    EXPECT_TRUE(cache.links.empty());
    auto visit = page(scoped);
    settle();
    EXPECT_EQ(*container.read(scoped).value(), 2);
    EXPECT_EQ(cache.links.size(), 1u);
}

TEST_F(QueryFixture, InvalidatingAWatchedProviderRecomputesEachWatcherOnce)
{
    int orgBuilds = 0;
    int epoch = 0;
    Provider<int> orgId{"orgId", [&](const Ref &) {
                            ++orgBuilds;
                            return epoch;
                        }};
    int aRuns = 0;
    int bRuns = 0;
    FutureProvider<int> a{"a", [&](Ref ref) {
                              ++aRuns;
                              return answer(ref.watch(orgId));
                          }};
    FutureProvider<int> b{"b", [&](Ref ref) {
                              ++bRuns;
                              return answer(ref.watch(orgId) + 100);
                          }};
    auto pageA = page(a);
    auto pageB = page(b);
    settle();
    epoch = 1;
    container.invalidate(orgId);
    // Comes before anything has settled and must merge with the first call: each count ends at 2,
    // the first build plus one recompute.
    container.invalidate(orgId);
    settle();
    EXPECT_EQ(aRuns, 2);
    EXPECT_EQ(bRuns, 2);
    EXPECT_EQ(orgBuilds, 2);
    // Epoch 1 plus 100, so the second run of b read the new value and not the old 0.
    EXPECT_EQ(*container.read(b).value(), 101);
}

} // namespace
} // namespace velto::platform
