// The session gateway over the native core, and the human texts of the core's errors.
#pragma once

#include "api/exception.h"
#include "bridge_client/bridge_api.h"
#include "state/data/session_info.h"
#include "state/session/state.h"
#include "velto_dashboard/real/core_transport.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace velto::app {

// The part of the core handle the gateway uses, so tests can stand in for it.
class SessionCore
{
public:
    virtual ~SessionCore() = default;
    virtual std::optional<bridge_client::SessionSnapshot> restoreSessionCached() = 0;
    virtual std::optional<bridge_client::SessionSnapshot> currentSession() = 0;
    virtual QCoro::Task<bridge_client::SessionSnapshot> dashboardSignIn(QString email,
                                                                        QString password)
        = 0;
    virtual QCoro::Task<void> logout() = 0;
    virtual void setActiveScope(const std::optional<QString> &orgId,
                                const std::optional<QString> &branchId)
        = 0;
    virtual QString tr(const QString &key) = 0;
};

std::shared_ptr<SessionCore> sessionCoreOf(std::shared_ptr<bridge_client::VeltoBridge> bridge);

using state::SessionInfo;

class CoreSessionGateway : public state::SessionGateway
{
public:
    CoreSessionGateway(std::shared_ptr<SessionCore> core,
                       std::shared_ptr<api::ApiTransport> transport,
                       std::chrono::milliseconds profileTimeout = std::chrono::seconds(5))
        : m_core(std::move(core))
        , m_transport(std::move(transport))
        , m_profileTimeout(profileTimeout)
    {}

    QCoro::Task<std::optional<SessionInfo>> restore() override;
    // The extra text of the port is not used: the core signs in with e-mail and password.
    QCoro::Task<SessionInfo> signIn(QString email, QString password,
                                    std::optional<QString> extra) override;
    QCoro::Task<> signOut() override;
    QCoro::Task<> applyScope(std::optional<QString> orgId,
                             std::optional<QString> branchId) override;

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
// A refused certificate the core reported as a transient failure ("certificate refused: <host>:
// <fault>: ..."), as the app's failure of that code naming the host; none for anything else.
std::optional<api::ApiException> certificateFaultOf(const QString &detail, const QString &message);

} // namespace velto::app
