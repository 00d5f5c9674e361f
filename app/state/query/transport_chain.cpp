/*
 * Builds the stack of transports that a request passes through, and defines the two guards in it
 * that act on the session. A request goes down from the outermost layer to the core transport, and
 * its answer or exception climbs back through the same layers, so the layer nearest the core sees
 * it first. The guards know the session only through callbacks, which dashTransport wires to the
 * provider container. The session is therefore looked up as requests and failures happen, not when
 * the chain is built.
 */
#include "state/query/transport_chain.h"

#include "state/query/retry_after.h"
#include "state/query/unknown_outcome.h"

#include "state/data/core_providers.h"
#include "state/session/state.h"

#include "api/exception.h"
#include "api/parse_options.h"
#include "platform/future.h"

#include <boost/json/parse.hpp>

namespace velto::state {

// Each callback may be empty. Without `hasSession` or `unauthorized` a 401 merely passes on, and
// without `readsStopped` no request is refused here.
SessionGuardTransport::SessionGuardTransport(api::ApiTransportPtr inner,
                                             std::function<void()> unauthorized,
                                             std::function<bool()> hasSession,
                                             std::function<bool()> readsStopped,
                                             std::function<void()> writeLost)
    : m_inner(std::move(inner))
    , m_unauthorized(std::move(unauthorized))
    , m_hasSession(std::move(hasSession))
    , m_readsStopped(std::move(readsStopped))
    , m_writeLost(std::move(writeLost))
{}

// With either callback empty, send() has no organisation to compare with and leaves the answer's
// body unparsed.
OrganisationGuardTransport::OrganisationGuardTransport(
    api::ApiTransportPtr inner, std::function<std::optional<QString>()> sessionOrg,
    std::function<void()> orgChanged)
    : m_inner(std::move(inner))
    , m_sessionOrg(std::move(sessionOrg))
    , m_orgChanged(std::move(orgChanged))
{}

namespace {

// Longer answers are lists of many records; parsing one again only to read its first costs more
// than waiting for the next short answer.
constexpr qsizetype kOrgLookedAtMost = 256 * 1024;

// A missing, non-text or empty "org_id" counts as naming no organisation, so it can never be taken
// for a mismatch.
std::optional<QString> orgIdOf(const boost::json::value &record)
{
    if (!record.is_object())
        return std::nullopt;
    const boost::json::value *org = record.get_object().if_contains("org_id");
    if (!org || !org->is_string() || org->get_string().empty())
        return std::nullopt;
    return QString::fromUtf8(org->get_string().data(), qsizetype(org->get_string().size()));
}

// Shared by send() and stream(), so both end the session on the same conditions. The session is
// asked about last, once the status and path have matched; a 401 that arrives with no session
// present does nothing.
void endSessionOn401(const std::exception_ptr &failure, const QString &path,
                     const std::function<void()> &unauthorized,
                     const std::function<bool()> &hasSession,
                     const std::function<void()> &writeLost = {})
{
    const auto *error = api::apiExceptionOf(failure);
    if (error && error->status() == 401 && unauthorizedEndsSession(path) && hasSession
        && hasSession() && unauthorized) {
        // Must come before unauthorized(), which may start changing the session as soon as it is
        // called.
        if (writeLost)
            writeLost();
        unauthorized();
    }
}

} // namespace

// The cheap tests run first and the parse last, since this runs on answers as they arrive.
// `[{"org_id":"a"},{"org_id":"b"}]` gives "a"; `[]`, `"a"` and `{"id":1}` give none.
std::optional<QString> answerOrgId(const QByteArray &body)
{
    // The limit is inclusive: a body of 262144 bytes is still parsed, one of 262145 is not.
    if (body.isEmpty() || body.size() > kOrgLookedAtMost)
        return std::nullopt;
    // A body of white space alone trims to nothing, and front() needs at least one character; the
    // '\0' used instead fails the next test.
    const char first = body.trimmed().isEmpty() ? '\0' : body.trimmed().front();
    if (first != '{' && first != '[')
        return std::nullopt;
    // With an error code given, malformed JSON is reported here instead of thrown, so an
    // unreadable body names no organisation and does not fail the request.
    boost::system::error_code error;
    const boost::json::value value
        = boost::json::parse(std::string_view(body.constData(), std::size_t(body.size())), error,
                             {}, api::answerParseOptions());
    if (error)
        return std::nullopt;
    if (value.is_array())
        return value.get_array().empty() ? std::nullopt : orgIdOf(value.get_array().front());
    return orgIdOf(value);
}

// For a read, an empty function is passed on, which endSessionOn401 skips.
void SessionGuardTransport::check(const std::exception_ptr &failure, const QString &path,
                                  bool write)
{
    endSessionOn401(failure, path, m_unauthorized, m_hasSession,
                    write ? m_writeLost : std::function<void()>());
}

QCoro::Task<api::ApiResponse> SessionGuardTransport::send(api::ApiRequest request)
{
    // Both are taken now because the request is moved into the inner transport, and check() needs
    // them after a failure.
    const QString path = request.path;
    const bool write = !request.isGet();
    // Thrown outside the try block, so this local 401 does not reach check() and cannot set off
    // another sign-out.
    if (m_readsStopped && m_readsStopped() && unauthorizedEndsSession(path))
        throw api::ApiException(401, QStringLiteral("SIGNED_OUT"),
                                QStringLiteral("Cannot send the request: signed out"));
    std::exception_ptr failure;
    try {
        co_return co_await m_inner->send(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs before the rethrow, so the session's end has been asked for by the time the caller sees
    // the failure.
    check(failure, path, write);
    std::rethrow_exception(failure);
}

QCoro::Task<api::ApiResponse> OrganisationGuardTransport::send(api::ApiRequest request)
{
    const bool write = !request.isGet();
    // The organisation the request went for: the answer is compared with it, not with one
    // chosen after it was sent.
    const std::optional<QString> org
        = m_sessionOrg && m_orgChanged && unauthorizedEndsSession(request.path) ? m_sessionOrg()
                                                                                : std::nullopt;
    // A failure thrown here passes straight up: only answers are compared.
    api::ApiResponse response = co_await m_inner->send(std::move(request));
    // No organisation means nothing to compare, and the parse is spared. Sent for "org-1", an
    // answer naming "org-2" goes on to the branch below; one naming "org-1" or none is returned as
    // it came.
    if (org)
        if (const std::optional<QString> named = answerOrgId(response.body);
            named && *named != *org) {
            m_orgChanged();
            // Another organisation's records are never shown nor saved while the sign-out runs;
            // a write's answer still says it was done.
            if (!write)
                throw api::ApiException(409, QStringLiteral("ORG_CHANGED"),
                                        QStringLiteral("The answer is another organisation's"));
        }
    co_return response;
}

api::ApiStream OrganisationGuardTransport::stream(api::ApiRequest request)
{
    return m_inner->stream(std::move(request));
}

api::ApiStream SessionGuardTransport::stream(api::ApiRequest request)
{
    // A stream refused with 401 ends the session just as a call does.
    const QString path = request.path;
    // The refusal comes back as a failed stream, not as a throw, so the caller meets it as it
    // would any stream failure. It is not relayed, so it does not call the unauthorised action.
    if (m_readsStopped && m_readsStopped() && unauthorizedEndsSession(path))
        return api::ApiStream::failed(std::make_exception_ptr(
            api::ApiException(401, QStringLiteral("SIGNED_OUT"),
                              QStringLiteral("Cannot open the stream: signed out"))));
    // The stream may outlive this transport: it keeps its own copies of the actions.
    return api::relayStream(m_inner->stream(std::move(request)),
                            [path, unauthorized = m_unauthorized,
                             hasSession = m_hasSession](const std::exception_ptr &failure) {
                                // No `writeLost` is given, so a stream's 401 notes no lost write.
                                endSessionOn401(failure, path, unauthorized, hasSession);
                            });
}

// Built from the inside out: each step wraps `below`, so the layer added last is the first to see
// a request. Moving a step changes which layers see its refusals. The callbacks hold the container
// by reference, so it must outlive the chain.
api::ApiTransportPtr dashTransport(const platform::Ref &ref, api::ApiTransportPtr core,
                                   RefOfflineHost::ScopeReaders readers)
{
    auto &container = ref.container();
    const auto cache = ref.read(queryCacheProvider);
    // Below the offline store: another organisation's answer is refused before it is saved.
    api::ApiTransportPtr below = std::make_shared<OrganisationGuardTransport>(
        std::move(core),
        [&container]() -> std::optional<QString> {
            // A platform administrator reads every organisation's records.
            const SessionValue session = container.read(currentSessionProvider);
            // None tells the organisation guard to skip the comparison for this request.
            if (!session || session->isPlatform())
                return std::nullopt;
            return session->user.orgId;
        },
        [&container] {
            // Detached because the callback is synchronous: the guard goes on to refuse or return
            // the answer without waiting for the sign-out.
            platform::runDetached(container.notifier(sessionProvider).handleOrganisationChanged(),
                                  "session guard");
        });
    // Without a store the chain simply has no offline layer, and the steps below wrap the
    // organisation guard directly.
    if (const auto store = ref.read(offlineCacheProvider)) {
        auto offline = std::make_shared<OfflineTransport>(
            below, store, std::make_shared<RefOfflineHost>(container, std::move(readers)));
        cache->forgetRecent = [offline] { offline->forgetRecent(); };
        const auto bus = ref.read(realtimeBusProvider);
        // After this function returns, the dispose hook is what holds the subscription, until it
        // cancels it.
        auto subscription = std::make_shared<BusSubscription>(bus->listenInvalidations(
            [offline](const RealtimeBus::Prefixes &) { offline->forgetRecent(); }));
        ref.onDispose([subscription] { subscription->cancel(); });
        below = offline;
    }
    // The clock is looked up at each call, so an overridden clock provider is honoured here too.
    below = std::make_shared<RetryAfterTransport>(
        below, [&container] { return container.read(platform::clockProvider)->now(); });
    below = std::make_shared<UnknownOutcomeTransport>(
        below, ref.read(realtimeBusProvider),
        [&container] { return container.read(platform::clockProvider); });
    auto guard = std::make_shared<SessionGuardTransport>(
        below,
        [&container] {
            platform::runDetached(container.notifier(sessionProvider).handleUnauthorized(),
                                  "session guard");
        },
        [&container] { return container.read(currentSessionProvider).has_value(); },
        [&container] { return container.notifier(sessionProvider).readsStopped(); },
        [&container] { container.notifier(sessionProvider).noteWriteLost(); });
    // Tracking goes outermost, around the guard, so requests the guard refuses pass through it as
    // well.
    return cache->track(guard);
}

} // namespace velto::state
