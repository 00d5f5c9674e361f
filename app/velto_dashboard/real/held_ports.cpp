/*
 * Lets callers use the session, transport, realtime and cache ports while the core is still
 * opening. CoreOpening keeps waiting coroutines and held actions in one queue and, once opened()
 * or failed() settles the outcome, works through it from the front. The Held classes wait on it
 * before forwarding to their target, while GatedSessionGateway asks its inner gateway first and
 * waits afterwards, if at all. The cache's methods do not wait: reads answer nothing until the
 * core is open, and changes are queued. Coroutines take shared ownership of their gateway, so it
 * outlives their waits.
 */
#include "velto_dashboard/real/held_ports.h"

#include "platform/future.h"

#include <QtGlobal>

#include <stdexcept>
#include <utility>

namespace velto::app {

QCoro::Task<> CoreOpening::ready()
{
    if (!m_open && !m_failure)
        co_await Wait{this};
    if (m_failure)
        std::rethrow_exception(m_failure);
}

void CoreOpening::whenOpen(std::function<void()> action)
{
    if (m_failure)
        return;
    // Being open is not enough to run at once: while release() is working through the queue, a new
    // action goes behind those waiting. With A and B held, a C added by A runs after B.
    if (m_open && m_held.empty()) {
        action();
        return;
    }
    m_held.push_back({std::move(action), {}});
}

void CoreOpening::opened()
{
    if (m_open || m_failure)
        return;
    // Set before release(), since resumed callers and held actions depend on it. The first outcome
    // stands; later calls to opened() or failed() change nothing.
    m_open = true;
    release();
}

void CoreOpening::failed(std::exception_ptr failure)
{
    if (m_open || m_failure)
        return;
    // A null pointer is replaced, because a non-null m_failure is what marks the opening as
    // failed.
    m_failure = failure ? std::move(failure)
                        : std::make_exception_ptr(std::runtime_error("the core did not open"));
    release();
}

void CoreOpening::release()
{
    // One at a time from the front: a resumed caller may hold more, which then run after the
    // ones already waiting.
    while (!m_held.empty()) {
        // Moved out and popped before it runs, as running it can add to the queue. Waiters are
        // resumed after either outcome and learn it in ready(); actions run only when the core
        // opened.
        Held next = std::move(m_held.front());
        m_held.pop_front();
        if (next.waiter) {
            next.waiter.resume();
        } else if (m_open) {
            // The caller has moved on; a failed command costs what it would have cost it then.
            try {
                next.action();
            } catch (const std::exception &e) {
                qWarning("velto_dashboard: a call held until the core opened failed: %s", e.what());
            }
        }
    }
}

QCoro::Task<std::optional<state::SessionInfo>> HeldSessionGateway::restore()
{
    // The this pointer would not keep the gateway alive across the wait; self does. When the
    // opening fails, ready() throws and the target is not called.
    auto self = shared_from_this();
    co_await self->m_opening->ready();
    co_return co_await self->m_target->restore();
}

QCoro::Task<state::SessionInfo> HeldSessionGateway::signIn(QString email, QString password,
                                                           std::optional<QString> extra)
{
    auto self = shared_from_this();
    co_await self->m_opening->ready();
    co_return co_await self->m_target->signIn(std::move(email), std::move(password),
                                              std::move(extra));
}

QCoro::Task<> HeldSessionGateway::signOut()
{
    auto self = shared_from_this();
    co_await self->m_opening->ready();
    co_await self->m_target->signOut();
}

QCoro::Task<> HeldSessionGateway::applyScope(std::optional<QString> orgId,
                                             std::optional<QString> branchId)
{
    auto self = shared_from_this();
    co_await self->m_opening->ready();
    co_await self->m_target->applyScope(std::move(orgId), std::move(branchId));
}

QCoro::Task<std::optional<state::SessionInfo>> GatedSessionGateway::restore()
{
    auto self = shared_from_this();
    std::optional<state::SessionInfo> restored = co_await self->m_inner->restore();
    // The answer that there is no session goes out without waiting for the core. A restored
    // session is held back until the core is open, and a failed opening is thrown in its place.
    if (restored)
        co_await self->m_opening->ready();
    co_return restored;
}

QCoro::Task<state::SessionInfo> GatedSessionGateway::signIn(QString email, QString password,
                                                            std::optional<QString> extra)
{
    auto self = shared_from_this();
    state::SessionInfo session
        = co_await self->m_inner->signIn(std::move(email), std::move(password), std::move(extra));
    // The wait follows the sign-in, so a sign-in that throws is reported without waiting for the
    // core.
    co_await self->m_opening->ready();
    co_return session;
}

QCoro::Task<> GatedSessionGateway::signOut()
{
    auto self = shared_from_this();
    co_await self->m_inner->signOut();
}

QCoro::Task<> GatedSessionGateway::applyScope(std::optional<QString> orgId,
                                              std::optional<QString> branchId)
{
    auto self = shared_from_this();
    co_await self->m_inner->applyScope(std::move(orgId), std::move(branchId));
}

QCoro::Task<api::ApiResponse> HeldTransport::send(api::ApiRequest request)
{
    auto self = shared_from_this();
    co_await self->m_opening->ready();
    co_return co_await self->m_target->send(std::move(request));
}

namespace {

// Copies the real stream into the one handed out, once the core is open. The reader's cancel
// reaches the real stream through `inner`.
QCoro::Task<> pumpWhenOpen(std::shared_ptr<HeldTransport> held, api::ApiRequest request,
                           api::ApiStreamWriter writer,
                           std::shared_ptr<std::optional<api::ApiStream>> inner,
                           std::shared_ptr<CoreOpening> opening)
{
    // This coroutine runs detached, so the writer is the way for a failed opening to reach the
    // reader.
    try {
        co_await opening->ready();
    } catch (...) {
        writer.fail(std::current_exception());
        co_return;
    }
    // The stream may have ended during the wait, when inner was still empty and a cancel had
    // nothing to reach; without this check the request would still be started.
    if (writer.isEnded())
        co_return;
    inner->emplace(held->target()->stream(std::move(request)));
    // Shares the slot's ownership: the reader's cancel still reaches the stream through it.
    std::shared_ptr<api::ApiStream> opened(inner, &**inner);
    auto relaying = api::relayStreamTexts(std::move(opened), std::move(writer), nullptr);
    co_await std::move(relaying);
}

} // namespace

api::ApiStream HeldTransport::stream(api::ApiRequest request)
{
    if (m_opening->isOpen())
        return m_target->stream(std::move(request));
    auto [stream, writer] = api::ApiStream::create();
    auto inner = std::make_shared<std::optional<api::ApiStream>>();
    writer.setOnCancel([inner] {
        if (*inner)
            (*inner)->cancel();
    });
    writer.setOnFirstRead(
        [self = shared_from_this(), request = std::move(request), writer, inner]() mutable {
            platform::runDetached(
                pumpWhenOpen(self, std::move(request), writer, inner, self->m_opening),
                "relay the request");
        });
    return std::move(stream);
}

QCoro::Task<std::unique_ptr<state::RealtimeFrameStream>>
HeldRealtimeGateway::connect(QString branchId, std::optional<QString> lastEventId, QString topics)
{
    auto self = shared_from_this();
    co_await self->m_opening->ready();
    co_return co_await self->m_target->connect(std::move(branchId), std::move(lastEventId),
                                               std::move(topics));
}

state::OfflineCache *HeldOfflineCache::ready() const
{
    return m_opening->isOpen() ? m_target.get() : nullptr;
}

void HeldOfflineCache::command(std::function<void(state::OfflineCache &)> action)
{
    // Holding self keeps the target alive while the action waits. Held changes run in the order
    // they were called, so an early claim, save and wipe run as claim, save, wipe; after a failed
    // opening they are dropped.
    m_opening->whenOpen(
        [self = shared_from_this(), action = std::move(action)] { action(*self->m_target); });
}

void HeldOfflineCache::claim(const QString &userId)
{
    command([userId](state::OfflineCache &cache) { cache.claim(userId); });
}

void HeldOfflineCache::wipe()
{
    command([](state::OfflineCache &cache) { cache.wipe(); });
}

void HeldOfflineCache::forgetRecent()
{
    command([](state::OfflineCache &cache) { cache.forgetRecent(); });
}

std::optional<QByteArray> HeldOfflineCache::recent(std::int64_t nowMs,
                                                   const state::CacheRequest &request,
                                                   const state::CacheScope &scope,
                                                   const std::optional<QString> &zone)
{
    // While the core is opening this looks like an ordinary miss, and a held save is not visible
    // yet.
    auto *cache = ready();
    return cache ? cache->recent(nowMs, request, scope, zone) : std::nullopt;
}

std::optional<state::SavedAnswer> HeldOfflineCache::saved(const state::CacheRequest &request,
                                                          const state::CacheScope &scope,
                                                          const std::optional<QString> &zone)
{
    auto *cache = ready();
    return cache ? cache->saved(request, scope, zone) : std::nullopt;
}

void HeldOfflineCache::save(std::int64_t nowMs, const QByteArray &body,
                            const std::vector<state::ApiPair> &headers,
                            const state::CacheRequest &request, const state::CacheScope &scope)
{
    // Captures by value, since the references may end with the call while the action runs later;
    // nowMs stays the time given by the caller.
    command([=](state::OfflineCache &cache) { cache.save(nowMs, body, headers, request, scope); });
}

std::optional<state::PathZone> HeldOfflineCache::zoneOf(const QString &path)
{
    auto *cache = ready();
    return cache ? cache->zoneOf(path) : std::nullopt;
}

} // namespace velto::app
