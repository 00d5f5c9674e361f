/*
 * Answers session calls from values a test sets beforehand and notes sign-outs and scopes. Each
 * call yields once before it reads those values or records anything, so callers meet a real
 * suspension and a test can still change the outcome while the call is pending.
 */
#include "state/testing/session_gateway.h"

#include "api/exception.h"
#include "platform/future.h"

namespace velto::state::testing {

QCoro::Task<std::optional<SessionInfo>> FakeSessionGateway::restore()
{
    co_await platform::yieldOnce();
    co_return restored;
}

QCoro::Task<SessionInfo> FakeSessionGateway::signIn(QString, QString, std::optional<QString>)
{
    co_await platform::yieldOnce();
    // The credentials are not looked at; only the prepared session decides. It is copied, not used
    // up, so later sign-ins succeed as well.
    if (!nextSignIn)
        throw api::ApiException(401, std::nullopt, QStringLiteral("Wrong e-mail or password"));
    co_return *nextSignIn;
}

QCoro::Task<> FakeSessionGateway::signOut()
{
    co_await platform::yieldOnce();
    // Counted before the failure, so failed attempts are included.
    ++signOuts;
    if (failSignOut)
        throw api::ApiException(0, QStringLiteral("offline"),
                                QStringLiteral("Cannot sign out: offline"));
}

QCoro::Task<> FakeSessionGateway::applyScope(std::optional<QString> orgId,
                                             std::optional<QString> branchId)
{
    co_await platform::yieldOnce();
    if (failApplyScope)
        throw api::ApiException(0, QStringLiteral("offline"),
                                QStringLiteral("Cannot apply the scope"));
    // Reached only on success, so a failed call leaves no scope behind.
    scopes.emplace_back(std::move(orgId), std::move(branchId));
}

SessionInfo makeSession(const QString &userId, const QString &role, std::optional<QString> orgId,
                        std::optional<QString> branchId)
{
    SessionInfo session;
    session.user.id = userId;
    session.user.name = QStringLiteral("User ") + userId;
    session.user.role = role;
    session.user.orgId = std::move(orgId);
    session.user.branchId = std::move(branchId);
    return session;
}

} // namespace velto::state::testing
