/*
 * Restores, starts and ends the signed-in session, and derives from it the providers that the rest
 * of the app watches. Each sign-in or sign-out raises a counter before its first await, and a
 * restore compares that counter after its own awaits to learn whether it has been overtaken. Both
 * actions finish their preference writes before they publish the new state, so whatever rebuilds
 * on the change reads preferences that already fit it. Ends caused by a service answer pass
 * through endSession, which lets one of a burst through.
 */
#include "state/session/state.h"

#include "api/exception.h"
#include "api/parse_options.h"

#include <boost/json/parse.hpp>

#include <cmath>

namespace velto::state {

const Port<SessionGateway> sessionGatewayProvider
    = Port<SessionGateway>::mustOverride("sessionGatewayProvider");
const platform::AsyncNotifierProvider<SessionNotifier> sessionProvider{
    "sessionProvider", platform::NotifierProvider<SessionNotifier>::defaultFactory(),
    platform::ProviderOptions{}.withRetry(platform::neverRetry())};
const platform::Provider<SessionValue> currentSessionProvider{
    "currentSessionProvider", [](const platform::Ref &ref) -> SessionValue {
        const auto value = ref.watch(sessionProvider);
        // An error hides the session even when an older value is still attached to it.
        if (const auto *session = value.value(); session && !value.hasError())
            return *session;
        return std::nullopt;
    }};
const platform::Provider<std::optional<QString>> sessionUserIdProvider{
    "sessionUserIdProvider", [](const platform::Ref &ref) -> std::optional<QString> {
        const auto session = ref.watch(currentSessionProvider);
        if (!session)
            return std::nullopt;
        return session->user.id;
    }};

bool hasUsableUser(const SessionInfo &session)
{
    // The text null is refused too: it is what a missing id becomes when turned into a string.
    return !session.user.id.isEmpty() && session.user.id != QLatin1String("null");
}

SessionStatus sessionStatus(const platform::AsyncValue<SessionValue> &value)
{
    // A reload that still carries a value is not Loading; it is judged by that value below.
    if (value.isLoading() && !value.hasValue())
        return SessionStatus::Loading;
    if (value.hasError() && !value.isLoading())
        return SessionStatus::SignedOut;
    const auto *session = value.value();
    return session && *session ? SessionStatus::SignedIn : SessionStatus::SignedOut;
}

// Reads the expiry from the middle part of the token without checking its signature. Anything
// malformed gives no expiry rather than an error.
std::optional<JwtInstant> jwtExpiry(const QString &token)
{
    const auto pieces = token.split(QLatin1Char('.'));
    if (pieces.size() < 2 || pieces[1].isEmpty())
        return std::nullopt;
    QByteArray encoded = pieces[1].toLatin1();
    // Tokens leave the padding out; 11 characters get one equals sign to make 12.
    while (encoded.size() % 4 != 0)
        encoded.append('=');
    // Without the abort option Qt skips illegal characters and decodes what is left, so damaged
    // text could pass as a payload.
    auto decoded = QByteArray::fromBase64Encoding(
        encoded, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    boost::system::error_code error;
    const auto json = boost::json::parse(
        std::string_view((*decoded).constData(), std::size_t((*decoded).size())), error, {},
        api::answerParseOptions());
    if (error || !json.is_object())
        return std::nullopt;
    const auto expiry = json.get_object().find("exp");
    if (expiry == json.get_object().end() || !expiry->value().is_number())
        return std::nullopt;
    const auto &number = expiry->value();
    // JSON may carry the number in any of three forms, and reading the wrong one is an error.
    const double seconds = number.is_double()  ? number.get_double()
                           : number.is_int64() ? double(number.get_int64())
                                               : double(number.get_uint64());
    // Rounding keeps fractions of a second: 1.5 becomes 1500 ms.
    const double millis = std::round(seconds * 1000.0);
    // Checked before the cast, since converting a double that does not fit into an integer is
    // undefined behaviour.
    if (!std::isfinite(millis) || std::fabs(millis) > 8.64e15)
        return std::nullopt;
    return JwtInstant{std::chrono::milliseconds(static_cast<long long>(millis))};
}

bool tokenExpired(const QString &token, std::chrono::system_clock::time_point now)
{
    const auto expiry = jwtExpiry(token);
    // An unknown expiry counts as not expired. A token that ended 29 or exactly 30 seconds ago
    // still passes; one that ended 31 seconds ago does not.
    return expiry && now > *expiry + std::chrono::seconds(30);
}

bool unauthorizedEndsSession(const QString &path)
{
    // The public part may stand anywhere in the path, as in /links/public/x, but the login path
    // must be at the start. A 401 at login means a refused attempt, not an ended session.
    return !path.contains(QLatin1String("/public/"))
           && !path.startsWith(QLatin1String("/auth/login"));
}

QCoro::Task<SessionValue> SessionNotifier::build()
{
    auto self = strongSelf();
    const auto gateway = ref().read(sessionGatewayProvider);
    const auto offline = ref().read(offlineCacheProvider);
    const auto clock = ref().read(platform::clockProvider);
    // Remembered before the first await, so that any later difference means the user acted
    // meanwhile.
    const std::uint64_t actions = m_userActions;
    auto restored = co_await gateway->restore();
    // The newest user action wins: a sign-in or sign-out begun while the stored session was read
    // keeps what it set (or will set), and the stored session neither shows nor ends anything.
    if (m_userActions != actions)
        co_return shownSession();
    // Unlike signOut, this path leaves the stored organisation and branch in place, so the same
    // user finds them after signing in again.
    if (restored && restored->token && tokenExpired(*restored->token, clock->now())) {
        // Before anything is awaited: an app ended meanwhile leaves none of their answers.
        if (offline)
            offline->wipe();
        co_await gateway->signOut();
        // The user may also have acted during this second wait. The reason is set only after the
        // check, or it would overwrite the one a sign-in had just cleared.
        if (m_userActions != actions)
            co_return shownSession();
        m_reason = SignOutReason::Expired;
        co_return std::nullopt;
    }
    if (restored && !hasUsableUser(*restored))
        co_return std::nullopt;
    if (restored && offline)
        offline->claim(restored->user.id);
    co_return restored;
}

SessionValue SessionNotifier::shownSession() const
{
    const auto current = state();
    if (const auto *session = current.value())
        return *session;
    return std::nullopt;
}

QCoro::Task<SessionInfo> SessionNotifier::signIn(QString email, QString password)
{
    auto self = strongSelf();
    // Raised before the first await, so a restore that is still waiting sees it when it resumes.
    ++m_userActions;
    const auto gateway = ref().read(sessionGatewayProvider);
    const auto offline = ref().read(offlineCacheProvider);
    auto session = co_await gateway->signIn(std::move(email), std::move(password), std::nullopt);
    // Thrown before the answer store is claimed and before any preference or the shown session
    // changes.
    if (!hasUsableUser(session)) {
        throw api::ApiException(
            0, std::nullopt,
            QStringLiteral("Cannot sign in: the service named no user for this account"));
    }
    if (offline)
        offline->claim(session.user.id);
    // Another user than the last one starts afresh: the period the other chose stays theirs.
    const auto preferences = ref().read(preferencesProvider);
    const QString lastUserKey = QString::fromLatin1(kLastUserPreference);
    // Without a user on record (a first sign-in, or one from before it was kept), the one sent
    // back to sign in is taken to be the same.
    const std::optional<QString> lastUser = preferences->value(lastUserKey);
    // With u1 on record, u2 counts as another user; u1 again, or an empty record, does not.
    m_anotherUser = lastUser && !lastUser->isEmpty() && *lastUser != session.user.id;
    if (m_anotherUser) {
        const QString presetKey = QStringLiteral("velto.scope.preset");
        const QString zoneKey = QStringLiteral("velto.scope.tz");
        co_await preferences->setString(presetKey, std::nullopt);
        co_await preferences->setString(zoneKey, std::nullopt);
    }
    if (lastUser != std::optional<QString>(session.user.id))
        co_await preferences->setString(lastUserKey, session.user.id);
    m_endingAfterUnauthorized = false;
    m_readsStopped = false;
    m_writeLost = false;
    m_reason.reset();
    // Published last: watchers that rebuild now find the other user's period already removed and
    // the flags reset.
    if (mounted())
        setState(platform::AsyncValue<SessionValue>::data(session));
    co_return session;
}

QString authzPrefKey(const QString &userId)
{
    return QStringLiteral("velto.authz.") + userId;
}

QCoro::Task<> SessionNotifier::signOut(SignOutReason reason)
{
    auto self = strongSelf();
    ++m_userActions;
    m_reason = reason;
    // Set before any await, so pages stop reading while the gateway is still working.
    m_readsStopped = true;
    // The id is copied now because it is needed for the capabilities key after several awaits.
    std::optional<QString> userId;
    if (const auto *value = state().value(); value && *value)
        userId = (*value)->user.id;
    const auto gateway = ref().read(sessionGatewayProvider);
    const auto preferences = ref().read(preferencesProvider);
    const auto queryCache = ref().read(queryCacheProvider);
    const auto offline = ref().read(offlineCacheProvider);
    // The signed-out person's answers go before anything is awaited: the gateway and the
    // preference writes may outlive the app, which then leaves none of them in its files.
    if (offline)
        offline->wipe();
    co_await gateway->signOut();
    // Named keys: GCC 12 mishandles temporaries inside co_await expressions.
    const QString orgKey = QStringLiteral("velto.scope.org");
    const QString branchKey = QStringLiteral("velto.scope.branch");
    co_await preferences->setString(orgKey, std::nullopt);
    co_await preferences->setString(branchKey, std::nullopt);
    // The signed-out user's capabilities leave with them.
    if (userId) {
        const QString authzKey = authzPrefKey(*userId);
        co_await preferences->setString(authzKey, std::nullopt);
    }
    queryCache->clear();
    if (mounted())
        setState(platform::AsyncValue<SessionValue>::data(std::nullopt));
}

QCoro::Task<> SessionNotifier::handleUnauthorized()
{
    return endSession(SignOutReason::Unauthorized);
}

QCoro::Task<> SessionNotifier::handleOrganisationChanged()
{
    return endSession(SignOutReason::OrganisationChanged);
}

QCoro::Task<> SessionNotifier::endSession(SignOutReason reason)
{
    auto self = strongSelf();
    // There is no await between this check and raising the flag, so a second 401 in the same burst
    // cannot slip in between.
    if (m_endingAfterUnauthorized)
        co_return;
    const auto current = state();
    const auto *value = current.value();
    // Answers that arrive after the sign-out has finished stop here, as there is no session left
    // to end.
    if (!value || !*value)
        co_return;
    m_endingAfterUnauthorized = true;
    // A failed sign-out must not leave later 401s ignored.
    try {
        co_await signOut(reason);
    } catch (...) {
        m_endingAfterUnauthorized = false;
        throw;
    }
    m_endingAfterUnauthorized = false;
}

} // namespace velto::state
