// The session gateway over the native core, and the human texts of the core's errors.
#pragma once

#include "bridge_client/bridge_api.h"
#include "dashboard_api/api_exception.h"
#include "velto_dashboard/real/real_core_transport.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace velto::app {

// The signed-in user and session as the app's session state reads them.
struct SessionUser
{
    QString id;
    QString name;
    QString role;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> orgId;
    std::optional<QString> branchId;
    bool active = true;
    bool operator==(const SessionUser &) const = default;
};

struct SessionInfo
{
    SessionUser user;
    std::optional<QString> token;
    QString currencyCode = QStringLiteral("EGP");
    bool operator==(const SessionInfo &) const = default;
};

// Reads "user", "token" and "currency_code" ("EGP" when absent); throws on a malformed answer.
SessionInfo sessionInfoFromJson(const boost::json::object &json);

// The session port as the session state uses it.
class SessionGateway
{
public:
    virtual ~SessionGateway() = default;
    virtual QCoro::Task<std::optional<SessionInfo>> restore() = 0;
    virtual QCoro::Task<SessionInfo> signIn(QString email, std::optional<QString> orgId, QString password) = 0;
    virtual QCoro::Task<void> signOut() = 0;
    virtual QCoro::Task<void> applyScope(std::optional<QString> branchId, std::optional<QString> orgId) = 0;
};

// The part of the core handle the gateway uses, so tests can stand in for it.
class SessionCore
{
public:
    virtual ~SessionCore() = default;
    virtual std::optional<bridge_client::SessionSnapshot> restoreSessionCached() = 0;
    virtual std::optional<bridge_client::SessionSnapshot> currentSession() = 0;
    virtual QCoro::Task<bridge_client::SessionSnapshot> dashboardSignIn(QString email, QString password) = 0;
    virtual QCoro::Task<void> logout() = 0;
    virtual void setActiveScope(const std::optional<QString> &orgId, const std::optional<QString> &branchId) = 0;
    virtual QString tr(const QString &key) = 0;
};

std::shared_ptr<SessionCore> sessionCoreOf(std::shared_ptr<bridge_client::VeltoBridge> bridge);

class CoreSessionGateway : public SessionGateway
{
public:
    CoreSessionGateway(std::shared_ptr<SessionCore> core, std::shared_ptr<api::ApiTransport> transport,
                       std::chrono::milliseconds profileTimeout = std::chrono::seconds(5))
        : m_core(std::move(core)), m_transport(std::move(transport)), m_profileTimeout(profileTimeout)
    {}

    QCoro::Task<std::optional<SessionInfo>> restore() override;
    QCoro::Task<SessionInfo> signIn(QString email, std::optional<QString> orgId, QString password) override;
    QCoro::Task<void> signOut() override;
    QCoro::Task<void> applyScope(std::optional<QString> branchId, std::optional<QString> orgId) override;

private:
    // The profile from GET /auth/me within the time limit, else info unchanged. Never fails.
    QCoro::Task<SessionInfo> enrich(SessionInfo info);

    std::shared_ptr<SessionCore> m_core;
    std::shared_ptr<api::ApiTransport> m_transport;
    std::chrono::milliseconds m_profileTimeout;
};

SessionInfo sessionInfoOf(const bridge_client::SessionSnapshot &snapshot);
QString humanMessage(const bridge_client::VeltoError &error, SessionCore &core);
api::ApiException apiExceptionOfCore(SessionCore &core, const std::exception_ptr &error);

} // namespace velto::app
