// The ports the window is built with while the native core is still opening. Each one holds the
// calls made before the open (a waiting call resumes on the event loop, never blocking the UI
// thread; a command is queued in order) and passes them to the real port once the core is open.
// When the open fails, waiting calls fail with its error and queued commands are dropped with the
// core they were meant for.
#pragma once

#include "api/transport.h"
#include "state/data/offline_cache.h"
#include "state/gateways/realtime.h"
#include "state/session/state.h"

#include <QCoroTask>

#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace velto::app {

// The outcome of the core's open, awaited by the held ports (and of the native library's arrival,
// awaited the same way by what needs the library).
class CoreOpening
{
public:
    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] bool hasFailed() const { return m_failure != nullptr; }
    [[nodiscard]] std::exception_ptr failure() const { return m_failure; }

    // Completes once the core is open, or throws the open's failure. Waiters resume on the thread
    // that settles the open (the UI thread), in the order they started waiting.
    [[nodiscard]] QCoro::Task<> ready();
    // Runs the action at once when open; before, queues it behind the calls already held.
    // Dropped when the open fails.
    void whenOpen(std::function<void()> action);

    // Settles the open once; later calls are ignored. Held actions and waiters run in the order
    // they were held.
    void opened();
    void failed(std::exception_ptr failure);

private:
    struct Held
    {
        std::function<void()> action;
        std::coroutine_handle<> waiter;
    };
    struct Wait
    {
        CoreOpening *opening;
        [[nodiscard]] bool await_ready() const noexcept
        {
            return opening->m_open || opening->m_failure;
        }
        void await_suspend(std::coroutine_handle<> waiter)
        {
            opening->m_held.push_back({nullptr, waiter});
        }
        void await_resume() const noexcept {}
    };
    void release();

    bool m_open = false;
    std::exception_ptr m_failure;
    std::deque<Held> m_held;
};

// A port that forwards to the real one once boot has made it and the core is open.
template<class Port> class HeldPort
{
public:
    explicit HeldPort(std::shared_ptr<CoreOpening> opening)
        : m_opening(std::move(opening))
    {}
    // Set before the open is settled; calls go there from then on.
    void forwardTo(std::shared_ptr<Port> target) { m_target = std::move(target); }
    [[nodiscard]] const std::shared_ptr<Port> &target() const { return m_target; }

protected:
    std::shared_ptr<CoreOpening> m_opening;
    std::shared_ptr<Port> m_target;
};

class HeldSessionGateway : public state::SessionGateway,
                           public HeldPort<state::SessionGateway>,
                           public std::enable_shared_from_this<HeldSessionGateway>
{
public:
    using HeldPort::HeldPort;
    QCoro::Task<std::optional<state::SessionInfo>> restore() override;
    QCoro::Task<state::SessionInfo> signIn(QString email, QString password,
                                           std::optional<QString> extra) override;
    QCoro::Task<> signOut() override;
    QCoro::Task<> applyScope(std::optional<QString> orgId,
                             std::optional<QString> branchId) override;
};

// A session gateway whose signed-in answers wait for the opening: a session's pages need what it
// stands for (the native library's rules) while the sign-in page does not, so a restore that finds
// no session answers at once. An opening that fails fails the waiting answer with its error.
class GatedSessionGateway : public state::SessionGateway,
                            public std::enable_shared_from_this<GatedSessionGateway>
{
public:
    GatedSessionGateway(std::shared_ptr<state::SessionGateway> inner,
                        std::shared_ptr<CoreOpening> opening)
        : m_inner(std::move(inner))
        , m_opening(std::move(opening))
    {}
    QCoro::Task<std::optional<state::SessionInfo>> restore() override;
    QCoro::Task<state::SessionInfo> signIn(QString email, QString password,
                                           std::optional<QString> extra) override;
    QCoro::Task<> signOut() override;
    QCoro::Task<> applyScope(std::optional<QString> orgId,
                             std::optional<QString> branchId) override;
    [[nodiscard]] const std::shared_ptr<state::SessionGateway> &inner() const { return m_inner; }

private:
    std::shared_ptr<state::SessionGateway> m_inner;
    std::shared_ptr<CoreOpening> m_opening;
};

// Requests wait for the open; a stream opens nothing before its first read, and then waits.
class HeldTransport : public api::ApiTransport,
                      public HeldPort<api::ApiTransport>,
                      public std::enable_shared_from_this<HeldTransport>
{
public:
    using HeldPort::HeldPort;
    QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override;
    api::ApiStream stream(api::ApiRequest request) override;
};

class HeldRealtimeGateway : public state::RealtimeGateway,
                            public HeldPort<state::RealtimeGateway>,
                            public std::enable_shared_from_this<HeldRealtimeGateway>
{
public:
    using HeldPort::HeldPort;
    QCoro::Task<std::unique_ptr<state::RealtimeFrameStream>>
    connect(QString branchId, std::optional<QString> lastEventId, QString topics) override;
};

// The offline answers are read and written synchronously: before the open, a write is queued and
// a read finds nothing saved yet (the request then goes to the service).
class HeldOfflineCache : public state::OfflineCache,
                         public HeldPort<state::OfflineCache>,
                         public std::enable_shared_from_this<HeldOfflineCache>
{
public:
    using HeldPort::HeldPort;
    void claim(const QString &userId) override;
    void wipe() override;
    void forgetRecent() override;
    std::optional<QByteArray> recent(std::int64_t nowMs, const state::CacheRequest &request,
                                     const state::CacheScope &scope,
                                     const std::optional<QString> &zone) override;
    std::optional<state::SavedAnswer> saved(const state::CacheRequest &request,
                                            const state::CacheScope &scope,
                                            const std::optional<QString> &zone) override;
    void save(std::int64_t nowMs, const QByteArray &body,
              const std::vector<state::ApiPair> &headers, const state::CacheRequest &request,
              const state::CacheScope &scope) override;
    std::optional<state::PathZone> zoneOf(const QString &path) override;

private:
    // The real cache once the core is open, else none.
    [[nodiscard]] state::OfflineCache *ready() const;
    void command(std::function<void(state::OfflineCache &)> action);
};

} // namespace velto::app
