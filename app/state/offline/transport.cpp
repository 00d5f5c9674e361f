/*
 * Sits between the app's requests and the inner transport. A read with a session is tried against
 * the recent answers, then the service, and falls back on a saved answer only when the failure
 * counts as offline. Writes and reads without a session are never answered from the store. The
 * host supplies the user's scope, the time and the words, and is told when the service was reached
 * or saved data was shown, which drives the offline banner.
 */
#include "state/offline/transport.h"

#include "state/offline/saved_reads.h"

#include "state/i18n/providers.h"
#include "state/session/org_selection.h"

#include "api/exception.h"
#include "platform/future.h"

namespace velto::state {

namespace {

// The store hands back only a body, so the status and content type are made up here. Used alone
// for recent answers, which carry no save time and so do not mark the read as old.
api::ApiResponse savedAnswerResponse(const QByteArray &body)
{
    api::ApiResponse response;
    response.status = 200;
    response.headers.insert(QStringLiteral("content-type"), QStringLiteral("application/json"));
    response.body = body;
    return response;
}

// An answer of the saved store given because the service could not be reached: the read says so.
api::ApiResponse savedInsteadResponse(const SavedAnswer &saved)
{
    api::ApiResponse response = savedAnswerResponse(saved.body);
    response.headers.insert(QString::fromLatin1(kSavedAtHeader), QString::number(saved.savedAtMs));
    return response;
}

// The service answered (with a refusal): a failure with a status. One without (a refused
// certificate, a request the core would not build) never reached it.
bool answeredFrom(const std::exception_ptr &failure)
{
    // Null for an exception that is not an API one, which then counts as no answer.
    const auto *error = api::apiExceptionOf(failure);
    return error && error->status() > 0;
}

} // namespace

// Copies what the store needs, since send() moves the request away before the answer is saved or
// looked up.
CacheRequest cacheRequestOf(const api::ApiRequest &request)
{
    CacheRequest cache;
    cache.method = request.method.toUpper();
    cache.path = request.path;
    for (const auto &pair : request.query.pairs())
        cache.query.emplace_back(pair.first, pair.second);
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        cache.headers.emplace_back(it.key(), it.value());
    return cache;
}

RefOfflineHost::RefOfflineHost(platform::ProviderContainer &container, ScopeReaders readers)
    : m_container(container)
    , m_readers(std::move(readers))
{}

std::optional<CacheScope> RefOfflineHost::scope()
{
    // No session means no scope, and send() then leaves the store out altogether.
    const auto session = m_container.read(currentSessionProvider);
    if (!session)
        return std::nullopt;
    CacheScope scope;
    scope.userId = session->user.id;
    scope.orgId = m_container.read(orgIdProvider);
    if (m_readers.selectedBranch)
        scope.branchId = m_readers.selectedBranch();
    return scope;
}

std::int64_t RefOfflineHost::nowMs()
{
    const auto now = m_container.read(platform::clockProvider)->now();
    // Rounds down to whole milliseconds, the unit of the saved time and its header.
    return std::chrono::floor<std::chrono::milliseconds>(now.time_since_epoch()).count();
}

std::optional<QString> RefOfflineHost::zone(const std::optional<QString> &branchId)
{
    return m_readers.zone ? m_readers.zone(branchId) : std::nullopt;
}

void RefOfflineHost::reachedServer()
{
    m_container.notifier(offlineProvider).reachedServer();
}

void RefOfflineHost::showedSaved(SaveTime time)
{
    m_container.notifier(offlineProvider).showedSaved(time);
}

QString RefOfflineHost::cantSaveWords()
{
    try {
        return m_container.read(tProvider)(QStringLiteral("shell.offlineCantSave"));
    } catch (const std::logic_error &) {
        // Without a translation the key itself is used, so the write still fails as an API error
        // and not with this logic_error.
        return QStringLiteral("shell.offlineCantSave");
    }
}

OfflineTransport::OfflineTransport(std::shared_ptr<api::ApiTransport> inner,
                                   std::shared_ptr<OfflineCache> store,
                                   std::shared_ptr<OfflineHost> host)
    : m_inner(std::move(inner))
    , m_store(std::move(store))
    , m_host(std::move(host))
{}

api::ApiStream OfflineTransport::stream(api::ApiRequest request)
{
    // Streams go straight through: nothing is saved and the host is not told.
    return m_inner->stream(std::move(request));
}

void OfflineTransport::forgetRecent()
{
    m_store->forgetRecent();
}

std::optional<QString> OfflineTransport::zoneOfPath(const QString &path)
{
    try {
        const auto zone = m_store->zoneOf(path);
        if (!zone)
            return std::nullopt;
        return m_host->zone(zone->branchId);
    } catch (const std::exception &) {
        // A failed lookup counts as no known zone, so it does not fail the read.
        return std::nullopt;
    }
}

QCoro::Task<api::ApiResponse> OfflineTransport::send(api::ApiRequest request)
{
    // Never answer synchronously.
    co_await platform::yieldOnce();
    if (!request.isGet())
        co_return co_await sendWrite(std::move(request));
    // Taken once, before the wait: an answer arriving after a change of user or branch is still
    // saved under the scope it was asked in.
    const auto scope = m_host->scope();
    if (!scope)
        co_return co_await sendPlain(std::move(request));
    const CacheRequest cacheRequest = cacheRequestOf(request);
    // The save time is that of asking, not of arrival: a read sent at 1'000'000 and answered three
    // seconds later is saved as 1'000'000.
    const std::int64_t now = m_host->nowMs();
    if (auto body = m_store->recent(now, cacheRequest, *scope, zoneOfPath(request.path)))
        co_return savedAnswerResponse(*body);

    std::exception_ptr failure;
    std::optional<api::ApiResponse> response;
    const QString path = request.path;
    try {
        response = co_await m_inner->send(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (response) {
        m_host->reachedServer();
        // Only successes are saved, so a refusal that comes as a response cannot replace a good
        // copy.
        if (response->status >= 200 && response->status <= 299) {
            std::vector<ApiPair> headers;
            for (const auto &[name, value] : response->headers)
                headers.emplace_back(name, value);
            try {
                m_store->save(now, response->body, headers, cacheRequest, *scope);
            } catch (const std::exception &) {
                // A failed save only costs the offline copy.
            }
        }
        co_return std::move(*response);
    }
    if (!isOfflineError(failure)) {
        // A refusal with a status, such as 404, proves the service is there; a certificate fault
        // has status 0 and proves nothing.
        if (answeredFrom(failure))
            m_host->reachedServer();
        std::rethrow_exception(failure);
    }
    std::optional<SavedAnswer> saved;
    try {
        saved = m_store->saved(cacheRequest, *scope, zoneOfPath(path));
    } catch (const std::exception &) {
        // A store that cannot be read counts as having no answer, so the caller gets the request's
        // failure and not the store's.
        saved.reset();
    }
    if (!saved)
        std::rethrow_exception(failure);
    m_host->showedSaved(SaveTime{std::chrono::milliseconds(saved->savedAtMs)});
    co_return savedInsteadResponse(*saved);
}

QCoro::Task<api::ApiResponse> OfflineTransport::sendWrite(api::ApiRequest request)
{
    // Dropped before sending, and so on failure too: a write with a lost answer may still have
    // changed what these answers show.
    forgetRecent();
    std::exception_ptr failure;
    try {
        auto response = co_await m_inner->send(std::move(request));
        m_host->reachedServer();
        co_return response;
    } catch (...) {
        failure = std::current_exception();
    }
    const auto *error = api::apiExceptionOf(failure);
    if (!error)
        std::rethrow_exception(failure);
    if (!isOfflineError(failure)) {
        if (answeredFrom(failure))
            m_host->reachedServer();
        std::rethrow_exception(failure);
    }
    // Sent, with no answer: not a write the app could not make, one it cannot know about.
    if (api::isOutcomeUnknown(failure))
        std::rethrow_exception(failure);
    // Offline failures all leave with status 0 and the host's words, keeping a code if there was
    // one. A portal's 403 without a code thus becomes status 0 with the offline code.
    throw api::ApiException(0, error->code().value_or(QString::fromLatin1(api::kApiCodeOffline)),
                            m_host->cantSaveWords(), error->details());
}

QCoro::Task<api::ApiResponse> OfflineTransport::sendPlain(api::ApiRequest request)
{
    std::exception_ptr failure;
    try {
        auto response = co_await m_inner->send(std::move(request));
        m_host->reachedServer();
        co_return response;
    } catch (...) {
        failure = std::current_exception();
    }
    // Both checks are needed: a portal's 403 has a status, yet it did not come from the service.
    if (answeredFrom(failure) && !isOfflineError(failure))
        m_host->reachedServer();
    std::rethrow_exception(failure);
}

} // namespace velto::state
