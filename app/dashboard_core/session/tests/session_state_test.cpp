/*
 * Drives the session notifier through restore, sign-in, sign-out and 401 handling, with in-memory
 * fakes in place of the gateway, the preferences, the offline store and the clock. Each test
 * prepares the fakes, builds a container over them, waits for the restore and then inspects both
 * the providers and the fakes. The organisation tests add the stored scope, which decides the
 * organisation for a platform administrator only. The token tests at the top need no container.
 */
#include "dashboard_core/session/session_org_selection.h"
#include "dashboard_core/session/session_state.h"
#include "dashboard_core/testing/testing_gateways.h"
#include "dashboard_core/testing/testing_offline_cache.h"
#include "dashboard_core/testing/testing_run_task.h"
#include "dashboard_core/testing/testing_session_gateway.h"

#include "dashboard_api/api_exception.h"
#include "platform/platform_microtask.h"

#include <gtest/gtest.h>

using namespace velto::core;
using namespace std::chrono;
namespace platform = velto::platform;

namespace {

// Builds a three-part token whose middle part is unpadded base64url JSON holding only exp. The
// fixed format with three decimals matters: QByteArray::number() would otherwise shorten
// 1700000000 to 1.7e+09 and lose the seconds the tests compare.
QString tokenWithExp(double exp)
{
    const QByteArray payload = QByteArray("{\"exp\":") + QByteArray::number(exp, 'f', 3) + "}";
    return QStringLiteral("h.")
           + QString::fromLatin1(
               payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
           + QStringLiteral(".s");
}

TEST(JwtTest, ExpiryWithThirtySecondsGrace)
{
    const auto now = system_clock::time_point(seconds(1'700'000'000));
    // Expiry counts only after 30 seconds of grace: 29 seconds past the time is still valid, 31 is
    // not.
    EXPECT_FALSE(tokenExpired(tokenWithExp(1'700'000'000 - 29), now));
    EXPECT_TRUE(tokenExpired(tokenWithExp(1'700'000'000 - 31), now));
    // A token whose expiry cannot be read counts as not expired, whether it has no dots, an empty
    // middle part or one that is not base64.
    EXPECT_FALSE(tokenExpired("no-dots", now));
    EXPECT_FALSE(tokenExpired("a..b", now));
    EXPECT_FALSE(tokenExpired("a.!!!.b", now));
    // Fractions of a second survive: 1.5 becomes 1500 milliseconds.
    EXPECT_EQ(jwtExpiry(tokenWithExp(1.5))->time_since_epoch(), milliseconds(1500));
    // A 401 ends the session depending on the path: one from a public link or from the login call
    // itself leaves it alone.
    EXPECT_TRUE(unauthorizedEndsSession("/orders"));
    EXPECT_FALSE(unauthorizedEndsSession("/links/public/x"));
    EXPECT_FALSE(unauthorizedEndsSession("/auth/login"));
}

// Holds the fakes by shared pointer, so a test can still change and inspect them after the
// container has received them. What the gateway restores has to be set before the session is first
// read.
class SessionTest : public ::testing::Test
{
protected:
    std::shared_ptr<fakes::FakeSessionGateway> gateway
        = std::make_shared<fakes::FakeSessionGateway>();
    std::shared_ptr<fakes::MemoryPreferences> preferences
        = std::make_shared<fakes::MemoryPreferences>();
    std::shared_ptr<fakes::MemoryOfflineCache> offline
        = std::make_shared<fakes::MemoryOfflineCache>();
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();

    // Each call gives a new container over the same fakes, so stored preferences carry over from
    // one container to the next. Without the offline override, offlineCacheProvider keeps its
    // default.
    std::unique_ptr<platform::ProviderContainer> makeContainer(bool withOffline = true)
    {
        std::vector<platform::Override> overrides = {
            sessionGatewayProvider.overrideWithValue(gateway),
            preferencesProvider.overrideWithValue(preferences),
            platform::clockProvider.overrideWithValue(clock),
        };
        if (withOffline)
            overrides.push_back(offlineCacheProvider.overrideWithValue(offline));
        return std::make_unique<platform::ProviderContainer>(std::move(overrides));
    }

    // Waits for the session restore to finish; a failed restore is rethrown into the test.
    static SessionValue settle(platform::ProviderContainer &container)
    {
        return fakes::runTask(platform::readFuture(container, sessionProvider));
    }
};

TEST_F(SessionTest, RestoreClaimsTheStore)
{
    gateway->restored = fakes::makeSession("u1", "teller", QString("o1"));
    auto container = makeContainer();
    // This read comes before any event round has run, so the restore is still pending. settle()
    // below supplies the rounds that complete it.
    EXPECT_EQ(sessionStatus(container->read(sessionProvider)), SessionStatus::Loading);
    const auto session = settle(*container);
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(offline->claimedBy, QString("u1"));
    EXPECT_EQ(sessionStatus(container->read(sessionProvider)), SessionStatus::SignedIn);
    EXPECT_EQ(container->read(orgIdProvider), QString("o1"));
}

TEST_F(SessionTest, ExpiredRestoreSignsOutAndWipesButKeepsScope)
{
    auto restored = fakes::makeSession("u1", "teller");
    // The token is dated from the fake clock, since that is the clock the container is given.
    const double nowSeconds = duration_cast<seconds>(clock->now().time_since_epoch()).count();
    // Sixty seconds ago is beyond the 30 seconds of grace.
    restored.token = tokenWithExp(nowSeconds - 60);
    gateway->restored = restored;
    preferences->values["velto.scope.branch"] = R"({"org":"o1","branch":"b1"})";
    auto container = makeContainer();
    EXPECT_EQ(settle(*container), std::nullopt);
    EXPECT_EQ(gateway->signOuts, 1);
    EXPECT_EQ(offline->wipes, 1);
    // An expired session keeps the stored branch, unlike a sign-out the user asks for, which
    // erases it.
    EXPECT_TRUE(preferences->values.count("velto.scope.branch"));
    EXPECT_EQ(container->notifier(sessionProvider).lastSignOutReason(), SignOutReason::Expired);
}

// Both an empty id and the text "null" count as no user. A restore then ends quietly without a
// session, while signIn() throws, and in neither case does a session become current.
TEST_F(SessionTest, SessionWithoutUserIdIsNoSession)
{
    gateway->restored = fakes::makeSession("", "teller");
    auto container = makeContainer();
    EXPECT_EQ(settle(*container), std::nullopt);
    // The store must not be claimed for a user without an id.
    EXPECT_EQ(offline->claimedBy, std::nullopt);
    gateway->nextSignIn = fakes::makeSession("null", "teller");
    EXPECT_THROW((void)fakes::runTask(container->notifier(sessionProvider).signIn("a@b", "pw")),
                 velto::api::ApiException);
    EXPECT_EQ(container->read(currentSessionProvider), std::nullopt);
}

TEST_F(SessionTest, SignOutClearsScopeQueriesAndStore)
{
    gateway->nextSignIn = fakes::makeSession("u2", "org_admin", QString("o2"));
    auto container = makeContainer();
    EXPECT_EQ(settle(*container), std::nullopt);
    auto &notifier = container->notifier(sessionProvider);
    (void)fakes::runTask(notifier.signIn("a@b", "pw"));
    EXPECT_EQ(offline->claimedBy, QString("u2"));
    preferences->values["velto.scope.org"] = "{}";
    preferences->values["velto.scope.branch"] = "{}";
    auto cache = container->read(queryCacheProvider);
    // A link tied to no element is enough here: the test only needs to see whether sign-out closes
    // what the query cache holds.
    auto handle
        = std::make_shared<platform::KeepAliveLink>(std::weak_ptr<platform::ElementBase>(), 0);
    cache->add(handle, platform::Ref({}, 0));
    fakes::runTask(notifier.signOut());
    EXPECT_EQ(container->read(currentSessionProvider), std::nullopt);
    EXPECT_FALSE(preferences->values.count("velto.scope.org"));
    EXPECT_FALSE(preferences->values.count("velto.scope.branch"));
    EXPECT_TRUE(handle->isClosed());
    EXPECT_EQ(offline->wipes, 1);
    EXPECT_EQ(notifier.lastSignOutReason(), SignOutReason::Requested);
}

// Runs without an offline store in the container. The fake's wipe count stays 0 because nothing
// connects it to this session.
TEST_F(SessionTest, SignOutWithoutStoreStillEnds)
{
    gateway->restored = fakes::makeSession("u1", "teller");
    auto container = makeContainer(false);
    (void)settle(*container);
    fakes::runTask(container->notifier(sessionProvider).signOut());
    EXPECT_EQ(container->read(currentSessionProvider), std::nullopt);
    EXPECT_EQ(offline->wipes, 0);
}

TEST_F(SessionTest, BurstOfUnauthorizedSignsOutOnce)
{
    gateway->restored = fakes::makeSession("u1", "teller");
    gateway->nextSignIn = fakes::makeSession("u1", "teller");
    auto container = makeContainer();
    (void)settle(*container);
    auto &notifier = container->notifier(sessionProvider);
    // QCoro tasks start when called, so both calls are made before the test waits for either, like
    // two requests that fail together. Only one sign-out may reach the gateway.
    auto first = notifier.handleUnauthorized();
    auto second = notifier.handleUnauthorized();
    fakes::runTask(std::move(first));
    fakes::runTask(std::move(second));
    EXPECT_EQ(gateway->signOuts, 1);
    EXPECT_EQ(notifier.lastSignOutReason(), SignOutReason::Unauthorized);
    (void)fakes::runTask(notifier.signIn("a@b", "pw"));
    // Signing in again re-arms the handling, so a 401 in the new session signs out once more and
    // the count goes from 1 to 2.
    fakes::runTask(notifier.handleUnauthorized());
    EXPECT_EQ(gateway->signOuts, 2);
}

// A failed sign-out after a 401 left the flag set, so later 401s never signed the user out.
TEST_F(SessionTest, FailedSignOutDoesNotBlockLaterUnauthorized)
{
    gateway->restored = fakes::makeSession("u1", "teller");
    auto container = makeContainer();
    (void)settle(*container);
    auto &notifier = container->notifier(sessionProvider);
    gateway->failSignOut = true;
    EXPECT_THROW(fakes::runTask(notifier.handleUnauthorized()), velto::api::ApiException);
    // The flag must be cleared on the failure path as well, or the retry below would be ignored.
    EXPECT_FALSE(notifier.endingAfterUnauthorized());
    gateway->failSignOut = false;
    fakes::runTask(notifier.handleUnauthorized());
    // Two, because the fake also counts the attempt that failed.
    EXPECT_EQ(gateway->signOuts, 2);
    EXPECT_EQ(container->read(currentSessionProvider), std::nullopt);
}

TEST_F(SessionTest, PlatformAdministratorPicksAnOrganisation)
{
    gateway->restored = fakes::makeSession("admin", "super_admin", QString("own"));
    preferences->values["velto.scope.org"] = R"({"id": "o7", "logo": null})";
    auto container = makeContainer();
    (void)settle(*container);
    // For a platform administrator the stored choice wins over the session's own organisation,
    // "own".
    EXPECT_EQ(container->read(orgIdProvider), QString("o7"));

    // Selecting the same organisation keeps the stored branch.
    preferences->values["velto.scope.branch"] = R"({"org": "o7", "branch": "b3"})";
    // The stored branch names the same organisation, o7, so b3 is sent to the gateway again
    // together with it.
    fakes::runTask(container->notifier(selectedOrgProvider).select("o7", std::nullopt));
    ASSERT_EQ(gateway->scopes.size(), 1u);
    EXPECT_EQ(gateway->scopes[0].second, QString("b3"));

    // A branch belongs to one organisation, so moving to o8 drops b3: the gateway gets no branch
    // and the stored one becomes null.
    fakes::runTask(container->notifier(selectedOrgProvider).select("o8", QString("https://logo")));
    EXPECT_EQ(gateway->scopes[1],
              std::make_pair(std::optional<QString>("o8"), std::optional<QString>()));
    EXPECT_EQ(preferences->values.at("velto.scope.branch"), R"({"org":"o8","branch":null})");
    EXPECT_EQ(preferences->values.at("velto.scope.org"), R"({"id":"o8","logo":"https://logo"})");
    EXPECT_EQ(container->read(orgIdProvider), QString("o8"));

    // When the gateway refuses the scope, the selection stays at o8, so the interface and the
    // service keep naming the same organisation.
    gateway->failApplyScope = true;
    EXPECT_THROW(
        fakes::runTask(container->notifier(selectedOrgProvider).select("o9", std::nullopt)),
        velto::api::ApiException);
    EXPECT_EQ(container->read(orgIdProvider), QString("o8"));
}

// A stored organisation is ignored for other roles; the one in the session applies.
TEST_F(SessionTest, OrdinaryUsersKeepTheirOwnOrganisation)
{
    gateway->restored = fakes::makeSession("u1", "branch_manager", QString("mine"));
    preferences->values["velto.scope.org"] = R"({"id": "other"})";
    auto container = makeContainer();
    (void)settle(*container);
    EXPECT_EQ(container->read(orgIdProvider), QString("mine"));
    // An administrator with neither a stored choice nor an organisation of their own has none, and
    // no default is picked.
    gateway->restored = fakes::makeSession("admin", "super_admin");
    preferences->values.erase("velto.scope.org");
    // The first container has already restored its session, so the new gateway answer needs a
    // fresh one.
    auto fresh = makeContainer();
    (void)settle(*fresh);
    EXPECT_EQ(fresh->read(orgIdProvider), std::nullopt);
}

} // namespace
