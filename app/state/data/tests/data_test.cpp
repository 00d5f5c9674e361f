/*
 * Exercises the data layer without a network or stored files: session reading, retry delays, the
 * query cache, the realtime bus and its counters, the core providers, first-load states, excluded
 * items and scope headers. Fake transports, in-memory preferences and a fake clock stand where the
 * real ones would, and runTask drives coroutines to their result inside a plain test. Tests about
 * providers build their own container, so no provider state passes from one test to the next.
 * Where an announcement or a toggle must reach a provider, the test runs the queued microtasks
 * before it reads the value.
 */
#include "state/data/core_providers.h"
#include "state/data/excluded_items.h"
#include "state/data/header_transport.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/run_task.h"

#include "api/exception.h"
#include "platform/microtask.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

using namespace velto::state;
using namespace std::chrono;
using velto::api::ApiException;
namespace platform = velto::platform;

namespace {

std::exception_ptr apiFailure(int status)
{
    // The error code stays empty, so the rules tested with this helper can go by the status alone.
    return std::make_exception_ptr(ApiException(status, std::nullopt, "x"));
}

TEST(SessionInfoTest, LenientReading)
{
    // The id and the currency are numbers and is_active is the text "false": the first two must
    // come out as text, and the last must not switch the user off.
    const auto info = SessionInfo::fromJson(boost::json::parse(
        R"({"user": {"id": 7, "is_active": "false", "org_id": "o1"}, "currency_code": 818})"));
    EXPECT_EQ(info.user.id, "7");
    EXPECT_EQ(info.user.name, "");
    EXPECT_TRUE(info.user.isActive);
    EXPECT_EQ(info.user.orgId, QString("o1"));
    EXPECT_EQ(info.currencyCode, "818");
    EXPECT_EQ(info.token, std::nullopt);
    const auto bare = SessionInfo::fromJson(
        boost::json::parse(R"({"user": {"is_active": false}, "token": "t"})"));
    EXPECT_EQ(bare.currencyCode, "EGP");
    EXPECT_EQ(bare.user.id, "null");
    EXPECT_FALSE(bare.user.isActive);
    EXPECT_EQ(bare.token, QString("t"));
    // A bare number in place of the object still gives a session, with the token taken from the
    // argument.
    EXPECT_EQ(SessionInfo::fromJson(boost::json::value(3), QString("given")).token,
              QString("given"));
    // boost::json::object keeps insertion order, so this text also pins the order in which toJson
    // sets its keys.
    EXPECT_EQ(
        boost::json::serialize(bare.user.toJson()),
        R"({"id":"null","name":"","role":"","email":null,"phone":null,"org_id":null,"branch_id":null,"is_active":false})");
}

TEST(WebRetryTest, RuleTable)
{
    for (int status : {401, 403, 404, 422})
        EXPECT_EQ(webRetry(0, apiFailure(status)), std::nullopt) << status;
    // The first argument counts the retries already made, from 0. The wait for 429 doubles, 2, 4
    // and 8 seconds, and the fourth failure is final.
    EXPECT_EQ(webRetry(0, apiFailure(429)), seconds(2));
    EXPECT_EQ(webRetry(1, apiFailure(429)), seconds(4));
    EXPECT_EQ(webRetry(2, apiFailure(429)), seconds(8));
    EXPECT_EQ(webRetry(3, apiFailure(429)), std::nullopt);
    EXPECT_EQ(webRetry(0, apiFailure(500)), seconds(1));
    EXPECT_EQ(webRetry(1, apiFailure(500)), std::nullopt);
    // Status 0 is retried after a second like a 500. The two cases below have the same status but
    // carry a code that rules the retry out, so the code has to be looked at as well as the
    // status.
    EXPECT_EQ(webRetry(0, apiFailure(0)), seconds(1));
    // Asked again, it would be downloaded again as large.
    EXPECT_EQ(webRetry(0, std::make_exception_ptr(velto::api::ApiException(
                              0, QStringLiteral("answer_too_large"), QStringLiteral("large")))),
              std::nullopt);
    // A read the core's transport already sent again is not sent a third and fourth time.
    EXPECT_EQ(webRetry(0, std::make_exception_ptr(velto::api::ApiException(
                              0, QStringLiteral("read_unanswered"), QStringLiteral("gone")))),
              std::nullopt);
    // An exception of another type gets the same single retry as a 500.
    EXPECT_EQ(webRetry(0, std::make_exception_ptr(std::runtime_error("x"))), seconds(1));
    EXPECT_EQ(webRetry(1, std::make_exception_ptr(std::runtime_error("x"))), std::nullopt);
}

TEST(QueryCacheTest, IdleQueriesAreReleasedAfterFiveMinutes)
{
    platform::FakeClock clock;
    QueryCache cache;
    // The links point at no element, so the test sees only what the cache itself does to them.
    auto handle
        = std::make_shared<platform::KeepAliveLink>(std::weak_ptr<platform::ElementBase>(), 0);
    auto sweeper
        = std::make_shared<platform::KeepAliveLink>(std::weak_ptr<platform::ElementBase>(), 0);
    cache.add(handle, platform::Ref({}, 0));
    cache.add(sweeper, platform::Ref({}, 0));
    cache.idle(handle, clock);
    clock.advance(seconds(299));
    // The handle has been idle for 299 seconds here and must still be held. One second later it
    // reaches 300 and is released and closed, so the limit itself already counts as expired. The
    // sweeper's idle calls come after each step of the clock, so the cache is used again before
    // each check.
    cache.idle(sweeper, clock);
    EXPECT_TRUE(cache.holds(handle));
    clock.advance(seconds(1));
    cache.idle(sweeper, clock);
    EXPECT_FALSE(cache.holds(handle));
    EXPECT_TRUE(handle->isClosed());
    // Busy takes the sweeper off the idle list, yet clear still closes it: clearing does not spare
    // links in use.
    cache.busy(sweeper);
    EXPECT_FALSE(cache.isIdle(sweeper));
    cache.clear();
    EXPECT_TRUE(sweeper->isClosed());
    EXPECT_EQ(cache.size(), 0u);
}

TEST(QueryCacheTest, CountsOnlyReads)
{
    auto cache = std::make_shared<QueryCache>();
    auto inner = std::make_shared<velto::state::testing::FakeTransport>(
        [](const velto::api::ApiRequest &) { return velto::state::testing::jsonAnswer("{}"); });
    auto counted = cache->track(inner);
    velto::api::ApiRequest post{"POST", "/orders"};
    // The write is sent first and its task held unfinished, so the count of 0 shows that a POST is
    // not counted, not that it has already ended. The GET then makes the count 1 until runTask
    // completes it.
    auto write = counted->send(post);
    EXPECT_EQ(cache->readsInFlight(), 0);
    velto::api::ApiRequest get{"GET", "/orders"};
    auto read = counted->send(get);
    EXPECT_EQ(cache->readsInFlight(), 1);
    (void)velto::state::testing::runTask(std::move(read));
    (void)velto::state::testing::runTask(std::move(write));
    EXPECT_EQ(cache->readsInFlight(), 0);
}

TEST(QueryCacheTest, RefetchWithNothingWatchedSendsNothing)
{
    platform::ProviderContainer container;
    auto cache = std::make_shared<QueryCache>();
    bool forgot = false;
    // The hook only records that it was called. With no query watched and no page refresh added,
    // refetchActive must end without failure and before it forgets anything.
    cache->forgetRecent = [&] { forgot = true; };
    EXPECT_EQ(velto::state::testing::runTask(cache->refetchActive(container)).failure, nullptr);
    EXPECT_FALSE(forgot);
}

TEST(QueryCacheTest, RefetchReportsTheFirstPageFailure)
{
    platform::ProviderContainer container;
    auto cache = std::make_shared<QueryCache>();
    int calls = 0;
    auto removeFirst = cache->addPageRefresh([&]() -> QCoro::Task<> {
        ++calls;
        throw std::runtime_error("first");
        // This line is never reached, but it makes the lambda a coroutine. The throw is then kept
        // in the returned task; without it the exception would leave the call itself.
        co_return;
    });
    auto removeSecond = cache->addPageRefresh([&]() -> QCoro::Task<> {
        ++calls;
        co_return;
    });
    const auto failure = velto::state::testing::runTask(cache->refetchActive(container)).failure;
    ASSERT_NE(failure, nullptr);
    // The second refresh ran although the first had failed, and the failure was still reported.
    // Once the first is removed, the next round runs only the second, so the total goes from 2 to
    // 3 with no failure.
    EXPECT_EQ(calls, 2);
    removeFirst();
    EXPECT_EQ(velto::state::testing::runTask(cache->refetchActive(container)).failure, nullptr);
    EXPECT_EQ(calls, 3);
}

TEST(RealtimeBusTest, EventPrefixes)
{
    // The vectors compare element by element, so the order counts: the two ticket events name the
    // same prefixes the other way round.
    EXPECT_EQ(invalidationsFor("ticket.table_changed"),
              (RealtimeBus::Prefixes{"/floor", "/open-tickets"}));
    EXPECT_EQ(invalidationsFor("ticket.opened"),
              (RealtimeBus::Prefixes{"/open-tickets", "/floor"}));
    EXPECT_EQ(invalidationsFor("resync"), RealtimeBus::Prefixes{"/"});
    EXPECT_EQ(invalidationsFor("till.closed"), (RealtimeBus::Prefixes{"/tills", "/reports"}));
    EXPECT_TRUE(invalidationsFor("weather.changed").empty());

    RealtimeBus bus;
    std::vector<RealtimeBus::Prefixes> announced;
    std::vector<QString> frames;
    // Both subscriptions must stay in variables, since a dropped BusSubscription ends its listener
    // at once.
    auto a
        = bus.listenInvalidations([&](const RealtimeBus::Prefixes &p) { announced.push_back(p); });
    auto b = bus.listenFrames([&](const RealtimeFrame &f) { frames.push_back(f.event); });
    // This event has no prefixes, so the invalidation listener hears nothing while the frame is
    // still published.
    bus.dispatch({"weather.changed", "{}", std::nullopt});
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(frames, std::vector<QString>{"weather.changed"});
    // An empty list passed to invalidate directly is announced all the same, which makes the count
    // 1. It stays 1 after dispose, even for "/".
    bus.invalidate({});
    EXPECT_EQ(announced.size(), 1u);
    bus.dispose();
    bus.invalidate({"/"});
    EXPECT_EQ(announced.size(), 1u);
}

TEST(RealtimeBusTest, EpochCountersRiseUnderAnnouncedPrefixes)
{
    platform::ProviderContainer container;
    // Both counters are listened to before the first announcement, so they exist, at 0, when the
    // bus speaks.
    auto floor
        = container.listen(realtimeEpochProvider("/floor/areas"), [](const int *, const int &) {});
    auto shorter = container.listen(realtimeEpochProvider("/fl"), [](const int *, const int &) {});
    auto bus = container.read(realtimeBusProvider);
    bus->invalidate({"/floor"});
    platform::runMicrotasks();
    EXPECT_EQ(container.read(realtimeEpochProvider("/floor/areas")), 1);
    // "/fl" is the beginning of the text "/floor" but does not lie at or below it, so it stays at
    // 0. The later "/" covers both keys and brings them to 2 and 1.
    EXPECT_EQ(container.read(realtimeEpochProvider("/fl")), 0);
    bus->invalidate({"/"});
    EXPECT_EQ(container.read(realtimeEpochProvider("/floor/areas")), 2);
    EXPECT_EQ(container.read(realtimeEpochProvider("/fl")), 1);
}

TEST(CoreProvidersTest, PortsMustBeOverridden)
{
    platform::ProviderContainer container;
    // The message is checked too, which EXPECT_THROW could not do. The error comes from the read,
    // not from building the container, and the offline cache, unlike the two ports, has a null
    // default.
    try {
        (void)container.read(transportProvider);
        FAIL();
    } catch (const std::logic_error &error) {
        EXPECT_STREQ(error.what(), "transportProvider must be overridden at boot");
    }
    EXPECT_THROW((void)container.read(preferencesProvider), std::logic_error);
    EXPECT_EQ(container.read(offlineCacheProvider), nullptr);
}

TEST(CoreApiTest, MeReadsTheSessionLeniently)
{
    // The fake gives the same answer to any request, so the method is checked on the recorded
    // request at the end. The answer holds no token, so the one in the session can only come from
    // the argument to me, and the tax keys must be ignored.
    auto transport = std::make_shared<velto::state::testing::FakeTransport>(
        [](const velto::api::ApiRequest &) {
            return velto::state::testing::jsonAnswer(
                R"({"currency_code": "USD", "tax_policy": {"service_charge_rate": 0,
            "service_charge_taxable": false, "tax_inclusive": false, "tax_rate": 0}, "tax_rate": 0,
            "user": {"id": "u1", "is_active": true, "name": "Mona", "role": "teller", "branch_id": "b1"}})");
        });
    CoreApi coreApi(transport);
    const auto session = velto::state::testing::runTask(coreApi.me(QString("tok")));
    EXPECT_EQ(session.user.id, "u1");
    EXPECT_EQ(session.user.role, "teller");
    EXPECT_EQ(session.user.branchId, QString("b1"));
    EXPECT_EQ(session.currencyCode, "USD");
    EXPECT_EQ(session.token, QString("tok"));
    ASSERT_EQ(transport->requests.size(), 1u);
    EXPECT_EQ(transport->requests[0].method, "GET");
}

TEST(AsyncStateTest, FirstLoadTests)
{
    using Value = platform::AsyncValue<int>;
    EXPECT_TRUE(awaitingFirst(Value::loading()));
    const auto failed = Value::error(std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_TRUE(failedFirst(failed));
    // A failure with a retry on its way is not yet a failed first load; the next check shows the
    // loading state of such a retry counting as still waiting.
    EXPECT_FALSE(failedFirst(failed.withRetrying(true)));
    EXPECT_TRUE(awaitingFirst(failed.asLoading().withRetrying(true)));
    // A reload with an earlier value is not a first load.
    EXPECT_FALSE(awaitingFirst(Value::data(1).asLoading()));
}

TEST(ExcludedItemsTest, ToggleStoreAndParam)
{
    // Toggling an id that is present removes each copy of it. An absent one is added, so toggling
    // "c" twice gives back the list it started from.
    EXPECT_EQ(toggledIds({"a", "b", "a"}, "a"), ItemIds{"b"});
    EXPECT_EQ(toggledIds(toggledIds({"a"}, "c"), "c"), ItemIds{"a"});
    EXPECT_EQ(excludeItemsParam({"a", "b"}), QString("a,b"));
    // An empty list gives no parameter at all, not an empty one.
    EXPECT_EQ(excludeItemsParam({}), std::nullopt);

    auto preferences = std::make_shared<velto::state::testing::MemoryPreferences>();
    // The first entry holds numbers, which must be read as the texts "1" and "2". The second holds
    // an object instead of an array and must read as an empty list.
    preferences->values["velto.excluded-line-items.o1"] = "[1, 2]";
    preferences->values["velto.excluded-line-items.o2"] = R"({"a": 1})";
    platform::ProviderContainer container(
        {preferencesProvider.overrideWithValue(std::shared_ptr<PreferencesGateway>(preferences))});
    auto keep = container.listen(excludedItemsProvider(QString("o1")),
                                 [](const ItemIds *, const ItemIds &) {});
    EXPECT_EQ(container.read(excludedItemsProvider(QString("o1"))), (ItemIds{"1", "2"}));
    EXPECT_TRUE(container.read(excludedItemsProvider(QString("o2"))).empty());
    container.notifier(excludedItemsProvider(QString("o1"))).toggle("1");
    platform::runMicrotasks();
    EXPECT_EQ(container.read(excludedItemsProvider(QString("o1"))), ItemIds{"2"});
    // The stored list is rewritten with text ids: [1, 2] without "1" becomes ["2"].
    EXPECT_EQ(preferences->values.at("velto.excluded-line-items.o1"), R"(["2"])");
    auto keepNone = container.listen(excludedItemsProvider(std::nullopt),
                                     [](const ItemIds *, const ItemIds &) {});
    // Without an id the list changes in memory only, so the single write counted below is the one
    // from the toggle.
    container.notifier(excludedItemsProvider(std::nullopt)).set({"x"});
    EXPECT_EQ(container.read(excludedItemsProvider(std::nullopt)), ItemIds{"x"});
    EXPECT_EQ(preferences->writes.size(), 1u);
}

} // namespace

namespace {

// The scope's ids go on a request that lacks them; its own copy stays; a blank id sends nothing.
TEST(ScopeHeaderTransport, AddsTheScopesIdsWithoutReplacingARequestsOwn)
{
    using Ids = velto::state::ScopeHeaderTransport::Ids;
    // Each row gives the scope's ids, the headers the request already has, and the two values
    // expected afterwards; nullopt means the header must be absent.
    const struct
    {
        const char *name;
        Ids ids;
        std::vector<std::pair<QString, QString>> own;
        std::optional<QString> org;
        std::optional<QString> branch;
    } rows[] = {
        {"organisation and branch",
         {QString("o1"), QString("b1")},
         {},
         QString("o1"),
         QString("b1")},
        {"all branches", {QString("o1"), std::nullopt}, {}, QString("o1"), std::nullopt},
        {"nothing chosen", {std::nullopt, std::nullopt}, {}, std::nullopt, std::nullopt},
        {"blank ids", {QString("  "), QString("")}, {}, std::nullopt, std::nullopt},
        {"the request's own branch",
         {QString("o1"), QString("b1")},
         {{QStringLiteral("x-branch-id"), QStringLiteral("b9")}},
         QString("o1"),
         QString("b9")},
    };
    for (const auto &row : rows) {
        velto::api::ApiRequest request;
        for (const auto &[name, value] : row.own)
            request.headers.insert(name, value);
        const velto::api::ApiRequest sent
            = velto::state::ScopeHeaderTransport::withScope(request, row.ids);
        // The last row sets its header in lower case, so names are compared without regard to
        // case, as HTTP treats them.
        const auto headerOf = [&sent](const QString &name) -> std::optional<QString> {
            for (auto it = sent.headers.cbegin(); it != sent.headers.cend(); ++it)
                if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                    return it.value();
            return std::nullopt;
        };
        EXPECT_EQ(headerOf(QStringLiteral("X-Org-Id")), row.org) << row.name;
        EXPECT_EQ(headerOf(QStringLiteral("X-Branch-Id")), row.branch) << row.name;
        // headerOf stops at its first match and would miss a second branch header spelled in
        // another case. In the last row such a duplicate would make three headers, which this
        // bound catches.
        EXPECT_LE(sent.headers.size(), 2) << row.name;
    }
}

} // namespace
