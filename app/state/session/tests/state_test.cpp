/*
 * Checks token expiry, the session's life from restore to sign-out, and the choice of
 * organisation, with real notifiers over test gateways, preferences, clock and answer store. A
 * fixture test sets what the gateway will return, builds a container, waits for the restore
 * through settle, and then acts on the notifier. Tests about ordering use a gateway that holds its
 * answers until released, so they can look at the state in the middle of an operation. Results are
 * read in three places: the providers, the gateway's record of calls, and the two stores.
 */
#include "state/session/org_selection.h"
#include "state/session/state.h"
#include "state/testing/gateways.h"
#include "state/testing/offline_cache.h"
#include "state/testing/run_task.h"
#include "state/testing/session_gateway.h"

#include "api/exception.h"
#include "platform/future.h"
#include "platform/microtask.h"

#include <gtest/gtest.h>

using namespace velto::state;
using namespace std::chrono;
namespace platform = velto::platform;

namespace {

// Builds a three-part token whose middle part holds nothing but the expiry. The outer parts are
// filler, since jwtExpiry reads only the middle one. Fixed notation with three decimals keeps
// large values out of exponent form, and the padding is left off as in real tokens.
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
    // The two cases sit one second inside and one second outside the 30-second grace.
    EXPECT_FALSE(tokenExpired(tokenWithExp(1'700'000'000 - 29), now));
    EXPECT_TRUE(tokenExpired(tokenWithExp(1'700'000'000 - 31), now));
    // Three tokens without a readable payload: no second part, an empty one, and one that is not
    // base64. Their expiry is unknown, which must not count as expired.
    EXPECT_FALSE(tokenExpired("no-dots", now));
    EXPECT_FALSE(tokenExpired("a..b", now));
    EXPECT_FALSE(tokenExpired("a.!!!.b", now));
    // A fractional expiry keeps its milliseconds.
    EXPECT_EQ(jwtExpiry(tokenWithExp(1.5))->time_since_epoch(), milliseconds(1500));
    EXPECT_TRUE(unauthorizedEndsSession("/orders"));
    EXPECT_FALSE(unauthorizedEndsSession("/links/public/x"));
    EXPECT_FALSE(unauthorizedEndsSession("/auth/login"));
}

class SessionTest : public ::testing::Test
{
protected:
    std::shared_ptr<velto::state::testing::FakeSessionGateway> gateway
        = std::make_shared<velto::state::testing::FakeSessionGateway>();
    std::shared_ptr<velto::state::testing::MemoryPreferences> preferences
        = std::make_shared<velto::state::testing::MemoryPreferences>();
    // Held by the test as well as the container, so claims and wipes can be read afterwards.
    std::shared_ptr<velto::state::testing::MemoryOfflineCache> offline
        = std::make_shared<velto::state::testing::MemoryOfflineCache>();
    // Tests build expiry times from this clock, because the restore compares the token with it and
    // not with the system's time.
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();

    // Takes the fixture's pointers as they are at the call, so a test that swaps the gateway or
    // the store must do so first. Passing false leaves the answer store port without an override.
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

    // Starts the session provider if nothing has read it yet and waits for its first result.
    static SessionValue settle(platform::ProviderContainer &container)
    {
        return velto::state::testing::runTask(platform::readFuture(container, sessionProvider));
    }
};

TEST_F(SessionTest, RestoreClaimsTheStore)
{
    gateway->restored = velto::state::testing::makeSession("u1", "teller", QString("o1"));
    auto container = makeContainer();
    // This first read starts the restore, which has not delivered a value yet.
    EXPECT_EQ(sessionStatus(container->read(sessionProvider)), SessionStatus::Loading);
    const auto session = settle(*container);
    ASSERT_TRUE(session.has_value());
    // The store is tied to the restored user before the session is shown.
    EXPECT_EQ(offline->claimedBy, QString("u1"));
    EXPECT_EQ(sessionStatus(container->read(sessionProvider)), SessionStatus::SignedIn);
    EXPECT_EQ(container->read(orgIdProvider), QString("o1"));
}

TEST_F(SessionTest, ExpiredRestoreSignsOutAndWipesButKeepsScope)
{
    auto restored = velto::state::testing::makeSession("u1", "teller");
    const double nowSeconds = duration_cast<seconds>(clock->now().time_since_epoch()).count();
    // Sixty seconds past its end, so well beyond the 30-second grace.
    restored.token = tokenWithExp(nowSeconds - 60);
    gateway->restored = restored;
    preferences->values["velto.scope.branch"] = R"({"org":"o1","branch":"b1"})";
    auto container = makeContainer();
    EXPECT_EQ(settle(*container), std::nullopt);
    EXPECT_EQ(gateway->signOuts, 1);
    EXPECT_EQ(offline->wipes, 1);
    // An expired session is not a sign-out the user asked for: the remembered branch survives it.
    EXPECT_TRUE(preferences->values.count("velto.scope.branch"));
    EXPECT_EQ(container->notifier(sessionProvider).lastSignOutReason(), SignOutReason::Expired);
}

TEST_F(SessionTest, SessionWithoutUserIdIsNoSession)
{
    // An empty id at restore and the text null at sign-in are the two forms of a missing user, and
    // both must be refused.
    gateway->restored = velto::state::testing::makeSession("", "teller");
    auto container = makeContainer();
    EXPECT_EQ(settle(*container), std::nullopt);
    // An unusable session must not take the store, since there is no id to keep answers under.
    EXPECT_EQ(offline->claimedBy, std::nullopt);
    gateway->nextSignIn = velto::state::testing::makeSession("null", "teller");
    // Here the user is waiting for an answer, so the refusal is an exception, whereas the restore
    // above just ends with no session.
    EXPECT_THROW((void)velto::state::testing::runTask(
                     container->notifier(sessionProvider).signIn("a@b", "pw")),
                 velto::api::ApiException);
    EXPECT_EQ(container->read(currentSessionProvider), std::nullopt);
}

TEST_F(SessionTest, SignOutClearsScopeQueriesAndStore)
{
    gateway->nextSignIn = velto::state::testing::makeSession("u2", "org_admin", QString("o2"));
    auto container = makeContainer();
    // The restore finishes with nothing before the sign-in starts, so the two do not overlap here.
    EXPECT_EQ(settle(*container), std::nullopt);
    auto &notifier = container->notifier(sessionProvider);
    (void)velto::state::testing::runTask(notifier.signIn("a@b", "pw"));
    EXPECT_EQ(offline->claimedBy, QString("u2"));
    preferences->values["velto.scope.org"] = "{}";
    preferences->values["velto.scope.branch"] = "{}";
    // The user's capabilities leave with them; another user's stay theirs.
    preferences->values["velto.authz.u2"] = "{}";
    // Another user's key, which the sign-out must leave alone.
    preferences->values["velto.authz.u3"] = "{}";
    auto cache = container->read(queryCacheProvider);
    // A link tied to no provider is enough to observe whether clearing the query cache closes what
    // was added to it.
    auto handle
        = std::make_shared<platform::KeepAliveLink>(std::weak_ptr<platform::ElementBase>(), 0);
    cache->add(handle, platform::Ref({}, 0));
    velto::state::testing::runTask(notifier.signOut());
    EXPECT_EQ(container->read(currentSessionProvider), std::nullopt);
    EXPECT_FALSE(preferences->values.count("velto.scope.org"));
    EXPECT_FALSE(preferences->values.count("velto.scope.branch"));
    EXPECT_FALSE(preferences->values.count("velto.authz.u2"));
    EXPECT_TRUE(preferences->values.count("velto.authz.u3"));
    // A closed link shows that the cache let go of its queries, not just that the session changed.
    EXPECT_TRUE(handle->isClosed());
    EXPECT_EQ(offline->wipes, 1);
    EXPECT_EQ(notifier.lastSignOutReason(), SignOutReason::Requested);
}

// Another user signing in on the same machine landed on the previous user's last page and
// period: a different user starts at home with the default period; the same user again keeps
// both.
TEST_F(SessionTest, AnotherUserStartsAfreshAndTheSameUserKeepsTheirPeriod)
{
    auto container = makeContainer();
    EXPECT_EQ(settle(*container), std::nullopt);
    auto &notifier = container->notifier(sessionProvider);
    // The rows depend on their order: each sign-in is compared with the user that the row before
    // it left on record.
    const struct
    {
        const char *name;
        const char *user;
        bool another;
    } rows[] = {
        // Without a user on record, the one sent back to sign in is taken to be the same.
        {"the first on this machine", "u1", false},
        {"the same again", "u1", false},
        {"another", "u2", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Seeded again for every row because a change of user removes it. What counts here is
        // whether the key survives, not its value.
        preferences->values["velto.scope.preset"] = "last7Days";
        gateway->nextSignIn = velto::state::testing::makeSession(row.user, "teller", QString("o1"));
        (void)velto::state::testing::runTask(notifier.signIn("a@b", "pw"));
        // Row by row: nothing on record gives false and stores u1; u1 against u1 gives false; u1
        // against u2 gives true and removes the period.
        EXPECT_EQ(notifier.signedInAsAnother(), row.another);
        EXPECT_EQ(preferences->values.count("velto.scope.preset"), row.another ? 0u : 1u);
        EXPECT_EQ(preferences->values["velto.session.user"], QString::fromLatin1(row.user));
        // The sign-out leaves the last user's id on record, and the next row needs it for its
        // comparison.
        velto::state::testing::runTask(notifier.signOut(SignOutReason::Unauthorized));
    }
}

TEST_F(SessionTest, SignOutWithoutStoreStillEnds)
{
    gateway->restored = velto::state::testing::makeSession("u1", "teller");
    // No answer store is provided, so both the restore and the sign-out have to skip it without
    // failing.
    auto container = makeContainer(false);
    (void)settle(*container);
    velto::state::testing::runTask(container->notifier(sessionProvider).signOut());
    EXPECT_EQ(container->read(currentSessionProvider), std::nullopt);
    // The fixture's store was never handed to the container, so it stays untouched.
    EXPECT_EQ(offline->wipes, 0);
}

TEST_F(SessionTest, BurstOfUnauthorizedSignsOutOnce)
{
    gateway->restored = velto::state::testing::makeSession("u1", "teller");
    gateway->nextSignIn = velto::state::testing::makeSession("u1", "teller");
    auto container = makeContainer();
    (void)settle(*container);
    auto &notifier = container->notifier(sessionProvider);
    // Both are started before either is waited for. A QCoro task runs at once up to its first
    // suspension, so the second call finds the flag raised or the session already gone, and
    // returns.
    auto first = notifier.handleUnauthorized();
    auto second = notifier.handleUnauthorized();
    velto::state::testing::runTask(std::move(first));
    velto::state::testing::runTask(std::move(second));
    EXPECT_EQ(gateway->signOuts, 1);
    EXPECT_EQ(notifier.lastSignOutReason(), SignOutReason::Unauthorized);
    (void)velto::state::testing::runTask(notifier.signIn("a@b", "pw"));
    // After a new sign-in a 401 must end the session again. The count of two shows that the guard
    // covers one burst and does not stay on.
    velto::state::testing::runTask(notifier.handleUnauthorized());
    EXPECT_EQ(gateway->signOuts, 2);
}

// A failed sign-out after a 401 left the flag set, so later 401s never signed the user out.
TEST_F(SessionTest, FailedSignOutDoesNotBlockLaterUnauthorized)
{
    gateway->restored = velto::state::testing::makeSession("u1", "teller");
    auto container = makeContainer();
    (void)settle(*container);
    auto &notifier = container->notifier(sessionProvider);
    gateway->failSignOut = true;
    // The failure reaches the caller instead of being swallowed, and the session is still there
    // for the second try.
    EXPECT_THROW(velto::state::testing::runTask(notifier.handleUnauthorized()),
                 velto::api::ApiException);
    EXPECT_FALSE(notifier.endingAfterUnauthorized());
    gateway->failSignOut = false;
    velto::state::testing::runTask(notifier.handleUnauthorized());
    // The failed attempt is counted as well, so two means one failure and one success.
    EXPECT_EQ(gateway->signOuts, 2);
    EXPECT_EQ(container->read(currentSessionProvider), std::nullopt);
}

// A gateway whose restore (and, when asked, sign-in) waits until the test lets it go on.
class HeldSessionGateway : public velto::state::testing::FakeSessionGateway
{
public:
    // The restore waits on this one in every case, so a test that wants no delay completes it
    // before building the container.
    platform::Completer<> restoreGoes;
    // These two hold their call only when a test has filled them in; left empty, the call goes
    // straight to the base class.
    std::optional<platform::Completer<>> signInGoes;
    std::optional<platform::Completer<>> signOutGoes;

    QCoro::Task<std::optional<SessionInfo>> restore() override
    {
        // The coroutine waits on its own copy. Copies share one completion, so completing the
        // member resumes it.
        const auto goes = restoreGoes;
        co_await goes;
        // Read after the wait, so the test may set the stored session up to the moment it releases
        // the restore.
        co_return restored;
    }
    QCoro::Task<SessionInfo> signIn(QString email, QString password,
                                    std::optional<QString> extra) override
    {
        if (signInGoes) {
            const auto goes = *signInGoes;
            co_await goes;
        }
        co_return co_await FakeSessionGateway::signIn(std::move(email), std::move(password),
                                                      std::move(extra));
    }
    QCoro::Task<> signOut() override
    {
        if (signOutGoes) {
            const auto goes = *signOutGoes;
            co_await goes;
        }
        // The base class counts the call only after the wait, so a count of zero means the gateway
        // has not finished yet.
        co_await FakeSessionGateway::signOut();
    }
};

// The answer store was wiped after the gateway's sign-out and two preference writes: an app
// ended while they waited kept the signed-out person's answers in its files.
TEST_F(SessionTest, TheAnswerStoreIsWipedBeforeTheSignOutWaitsOnAnything)
{
    // There are two ways to a wipe: the restore finding an expired token, and a sign-out the user
    // asked for. Both must wipe before they wait on the gateway.
    for (const bool expired : {false, true}) {
        SCOPED_TRACE(expired ? "an expired stored session" : "a sign-out asked for");
        auto held = std::make_shared<HeldSessionGateway>();
        // Replaced before makeContainer, which takes the pointers from the fixture. A new store
        // starts the wipe count at zero for each round.
        gateway = held;
        offline = std::make_shared<velto::state::testing::MemoryOfflineCache>();
        held->restored = velto::state::testing::makeSession("u1", "teller", QString("o1"));
        if (expired) {
            const double nowSeconds
                = duration_cast<seconds>(clock->now().time_since_epoch()).count();
            held->restored->token = tokenWithExp(nowSeconds - 60);
        }
        // Released in advance, so the restore runs through and only the sign-out is held.
        held->restoreGoes.complete();
        held->signOutGoes.emplace();
        auto container = makeContainer();
        auto &notifier = container->notifier(sessionProvider);
        std::optional<QCoro::Task<>> signingOut;
        // For an expired session, reading the provider is enough, as the restore itself then
        // reaches the held sign-out. Waiting for its result here would never end.
        if (expired) {
            (void)container->read(sessionProvider);
        } else {
            (void)settle(*container);
            // The store has to be claimed first, or its empty claim further down would prove
            // nothing.
            ASSERT_EQ(offline->claimedBy, QString("u1"));
            signingOut.emplace(notifier.signOut());
        }
        // Gives queued work several turns, so that whatever can happen without the gateway has
        // happened.
        for (int i = 0; i < 10; ++i)
            velto::state::testing::settleOnce();
        // The gateway has not answered: the app may end here.
        EXPECT_EQ(held->signOuts, 0);
        // The wipe is already done while the gateway still waits, and the claim on the store is
        // gone with it.
        EXPECT_EQ(offline->wipes, 1);
        EXPECT_EQ(offline->claimedBy, std::nullopt);
        held->signOutGoes->complete();
        // The gateway is released, so the pending operation can finish: the sign-out task in one
        // round, the restore in the other.
        if (signingOut)
            velto::state::testing::runTask(std::move(*signingOut));
        else
            EXPECT_EQ(settle(*container), std::nullopt);
        EXPECT_EQ(held->signOuts, 1);
        // Still one: finishing the sign-out does not wipe a second time.
        EXPECT_EQ(offline->wipes, 1);
    }
}

// The stored session was read at start while the user signed in or out: the restore, finishing
// last, put its older (or empty) session back over what the user just did.
TEST_F(SessionTest, ARestoreFinishingAfterTheUsersActionDropsItsResult)
{
    // What the user does while the restore is held, paired below with what the restore will find
    // once it is let go.
    enum class Action { SignIn, SignInStillOnItsWay, SignOut };
    enum class Stored { OlderSession, None, Expired };
    struct Case
    {
        const char *name;
        Action action;
        Stored stored;
    };
    for (const Case &c : {
             Case{"sign-in over an older session", Action::SignIn, Stored::OlderSession},
             Case{"sign-in over none", Action::SignIn, Stored::None},
             Case{"sign-in over an expired one", Action::SignIn, Stored::Expired},
             Case{"sign-in still on its way", Action::SignInStillOnItsWay, Stored::OlderSession},
             Case{"sign-out over an older session", Action::SignOut, Stored::OlderSession},
         }) {
        SCOPED_TRACE(c.name);
        auto held = std::make_shared<HeldSessionGateway>();
        gateway = held;
        offline = std::make_shared<velto::state::testing::MemoryOfflineCache>();
        // With nothing stored, the restore's empty result must not replace the new session either.
        if (c.stored != Stored::None)
            held->restored = velto::state::testing::makeSession("old", "teller", QString("o1"));
        // An expired session is the harshest case: a restore that went on with it would wipe the
        // store and sign out the user who has just signed in.
        if (c.stored == Stored::Expired) {
            const double nowSeconds
                = duration_cast<seconds>(clock->now().time_since_epoch()).count();
            held->restored->token = tokenWithExp(nowSeconds - 60);
        }
        held->nextSignIn = velto::state::testing::makeSession("new", "org_admin", QString("o2"));
        auto container = makeContainer();
        auto &notifier = container->notifier(sessionProvider);
        // This read starts the restore, so it is already waiting when the user acts below. Without
        // it there would be nothing to overtake.
        ASSERT_EQ(sessionStatus(container->read(sessionProvider)), SessionStatus::Loading);

        std::optional<QCoro::Task<SessionInfo>> signingIn;
        switch (c.action) {
        case Action::SignIn:
            (void)velto::state::testing::runTask(notifier.signIn("a@b", "pw"));
            break;
        case Action::SignInStillOnItsWay:
            held->signInGoes.emplace();
            // The task runs at once up to the held gateway call, so the user's action is already
            // counted although no session exists yet. The restore must give way to a sign-in that
            // has merely begun.
            signingIn.emplace(notifier.signIn("a@b", "pw"));
            break;
        case Action::SignOut:
            velto::state::testing::runTask(notifier.signOut());
            break;
        }
        // Taken after the action, because a sign-out adds to both counts itself. From here on the
        // restore may add nothing.
        const int signOutsBefore = held->signOuts;
        const int wipesBefore = offline->wipes;
        // The stored session arrives only now, after the user's action has begun or finished.
        held->restoreGoes.complete();
        for (int i = 0; i < 10; ++i)
            velto::state::testing::settleOnce();
        // The stored session never shows, nor signs the user out, nor takes the answer store.
        EXPECT_NE(container->read(currentSessionProvider),
                  SessionValue(velto::state::testing::makeSession("old", "teller", QString("o1"))));
        // The older user must not become the store's owner, even for a moment that leaves no trace
        // in the shown session.
        EXPECT_NE(offline->claimedBy, QString("old"));
        EXPECT_EQ(held->signOuts, signOutsBefore);
        EXPECT_EQ(offline->wipes, wipesBefore);
        // The sign-in that was on its way now completes and sets its own session over the empty
        // one that the restore left.
        if (signingIn) {
            held->signInGoes->complete();
            (void)velto::state::testing::runTask(std::move(*signingIn));
        }
        const auto session = container->read(currentSessionProvider);
        if (c.action == Action::SignOut) {
            EXPECT_EQ(session, std::nullopt);
            EXPECT_EQ(sessionStatus(container->read(sessionProvider)), SessionStatus::SignedOut);
            // The reason is still the user's own, not one set by the restore.
            EXPECT_EQ(notifier.lastSignOutReason(), SignOutReason::Requested);
        } else {
            EXPECT_EQ(session ? session->user.id : QString(), QString("new"));
            EXPECT_EQ(offline->claimedBy, QString("new"));
            EXPECT_EQ(sessionStatus(container->read(sessionProvider)), SessionStatus::SignedIn);
            // No reason is left: the sign-in cleared it, and the dropped restore did not record an
            // expiry over it.
            EXPECT_EQ(notifier.lastSignOutReason(), std::nullopt);
        }
    }
}

TEST_F(SessionTest, PlatformAdministratorPicksAnOrganisation)
{
    // The session names an organisation of its own, but for a platform administrator the stored
    // choice decides, hence o7 below.
    gateway->restored = velto::state::testing::makeSession("admin", "super_admin", QString("own"));
    preferences->values["velto.scope.org"] = R"({"id": "o7", "logo": null})";
    auto container = makeContainer();
    (void)settle(*container);
    EXPECT_EQ(container->read(orgIdProvider), QString("o7"));

    // Selecting the same organisation keeps the stored branch.
    preferences->values["velto.scope.branch"] = R"({"org": "o7", "branch": "b3"})";
    velto::state::testing::runTask(
        container->notifier(selectedOrgProvider).select("o7", std::nullopt));
    // The restore applied no scope, so the first record belongs to this selection and the next one
    // to index 1.
    ASSERT_EQ(gateway->scopes.size(), 1u);
    EXPECT_EQ(gateway->scopes[0].second, QString("b3"));

    velto::state::testing::runTask(
        container->notifier(selectedOrgProvider).select("o8", QString("https://logo")));
    // A different organisation goes to the gateway without a branch, as b3 belongs to o7.
    EXPECT_EQ(gateway->scopes[1],
              std::make_pair(std::optional<QString>("o8"), std::optional<QString>()));
    // The branch record now names o8, so a later restore does not take it for a leftover of
    // another organisation.
    EXPECT_EQ(preferences->values.at("velto.scope.branch"), R"({"org":"o8","branch":null})");
    EXPECT_EQ(preferences->values.at("velto.scope.org"), R"({"id":"o8","logo":"https://logo"})");
    EXPECT_EQ(container->read(orgIdProvider), QString("o8"));

    // The gateway refuses before the state is set, so the failed switch to o9 leaves o8 as the
    // current organisation.
    gateway->failApplyScope = true;
    EXPECT_THROW(velto::state::testing::runTask(
                     container->notifier(selectedOrgProvider).select("o9", std::nullopt)),
                 velto::api::ApiException);
    EXPECT_EQ(container->read(orgIdProvider), QString("o8"));
}

TEST_F(SessionTest, OrdinaryUsersKeepTheirOwnOrganisation)
{
    gateway->restored = velto::state::testing::makeSession("u1", "branch_manager", QString("mine"));
    // A choice left in the preferences must not move an ordinary user out of their own
    // organisation.
    preferences->values["velto.scope.org"] = R"({"id": "other"})";
    auto container = makeContainer();
    (void)settle(*container);
    EXPECT_EQ(container->read(orgIdProvider), QString("mine"));
    // An administrator with no stored choice has no organisation at all until one is picked.
    gateway->restored = velto::state::testing::makeSession("admin", "super_admin");
    preferences->values.erase("velto.scope.org");
    // The first container already holds its session, so a new one is needed to restore the changed
    // one.
    auto fresh = makeContainer();
    (void)settle(*fresh);
    EXPECT_EQ(fresh->read(orgIdProvider), std::nullopt);
}

} // namespace
