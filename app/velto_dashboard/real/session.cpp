/*
 * Turns the core's session snapshots and errors into the types the app works with. Restoring and
 * signing in both take a snapshot from the core, then try to replace it with the fuller profile
 * from the service, racing that request against a timer through a shared ProfileRace. If the
 * profile fails or comes late, the snapshot's data stands. A failed sign-in is rethrown as an
 * ApiException, with its status and code chosen by the core's error variant and its text by
 * humanMessage.
 */
#include "velto_dashboard/real/session.h"

#include "platform/future.h"
#include "state/data/core_api.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <boost/json/object.hpp>

#include <coroutine>

namespace velto::app {

namespace {

class BridgeSessionCore : public SessionCore
{
public:
    explicit BridgeSessionCore(std::shared_ptr<bridge_client::VeltoBridge> b)
        : m_bridge(std::move(b))
    {}
    std::optional<bridge_client::SessionSnapshot> restoreSessionCached() override
    {
        return m_bridge->restoreSessionCached();
    }
    std::optional<bridge_client::SessionSnapshot> currentSession() override
    {
        return m_bridge->currentSession();
    }
    QCoro::Task<bridge_client::SessionSnapshot> dashboardSignIn(QString email,
                                                                QString password) override
    {
        // Hands back the bridge's own task, so its failure surfaces where the gateway awaits it.
        return m_bridge->dashboardSignIn(std::move(email), std::move(password), std::nullopt);
    }
    QCoro::Task<void> logout() override { return m_bridge->logout(false); }
    void setActiveScope(const std::optional<QString> &orgId,
                        const std::optional<QString> &branchId) override
    {
        m_bridge->setActiveScope(orgId, branchId);
    }
    QString tr(const QString &key) override { return m_bridge->tr(key); }

private:
    std::shared_ptr<bridge_client::VeltoBridge> m_bridge;
};

} // namespace

namespace detail {

// The outcome of a request raced against a timer.
struct ProfileRace
{
    // Stays empty when the request fails or the timer wins, which tells enrich to keep the
    // snapshot's data.
    std::optional<SessionInfo> value;
    bool settled = false;
    // Null until enrich suspends, and null again once it has been resumed.
    std::coroutine_handle<> waiter;
    void settle()
    {
        if (settled)
            return;
        // Set before the resume, which runs the waiting coroutine inside this very call. Whichever
        // of the timer and the request comes second then returns at once, so the waiter is resumed
        // no more than once.
        settled = true;
        if (waiter)
            std::exchange(waiter, nullptr).resume();
    }
};

// Takes both pointers by value: the coroutine's frame then keeps the transport and the race alive
// when the timer has won and enrich has already returned.
QCoro::Task<> fetchProfile(std::shared_ptr<api::ApiTransport> transport,
                           std::shared_ptr<ProfileRace> race)
{
    try {
        // The service client's model decides what a profile is: an answer it refuses (a user
        // without an id, say) leaves the snapshot's profile in place.
        const state::CoreApi api(std::move(transport));
        SessionInfo profile = co_await api.me();
        // An answer after the timeout is dropped, since enrich has already gone on without it.
        if (!race->settled)
            race->value = std::move(profile);
    } catch (...) {
        // Any failure leaves the snapshot's profile in place.
    }
    // Reached after success and failure alike; without it a failed request would hold enrich until
    // the timer ran out.
    race->settle();
}

// Holds a plain pointer: the awaiting coroutine keeps the race alive (GCC 12 may destroy a
// co_await temporary twice).
struct ProfileWait
{
    ProfileRace *r;
    // If the request ended before the await, enrich goes on without suspending. Suspending then
    // would store the handle after the race was settled, and nothing would resume it.
    bool await_ready() const noexcept { return r->settled; }
    void await_suspend(std::coroutine_handle<> h) { r->waiter = h; }
    void await_resume() const noexcept {}
};

} // namespace detail

using detail::ProfileRace;

std::shared_ptr<SessionCore> sessionCoreOf(std::shared_ptr<bridge_client::VeltoBridge> bridge)
{
    return std::make_shared<BridgeSessionCore>(std::move(bridge));
}

SessionInfo sessionInfoOf(const bridge_client::SessionSnapshot &snapshot)
{
    SessionInfo info;
    info.user.id = snapshot.userId;
    info.user.name = snapshot.displayName;
    info.user.role = snapshot.role;
    info.user.orgId = snapshot.orgId;
    info.user.branchId = snapshot.branchId;
    // A user with a snapshot counts as active until a fetched profile replaces this.
    info.user.isActive = true;
    info.currencyCode = snapshot.currencyCode;
    return info;
}

// The fetched profile replaces info whole; the two are not merged. The timeout needs a running
// event loop on this thread.
QCoro::Task<SessionInfo> CoreSessionGateway::enrich(SessionInfo info)
{
    auto race = std::make_shared<ProfileRace>();
    // Lives in this coroutine's frame, so a timer that lost the race is destroyed with it and does
    // not fire later.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [race]() { race->settle(); });
    timer.start(m_profileTimeout);
    // Detached, because enrich waits for the race and not for the request, which may outlast it.
    platform::runDetached(detail::fetchProfile(m_transport, race), "fetch the profile");
    co_await detail::ProfileWait{race.get()};
    co_return race->value ? *race->value : info;
}

QCoro::Task<std::optional<SessionInfo>> CoreSessionGateway::restore()
{
    auto snapshot = m_core->restoreSessionCached();
    // Asked only when the cached restore gives nothing. What either call throws reaches the caller
    // untranslated, unlike in signIn.
    if (!snapshot)
        snapshot = m_core->currentSession();
    if (!snapshot)
        co_return std::nullopt;
    co_return co_await enrich(sessionInfoOf(*snapshot));
}

QCoro::Task<SessionInfo> CoreSessionGateway::signIn(QString email, QString password,
                                                    std::optional<QString> extra)
{
    (void)extra;
    std::optional<bridge_client::SessionSnapshot> snapshot;
    std::exception_ptr failure;
    try {
        snapshot = co_await m_core->dashboardSignIn(std::move(email), std::move(password));
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure is translated after the handler has ended. Past this point the snapshot is set,
    // so it can be dereferenced.
    if (failure)
        throw apiExceptionOfCore(*m_core, failure);
    co_return co_await enrich(sessionInfoOf(*snapshot));
}

QCoro::Task<> CoreSessionGateway::signOut()
{
    co_await m_core->logout();
}

QCoro::Task<> CoreSessionGateway::applyScope(std::optional<QString> orgId,
                                             std::optional<QString> branchId)
{
    m_core->setActiveScope(orgId, branchId);
    // Makes this a coroutine, so an exception from setActiveScope is delivered through the task
    // instead of being thrown straight at the call.
    co_return;
}

// Offline, forbidden and transient errors get a fixed translated text; the others show the core's
// detail, or the generic text when that is blank.
QString humanMessage(const bridge_client::VeltoError &error, SessionCore &core)
{
    auto orGeneric = [&core](const QString &text) {
        return text.trimmed().isEmpty() ? core.tr(QStringLiteral("err.generic")) : text;
    };
    using V = bridge_client::VeltoError::Variant;
    switch (error.variant) {
    case V::offline:
        return core.tr(QStringLiteral("err.offline_no_setup"));
    case V::forbidden:
        return core.tr(QStringLiteral("err.not_allowed"));
    case V::validation:
        // A field "unit_price" with the detail "is required" reads "unit price is required".
        if (!error.field.trimmed().isEmpty())
            return orGeneric(QString(error.field).replace(QLatin1Char('_'), QLatin1Char(' '))
                             + QLatin1Char(' ') + error.detail);
        return orGeneric(error.detail);
    case V::transient:
        return core.tr(QStringLiteral("err.network"));
    case V::unauthenticated:
    case V::server:
    case V::internal:
        return orGeneric(error.detail);
    }
    return orGeneric(error.detail);
}

std::optional<api::ApiException> certificateFaultOf(const QString &detail, const QString &message)
{
    // The core's text: "certificate refused: <host>: <fault>: <the library's words>".
    static const QString lead = QStringLiteral("certificate refused: ");
    if (!detail.startsWith(lead))
        return std::nullopt;
    // Splits at a colon followed by a space, so a host with a port, such as "shop:8443", stays
    // whole. "shop:8443: expired: some words" gives the host "shop:8443" and the fault "expired";
    // later parts are not used.
    const QStringList parts = detail.mid(lead.size()).split(QStringLiteral(": "));
    // Without both a host and a fault the caller falls back to a plain transient error.
    if (parts.size() < 2)
        return std::nullopt;
    boost::json::object vars;
    vars["host"] = parts[0].toStdString();
    boost::json::object details;
    details["vars"] = std::move(vars);
    return api::ApiException(0, QString::fromLatin1(api::kApiCodeCertificatePrefix) + parts[1],
                             message, std::move(details));
}

// The pointer must hold an exception, as rethrowing a null one is undefined. An ApiException
// passes through unchanged, and the handler for std::exception comes after the specific ones so
// that it cannot take their errors.
api::ApiException apiExceptionOfCore(SessionCore &core, const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const api::ApiException &e) {
        return e;
    } catch (const bridge_client::VeltoError &e) {
        const QString message = humanMessage(e, core);
        using V = bridge_client::VeltoError::Variant;
        switch (e.variant) {
        case V::unauthenticated:
            return api::ApiException(401, std::nullopt, message);
        case V::forbidden:
            return api::ApiException(403, std::nullopt, message);
        case V::validation:
            return api::ApiException(422, QStringLiteral("validation"), message);
        case V::server:
            // Keeps the service's own status and code; an empty code becomes none.
            return api::ApiException(
                e.status, e.code.isEmpty() ? std::nullopt : std::optional<QString>(e.code),
                message);
        case V::transient:
            // A refused certificate arrives as a transient error, so it is looked for before the
            // plain answer. Its message is still the network text; the code and the host carry the
            // difference.
            if (auto refused = certificateFaultOf(e.detail, message))
                return *refused;
            return api::ApiException(0, std::nullopt, message);
        case V::internal:
            // An answer the core could not read: the app's words for it, the detail for the log.
            if (e.detail.startsWith(QLatin1String("decode:")))
                return api::ApiException(0, QString::fromLatin1(api::kApiCodeDecode), message);
            return api::ApiException(0, std::nullopt, message);
        // Takes the offline variant, whose text humanMessage has already chosen.
        default:
            return api::ApiException(0, std::nullopt, message);
        }
    } catch (const std::exception &e) {
        return api::ApiException(0, std::nullopt, QString::fromUtf8(e.what()));
    } catch (...) {
        return api::ApiException(0, std::nullopt, QStringLiteral("unknown failure"));
    }
}

} // namespace velto::app
