#include "state/query/transport_chain.h"

#include "state/data/core_providers.h"
#include "state/session/state.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/offline_cache.h"
#include "state/testing/run_task.h"
#include "state/testing/session_gateway.h"

#include "api/exception.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velto::state;
using velto::api::ApiException;
using velto::api::ApiRequest;
namespace platform = velto::platform;

namespace {

TEST(SessionGuardTest, UnauthorizedEndsTheSessionOnceOutsidePublicPaths)
{
    int calls = 0;
    bool session = true;
    auto inner = std::make_shared<velto::state::testing::FakeTransport>(
        [](const ApiRequest &) -> velto::api::ApiResponse {
            throw ApiException(401, std::nullopt, "expired");
        });
    SessionGuardTransport guard(
        inner, [&] { ++calls; }, [&] { return session; });
    for (const char *path : {"/orders", "/links/public/x", "/auth/login"})
        EXPECT_THROW((void)velto::state::testing::runTask(guard.send(ApiRequest{"GET", path})),
                     ApiException)
            << path;
    EXPECT_EQ(calls, 1);
    session = false;
    EXPECT_THROW((void)velto::state::testing::runTask(guard.send(ApiRequest{"GET", "/orders"})),
                 ApiException);
    EXPECT_EQ(calls, 1);
}

// From the start of a sign-out the pages still on screen send nothing: a read would go without a
// token, with the ended session's scope. Sign-in and public reads still go.
TEST(SessionGuardTest, ReadsStoppedAtSignOutAreRefusedBeforeTheyAreSent)
{
    int calls = 0;
    bool stopped = false;
    auto inner = std::make_shared<velto::state::testing::FakeTransport>(
        [](const ApiRequest &) { return velto::state::testing::jsonAnswer("{}"); });
    SessionGuardTransport guard(
        inner, [&] { ++calls; }, [] { return true; }, [&] { return stopped; });
    (void)velto::state::testing::runTask(guard.send(ApiRequest{"GET", "/orders"}));
    stopped = true;
    for (const char *path :
         {"/orders", "/orgs/o1/onboarding", "/reports/branches/b1/delivery-sales"})
        EXPECT_THROW((void)velto::state::testing::runTask(guard.send(ApiRequest{"GET", path})),
                     ApiException)
            << path;
    (void)velto::state::testing::runTask(guard.send(ApiRequest{"POST", "/auth/login"}));
    (void)velto::state::testing::runTask(guard.send(ApiRequest{"GET", "/public/orgs/brand"}));
    EXPECT_EQ(inner->requests.size(), 3u);
    EXPECT_EQ(calls, 0); // a refusal here ends nothing
}

// A transport whose streams fail at once with the given status.
class RefusingStreams : public velto::state::testing::FakeTransport
{
public:
    int status = 401;
    velto::api::ApiStream stream(ApiRequest request) override
    {
        requests.push_back(std::move(request));
        return velto::api::ApiStream::failed(
            std::make_exception_ptr(ApiException(status, std::nullopt, "refused")));
    }
};

// The guard let a stream refused with 401 pass without ending the session, so the live
// connection kept retrying with a dead session.
TEST(SessionGuardTest, AStreamRefusedWith401EndsTheSessionLikeACall)
{
    int calls = 0;
    auto inner = std::make_shared<RefusingStreams>();
    SessionGuardTransport guard(
        inner, [&] { ++calls; }, [] { return true; });
    const auto read
        = [](velto::api::ApiStream stream) -> QCoro::Task<void> { (void)co_await stream.next(); };
    EXPECT_THROW(
        velto::state::testing::runTask(read(guard.stream(ApiRequest{"GET", "/assistant/ask"}))),
        ApiException);
    EXPECT_EQ(calls, 1);
    // Other refusals, and 401 on a public path, pass on without ending it.
    inner->status = 403;
    EXPECT_THROW(
        velto::state::testing::runTask(read(guard.stream(ApiRequest{"GET", "/assistant/ask"}))),
        ApiException);
    inner->status = 401;
    EXPECT_THROW(
        velto::state::testing::runTask(read(guard.stream(ApiRequest{"GET", "/links/public/x"}))),
        ApiException);
    EXPECT_EQ(calls, 1);
}

TEST(TransportChainTest, ChainSignsOutOnUnauthorizedAndForgetsRecentOnAnnouncements)
{
    int status = 200;
    auto core = std::make_shared<velto::state::testing::FakeTransport>([&](const ApiRequest &) {
        if (status != 200)
            throw ApiException(status, QStringLiteral("TOKEN_EXPIRED"), "refused");
        return velto::state::testing::jsonAnswer(
            R"([{"business_date":"2024-05-01"},{"business_date":"2024-05-02"}])");
    });
    const auto attendance = [](const char *from, const char *to) {
        return ApiRequest{"GET", "/staff/attendance", {{"from", {from}}, {"to", {to}}}};
    };
    auto gateway = std::make_shared<velto::state::testing::FakeSessionGateway>();
    gateway->restored = velto::state::testing::makeSession("u1", "teller", QString("o1"));
    auto store = std::make_shared<velto::state::testing::MemoryOfflineCache>();
    platform::ProviderContainer container({
        sessionGatewayProvider.overrideWithValue(gateway),
        preferencesProvider.overrideWithValue(
            std::make_shared<velto::state::testing::MemoryPreferences>()),
        offlineCacheProvider.overrideWithValue(store),
        transportProvider.overrideWith(
            [core](const platform::Ref &ref) { return dashTransport(ref, core); }),
    });
    (void)velto::state::testing::runTask(platform::readFuture(container, sessionProvider));
    const auto transport = container.read(transportProvider);
    // A day of a week fetched a moment ago is cut from the week's answer.
    (void)velto::state::testing::runTask(transport->send(attendance("2024-05-01", "2024-05-07")));
    (void)velto::state::testing::runTask(transport->send(attendance("2024-05-01", "2024-05-01")));
    EXPECT_EQ(core->count("GET", "/staff/attendance"), 1);
    // Any announcement makes the store forget its recent answers.
    container.read(realtimeBusProvider)->invalidate({"/orders"});
    (void)velto::state::testing::runTask(transport->send(attendance("2024-05-02", "2024-05-02")));
    EXPECT_EQ(core->count("GET", "/staff/attendance"), 2);

    status = 401;
    store->forgetRecent();
    EXPECT_THROW(
        (void)velto::state::testing::runTask(transport->send(ApiRequest{"GET", "/orders"})),
        ApiException);
    for (int round = 0; round < 20; ++round)
        velto::state::testing::settleOnce();
    EXPECT_EQ(gateway->signOuts, 1);
    EXPECT_EQ(container.read(currentSessionProvider), std::nullopt);
    // The sign-in page says the session ended (shell's sign-in test).
    EXPECT_EQ(container.notifier(sessionProvider).lastSignOutReason(), SignOutReason::Unauthorized);
    // Signed out: a page still on screen sends nothing; the next sign-in reads again.
    status = 200;
    const int sent = core->count("GET", "/orders");
    EXPECT_THROW(
        (void)velto::state::testing::runTask(transport->send(ApiRequest{"GET", "/orders"})),
        ApiException);
    EXPECT_EQ(core->count("GET", "/orders"), sent);
    gateway->nextSignIn = velto::state::testing::makeSession("u2", "teller", QString("o1"));
    (void)velto::state::testing::runTask(container.notifier(sessionProvider).signIn("a@b", "pw"));
    (void)velto::state::testing::runTask(transport->send(ApiRequest{"GET", "/orders"}));
    EXPECT_EQ(core->count("GET", "/orders"), sent + 1);
}

// An offline store that keeps every body it was asked to save, the ones wiped since too.
class SavesSeenCache : public velto::state::testing::MemoryOfflineCache
{
public:
    void save(std::int64_t nowMs, const QByteArray &body, const std::vector<ApiPair> &headers,
              const CacheRequest &request, const CacheScope &scope) override
    {
        bodies.push_back(body);
        MemoryOfflineCache::save(nowMs, body, headers, request, scope);
    }
    std::vector<QByteArray> bodies;
};

// The service restarted holding the signed-in user under another organisation and the app went
// on with the old one: the first answer that names another organisation signs out once, with
// that reason, and is never written to this organisation's offline store (the sign-out's wipe
// may fail, or come after a second read saved it). Answers naming the user's own, naming none,
// public ones and a platform administrator's reads of any organisation end nothing.
TEST(TransportChainTest, AnAnswerNamingAnotherOrganisationSignsOutOnceWithThatReason)
{
    EXPECT_EQ(answerOrgId(R"({"id":"m1","org_id":"o2"})"), std::optional<QString>("o2"));
    EXPECT_EQ(answerOrgId(R"([{"org_id":"o2"},{"org_id":"o3"}])"), std::optional<QString>("o2"));
    for (const char *body : {"[]", R"({"org_id":""})", R"({"org_id":7})", "not json", R"("o2")",
                             R"({"items":[{"org_id":"o2"}]})"})
        EXPECT_EQ(answerOrgId(body), std::nullopt) << body;

    for (const char *role : {"owner", "super_admin"}) {
        SCOPED_TRACE(role);
        QByteArray answer = R"({"id":"m1","org_id":"o1"})";
        auto core = std::make_shared<velto::state::testing::FakeTransport>([&](const ApiRequest &) {
            return velto::state::testing::jsonAnswer(answer.toStdString());
        });
        auto gateway = std::make_shared<velto::state::testing::FakeSessionGateway>();
        gateway->restored = velto::state::testing::makeSession("u1", role, QString("o1"));
        auto store = std::make_shared<SavesSeenCache>();
        platform::ProviderContainer container({
            sessionGatewayProvider.overrideWithValue(gateway),
            preferencesProvider.overrideWithValue(
                std::make_shared<velto::state::testing::MemoryPreferences>()),
            offlineCacheProvider.overrideWithValue(store),
            transportProvider.overrideWith(
                [core](const platform::Ref &ref) { return dashTransport(ref, core); }),
        });
        (void)velto::state::testing::runTask(platform::readFuture(container, sessionProvider));
        const auto transport = container.read(transportProvider);
        // The code a read was refused with; none when it was answered.
        const auto read = [&](const char *path) -> std::optional<QString> {
            std::optional<QString> code;
            try {
                (void)velto::state::testing::runTask(transport->send(ApiRequest{"GET", path}));
            } catch (const ApiException &refused) {
                code = refused.code().value_or(QStringLiteral("?"));
            }
            for (int round = 0; round < 20; ++round)
                velto::state::testing::settleOnce();
            return code;
        };
        EXPECT_EQ(read("/menu/items/m1"), std::nullopt);
        answer = R"({"items":[]})";
        EXPECT_EQ(read("/menu/items"), std::nullopt);
        answer = R"({"org_id":"o2","name":"Another shop"})";
        EXPECT_EQ(read("/public/orgs/another/brand"), std::nullopt);
        EXPECT_EQ(gateway->signOuts, 0);
        const bool platform = QString::fromLatin1(role) == QStringLiteral("super_admin");
        answer = R"([{"id":"m1","org_id":"o2"}])";
        // Another organisation's answer is refused, never shown; once signed out a read is
        // refused before it is sent.
        EXPECT_EQ(read("/menu/items"),
                  platform ? std::nullopt : std::optional<QString>("ORG_CHANGED"));
        EXPECT_EQ(read("/menu/groups"),
                  platform ? std::nullopt : std::optional<QString>("SIGNED_OUT"));
        EXPECT_EQ(gateway->signOuts, platform ? 0 : 1);
        EXPECT_EQ(container.read(currentSessionProvider).has_value(), platform);
        // The own organisation's answers were saved; the other's only where it is read by right.
        ASSERT_FALSE(store->bodies.empty());
        EXPECT_EQ(store->bodies.front(), QByteArray(R"({"id":"m1","org_id":"o1"})"));
        const auto othersSaved = std::count_if(
            store->bodies.cbegin(), store->bodies.cend(),
            [](const QByteArray &body) { return body.contains(R"("id":"m1","org_id":"o2")"); });
        EXPECT_EQ(othersSaved, platform ? 2 : 0);
        if (!platform) {
            EXPECT_EQ(container.notifier(sessionProvider).lastSignOutReason(),
                      SignOutReason::OrganisationChanged);
        }
    }
}

} // namespace
